// A ready-made picture from the stamps collection placed on a page, optionally in
// a filled and stroked rectangle with a shadow. No corrections, edits or filters.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"

namespace vg {

// An element that shows one picture through an image helper, which does the handle counting,
// scaling and caching. Create it with a handle, size and style, or decode it and then reconnect it
// to its comic so that the handle can resolve its picture. The picture can be changed directly or
// by key, with the same effect.
class ImageHandle;
class ImageHelper;
class ZVImage;
struct ZVImageDrawingOptions;

class Stamp : public Element {
  VG_OBJECT(Stamp, Element)
 public:
  static void describe(ClassBuilder<Stamp>& builder);
  static QStringList requiredStyleFragments();
  static void adjustDefaultValuesInStyle(StyleDef& style);
  QStringList requiredFragments() const override { return requiredStyleFragments(); }
  static const KeySet& otherUndoableProperties();
  const KeySet& undoableProperties() const override { return otherUndoableProperties(); }

  Stamp();
  ~Stamp() override;
  // Replaces the helper as well, so a picture set earlier is dropped; set the handle afterwards.
  Stamp& initWithSizeStyle(Size size, StyleDef* style);
  static Ref<Stamp> createWithImageHandleSizeStyle(ImageHandle* handle, Size size, StyleDef* style);

  // Borrowed: the helper belongs to the stamp and is replaced by initialisation and decoding.
  ImageHelper* imageHelper() const { return m_imageHelper.get(); }
  ImageHandle* imageHandle() const;
  void setImageHandle(ImageHandle* handle);
  // Null when no handle is set or the handle cannot supply a picture.
  Ref<ZVImage> image() const;
  Value valueForKey(const QString& key) const override;
  void setValueForKey(const Value& value, const QString& key) override;
  bool canPreserveAspectRatio() const override { return true; }
  bool canUseFastPath() const override { return true; }
  bool isUsingImage(const Value& handle) const override;
  ValueArray imageHandles() const override;
  void reconnectImagesFromComic(ComicBase* comic) override;
  // Either side sets both: a stamp resized this way is square.
  void setWidth(double width) override;
  void setHeight(double height) override;

  void drawWithContextOptions(GraphicsContext& gc, ComicDrawingContext& context, const ZVImageDrawingOptions& options);
  void drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) override;
  void purge() override;
  void comicWillClose() override;

  QString description() const override;
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;
  bool isEqualToElement(const Element* other) const override;

 private:
  // Set from construction on, and dereferenced by most methods without a test.
  Ref<ImageHelper> m_imageHelper;
};

}  // namespace vg
