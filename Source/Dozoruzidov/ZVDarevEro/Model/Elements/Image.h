// The element that shows a picture, most often a photograph inside a panel: an
// image helper for the original picture and one for an instant-alpha edit, the
// picture's correction settings (whose delegate it is), and the aspect ratio held
// while resizing. Its look (filter recipe, parameter, invert, colourise) comes from
// the "image" style keys.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/CorrectedPictureElement.h"
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionProcessor.h"

namespace vg {

class FilterImage;
class ImageHandle;
class ImageHelper;
class ZVImage;
struct ZVImageDrawingOptions;

class Image : public Element, public ZVImageCorrectionProcessorDelegate, public CorrectedPictureElement {
  VG_OBJECT(Image, Element)
 public:
  static void describe(ClassBuilder<Image>& builder);
  static QStringList requiredStyleFragments();
  static void adjustDefaultValuesInStyle(StyleDef& style);
  QStringList requiredFragments() const override { return requiredStyleFragments(); }
  static const KeySet& otherUndoableProperties();
  static const KeySet& geometryProperties();
  static bool isLockableKeyPath(const QString& keyPath);
  const KeySet& undoableProperties() const override { return otherUndoableProperties(); }
  const KeySet& geometryKeys() const override { return geometryProperties(); }

  Image();
  ~Image() override;
  // Clipped, an original helper of the size, the ratio held, default corrections.
  Image& initWithSizeStyle(Size size, StyleDef* style);
  static Ref<Image> createWithSizeStyle(Size size, StyleDef* style);

  // Pictures.
  ImageHelper* currentImageHelper() const;
  ImageHelper* imageHelper() const { return currentImageHelper(); }
  ImageHelper* originalImageHelper() const { return m_imageHelper.get(); }
  ImageHelper* editedImageHelper() const { return m_editedImageHelper.get(); }
  ImageHandle* imageHandle() const;
  void setImageHandle(ImageHandle* handle);
  ImageHandle* editedImageHandle() const;
  void setEditedImageHandle(ImageHandle* handle);
  // Puts another picture into the element, covering the old frame (turned when the
  // orientation changes) while the ratio is held.
  void replaceImageHandle(ImageHandle* handle);
  Ref<ZVImage> image() const;
  Ref<ZVImage> originalImage() const;
  Ref<ZVImage> editedImage() const;
  bool flippedHorizontalAxis() const;
  void setFlippedHorizontalAxis(bool flip);
  bool flippedVerticalAxis() const;
  void setFlippedVerticalAxis(bool flip);
  QString fileInfo() const;
  QString fileURL() const;
  bool hasFileInfo() const { return true; }
  Size actualSize() const;
  // The size at the comic's filter resolution.
  Size imageSize() const;
  void makeImageActualSize();
  bool isImage() const override { return true; }
  bool canBeFlipped() const override { return true; }
  bool canBeRotated() const override { return true; }
  bool canPreserveAspectRatio() const override { return true; }
  bool filterable() const { return true; }
  bool isUsingImage(const Value& handle) const override;
  ValueArray imageHandles() const override;
  void reconnectImagesFromComic(ComicBase* comic) override;

  // Correction and look.
  ZVImageCorrectionProcessor* filterSettings() const override { return m_filterSettings.get(); }
  // Stores a copy with this image as its delegate.
  void setFilterSettings(const ZVImageCorrectionProcessor* settings);
  void reset();
  Ref<FilterImage> correctedImage();
  void initImageCorrection();
  bool hasFilteredImage() const override;
  bool isFiltered() const;
  bool hasFilterParameter() const;
  void imageCorrectionProcessorWillChangeValueForKey(ZVImageCorrectionProcessor* processor,
                                                     const QString& key) override;
  void imageCorrectionProcessorDidChangeValueForKey(ZVImageCorrectionProcessor* processor,
                                                    const QString& key) override;
  bool respondsToWillFilterUncorrectedImage() const override { return true; }
  void imageCorrectionProcessorWillFilterUncorrectedImage(ZVImageCorrectionProcessor* processor) override;

  // Key-value access: the correction values are keys of the image.
  Value valueForKey(const QString& key) const override;
  void setValueForKey(const Value& value, const QString& key) override;
  void setValueForUndefinedKey(const Value& value, const QString& key) override;
  Value valueForUndefinedKey(const QString& key) const override;
  bool keyIsModelProperty(const QString& key) const override;
  void willChangeValueForKey(const QString& key) override;
  void didChangeValueForKey(const QString& key) override;

  // Geometry.
  float aspectRatio() const override;
  void setAspectRatio(float ratio);
  bool maintainAspectRatio() const { return m_maintainAspectRatio; }
  void setMaintainAspectRatio(bool keep) { m_maintainAspectRatio = keep; }
  bool alreadyAutoSized() const { return m_alreadyAutoSized; }
  void setAlreadyAutoSized(bool sized) { m_alreadyAutoSized = sized; }
  void setWidth(double width) override;
  void setHeight(double height) override;
  bool containsPointWithinClipPath(Point p, bool withinClipPath) const override;
  bool isLessThanDPIAtSize(double dpi, Size size) const;
  Page* page() const override;
  // A new size is the size the helpers scale the pictures to.
  void updateLayoutForKey(const QString& key) override;

  // Drawing: picture, frame fill and stroke and shadow.
  void drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) override;
  void drawWithContextOptions(GraphicsContext& gc, ComicDrawingContext& context, const ZVImageDrawingOptions& options);

  void recache() override;
  void purge() override;
  void comicWillClose() override;
  void updateElementInfo();

  QString description() const override;
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;
  bool isEqualToElement(const Element* other) const override;

 private:
  void attachHelper(ImageHelper& helper);
  void clearUncorrectedImage();

  Ref<ImageHelper> m_imageHelper;
  Ref<ImageHelper> m_editedImageHelper;
  mutable float m_aspectRatio = 0;
  bool m_alreadyAutoSized = false;
  bool m_maintainAspectRatio = true;
  Ref<ZVImageCorrectionProcessor> m_filterSettings;
};

}  // namespace vg
