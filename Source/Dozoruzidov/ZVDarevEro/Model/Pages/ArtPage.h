// A page that carries, besides its elements, one artwork picture drawn over the
// whole page, and a list of art guides.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Pages/ArtGuide.h"

namespace vg {

class ImageHandle;
class ZVImage;

class ArtPage : public Page {
  VG_OBJECT(ArtPage, Page)
 public:
  static void describe(ClassBuilder<ArtPage>& builder);
  static const KeySet& otherUndoableProperties();
  const KeySet& undoableProperties() const override { return otherUndoableProperties(); }
  ArtPage() = default;
  ~ArtPage() override;

  ImageHandle* artWork() const { return m_artWork.get(); }
  // Counts a use of the new handle and ends the use of the old one.
  void setArtWork(ImageHandle* handle);
  const std::vector<Ref<ArtGuide>>& artGuides() const { return m_artGuides; }
  // Replaces the whole list (undo of an insertion or removal).
  void setArtGuides(const std::vector<Ref<ArtGuide>>& guides);
  Value valueForKey(const QString& key) const override;
  void setValueForKey(const Value& value, const QString& key) override;
  size_t countOfArtGuides() const { return m_artGuides.size(); }
  ArtGuide* artGuideAtIndex(size_t index) const;
  // Nothing happens for a guide already on the page or an index past the end.
  void insertObjectInArtGuidesAtIndex(ArtGuide* guide, size_t index);
  void addArtGuide(ArtGuide* guide) { insertObjectInArtGuidesAtIndex(guide, m_artGuides.size()); }
  void removeObjectFromArtGuidesAtIndex(size_t index);
  void removeArtGuide(ArtGuide* guide);
  ArtGuide* artGuideWithTag(int32_t tag) const;

  // Pixels of the artwork per inch of the page's width; 0 when it cannot be told.
  double artWorkDPI() const;
  bool isEmpty() const;
  bool isUsingImage(const Value& handle) const override;
  ValueArray imageHandles() const override;
  void reconnectImagesFromComic(ComicBase* comic) override;

  // White (unless the context leaves the background out), then the artwork over the frame.
  void fillPathWithContext(GraphicsContext& gc, const ZVBezierPath* path, ComicDrawingContext& context) override;
  // The page's elements drawn into a picture of the page's size at the context's scale;
  // none for a page without elements.
  Ref<ZVImage> letteringContentWithContext(ComicDrawingContext& context);

  Ref<Object> copy() const override;
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  Ref<ZVImage> artWorkPicture() const;

  Ref<ImageHandle> m_artWork;
  std::vector<Ref<ArtGuide>> m_artGuides;
};

}  // namespace vg
