// A bubble's picture fill: the picture is its image helper's, corrected by its own
// settings, drawn by the balloon over the fill and stroke, clipped to the outline.
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHelper.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/FilterImage+ZVImage.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

namespace {
// The helper, settings and handle keys are served by pictureValueForKey and setPictureValueForKey.
// isImage is only announced here, since it is derived from the handle, and imageInfo is where
// decodeOlderPicture looks for the helper.
const QString BubbleImageHelperKey = QStringLiteral("imageHelper"),
              BubbleFilterSettingsKey = QStringLiteral("filterSettings"),
              BubbleImageHandleKey = QStringLiteral("imageHandle"), BubbleIsImageKey = QStringLiteral("isImage"),
              BubbleOlderImageInfoKey = QStringLiteral("imageInfo");

// Correction parameters live in m_filterSettings, but the bubble answers to them under the same
// plain names.
bool isCorrectionKey(const QString& key) { return ZVImageCorrectionProcessor::parametersKeys().contains(key); }
}  // namespace

// Both members must exist from the start: the rest of the class dereferences them without a null
// test, and the setters replace null by a fresh object to keep it so.
Bubble::Bubble() {
  m_imageHelper = ImageHelper::helperWithElementHandle(this, nullptr);
  replaceCorrectionSettings(m_filterSettings, nullptr, this);
}

// The helper and the settings are reference-counted and may outlive the bubble, so their pointers
// back to it are cleared here.
Bubble::~Bubble() {
  if (m_filterSettings) m_filterSettings->setDelegate(nullptr);
  if (m_imageHelper) m_imageHelper->setElement(nullptr);
}

// The helper is taken over, not copied: its element becomes this bubble, so one helper cannot
// serve two bubbles. The previous helper is unbound first, unless it is the one passed in, which
// is simply bound again.
void Bubble::setImageHelper(ImageHelper* helper) {
  if (m_imageHelper && m_imageHelper.get() != helper) m_imageHelper->setElement(nullptr);
  m_imageHelper = helper ? Ref<ImageHelper>(helper) : ImageHelper::helperWithElementHandle(this, nullptr);
  m_imageHelper->setElement(this);
}

void Bubble::setFilterSettings(const ZVImageCorrectionProcessor* settings) {
  announce(BubbleFilterSettingsKey, [&] { replaceCorrectionSettings(m_filterSettings, settings, this); });
}

ImageHandle* Bubble::imageHandle() const { return m_imageHelper->imageHandle(); }

void Bubble::setImageHandle(ImageHandle* handle) {
  // isImage depends on the handle, so its notices enclose the whole change. The old correction
  // source is already gone when the closing notice goes out.
  willChangeValueForKey(BubbleIsImageKey);
  announce(BubbleImageHandleKey, [&] { m_imageHelper->setImageHandle(handle); });
  // The correction source is the old picture's: taken again from the new one when needed.
  m_filterSettings->setUncorrectedImage(nullptr);
  didChangeValueForKey(BubbleIsImageKey);
}

Ref<ZVImage> Bubble::image() const {
  ImageHandle* handle = imageHandle();
  return handle ? handle->image() : nullptr;
}

QString Bubble::fileInfo() const { return m_imageHelper->fileInfo(); }
bool Bubble::isImage() const { return imageHandle() != nullptr; }
bool Bubble::flippedHorizontalAxis() const { return m_imageHelper->flippedHorizontalAxis(); }
void Bubble::setFlippedHorizontalAxis(bool flip) {
  announce(QStringLiteral("flippedHorizontalAxis"), [&] { m_imageHelper->setFlippedHorizontalAxis(flip); });
}
bool Bubble::flippedVerticalAxis() const { return m_imageHelper->flippedVerticalAxis(); }
void Bubble::setFlippedVerticalAxis(bool flip) {
  announce(QStringLiteral("flippedVerticalAxis"), [&] { m_imageHelper->setFlippedVerticalAxis(flip); });
}
// Changed settings alone do not count: without a picture the answer is false.
bool Bubble::hasFilteredImage() const { return isImage() && m_filterSettings->isFiltered(); }

// The bubble's own picture comes first, then those of the base class. Duplicates are not removed,
// so a handle found in both places is listed twice.
ValueArray Bubble::imageHandles() const {
  ValueArray handles;
  if (ImageHandle* own = imageHandle()) handles.push_back(Value(Ref<ImageHandle>(own)));
  for (const Value& v : BubbleTextBase::imageHandles()) handles.push_back(v);
  return handles;
}

bool Bubble::isUsingImage(const Value& handle) const {
  if (ImageHandle* own = imageHandle(); own && Value(Ref<ImageHandle>(own)).isEqual(handle)) return true;
  return BubbleTextBase::isUsingImage(handle);
}

void Bubble::reconnectImagesFromComic(ComicBase* comic) {
  m_imageHelper->reconnectImagesFromComic(comic);
  BubbleTextBase::reconnectImagesFromComic(comic);
}

void Bubble::purge() {
  m_imageHelper->purge();
  m_filterSettings->purge();
  BubbleTextBase::purge();
}

// Only sets a flag, so a run of correction changes does no filtering here.
void Bubble::elementImageChanged() { m_imageHelper->setNeedsRefiltering(true); }

void Bubble::comicWillClose() {
  // The helper is unbound but kept, so methods that use m_imageHelper still work after closing.
  m_imageHelper->setElement(nullptr);
  BubbleTextBase::comicWillClose();
}

// ---- Corrections ---------------------------------------------------------------------------

void Bubble::initImageCorrection() {
  m_filterSettings->reset();
  m_filterSettings->setUncorrectedImage(nullptr);
}

void Bubble::reset() { m_filterSettings->reset(); }

// Calls the delegate hook itself so that the settings have a source before they are asked for the
// result. The hook returns early if a source is already set.
Ref<FilterImage> Bubble::correctedImage() {
  if (!isImage()) return nullptr;
  imageCorrectionProcessorWillFilterUncorrectedImage(m_filterSettings.get());
  return m_filterSettings->correctedImage();
}

void Bubble::imageCorrectionProcessorWillChangeValueForKey(ZVImageCorrectionProcessor*, const QString& key) {
  willChangeValueForKey(key);
}

// The picture is marked stale before the notice goes out, so an observer that reacts to the key
// finds the mark already set.
void Bubble::imageCorrectionProcessorDidChangeValueForKey(ZVImageCorrectionProcessor*, const QString& key) {
  elementImageChanged();
  didChangeValueForKey(key);
}

void Bubble::imageCorrectionProcessorWillFilterUncorrectedImage(ZVImageCorrectionProcessor* processor) {
  if (!processor) return;
  if (!isImage()) {
    processor->setUncorrectedImage(nullptr);
    return;
  }
  // A source is made once and kept until it is cleared, so code that swaps the picture must clear
  // it as setImageHandle does, or the corrections would go on using the old picture.
  if (processor->uncorrectedImage()) return;
  // Corrections work on the helper's scaled picture, not on the one image() returns. If there is
  // no scaled picture the source stays unset and the next call tries again.
  if (Ref<ZVImage> scaled = m_imageHelper->scaledImage())
    processor->setUncorrectedImage(filterImageWithZVImage(scaled.get()));
}

bool Bubble::keyIsModelProperty(const QString& key) const {
  return isCorrectionKey(key) || BubbleTextBase::keyIsModelProperty(key);
}

// The flag, not the value, says whether the key was a picture key. A bubble without a picture
// gives an empty value for imageHandle with handled true, and valueForKey must then stop instead
// of asking the balloon.
Value Bubble::pictureValueForKey(const QString& key, bool* handled) const {
  *handled = true;
  if (key == BubbleImageHelperKey) return Value(m_imageHelper);
  if (key == BubbleFilterSettingsKey) return Value(m_filterSettings);
  if (key == BubbleImageHandleKey) return Value(Ref<ImageHandle>(imageHandle()));
  if (isCorrectionKey(key)) return m_filterSettings->valueForKey(key);
  *handled = false;
  return {};
}

// False tells setValueForKey to go on looking for an owner of the key. Null for the helper or
// settings key gives a fresh object through the setters.
bool Bubble::setPictureValueForKey(const Value& value, const QString& key) {
  if (key == BubbleImageHelperKey) setImageHelper(value.as<ImageHelper>());
  else if (key == BubbleFilterSettingsKey) setFilterSettings(value.as<ZVImageCorrectionProcessor>());
  else if (key == BubbleImageHandleKey) setImageHandle(value.as<ImageHandle>());
  else if (isCorrectionKey(key)) m_filterSettings->setValueForKey(value, key);
  else return false;
  return true;
}

// ---- Drawing -------------------------------------------------------------------------------

Rect Bubble::pictureRectForSizeInBounds(Size pictureSize, const Rect& bounds) {
  // A picture without area has no proportions to keep, so it gets an empty rect, which
  // drawImageWithContext skips. Otherwise the rect may overhang: to cover bounds of 100 by 100, a
  // 200 by 100 picture must stay at least 200 wide, and the clip cuts the rest.
  if (pictureSize.width <= 0 || pictureSize.height <= 0) return {};
  return ZVFitRectInRect({{0, 0}, pictureSize}, bounds, true);
}

void Bubble::drawImageWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  Ref<ZVImage> picture = image();
  Ref<ZVBezierPath> outline = outlinePath();
  // This return and the next come before saveGState, so the save and restore calls stay paired.
  if (!picture || !outline) return;
  Rect r = pictureRectForSizeInBounds(picture->size(), outline->bounds());
  if (r.size.width <= 0 || r.size.height <= 0) return;
  CurrentContextForDrawing current(gc);
  gc.saveGState();
  // The rect and the outline are both taken before rotation. Turning the context ahead of the clip
  // makes the clip and the picture turn together.
  if (angle() != 0) concatTransform(gc, rotationTransformWithAngle(angle()).get());
  clipToPath(gc, outline.get());
  // The flip follows the clip so that only the picture is mirrored, not the outline. Mirroring
  // about the middle maps the rect onto itself: with x from 10 to 110 the middle is 60, and 10
  // goes to 110.
  if (flippedHorizontalAxis() || flippedVerticalAxis())
    concatTransform(gc, ZVAffineTransform::transformToScaleXByYByAroundPoint(flippedHorizontalAxis() ? -1 : 1,
                                                                             flippedVerticalAxis() ? -1 : 1,
                                                                             {RectGetMidX(r), RectGetMidY(r)})
                            .get());
  m_imageHelper->drawImageInRectWithContext(gc, r, context);
  gc.restoreGState();
}

// ---- Coding --------------------------------------------------------------------------------

void Bubble::decodePicture(Coder& coder) {
  // Anything but a helper (older writers stored a string here) gives a fresh one.
  Ref<ImageHelper> helper;
  if (coder.containsValueForKey(BubbleImageHelperKey))
    helper = dynamicCast<ImageHelper>(decodeObjectOfClassForKey(coder, ImageHelper::staticClass(), BubbleImageHelperKey));
  // The helper must be in place before the settings are handled, because the older corrections are
  // read from it below.
  setImageHelper(helper.get());
  Ref<ZVImageCorrectionProcessor> settings;
  if (coder.containsValueForKey(BubbleFilterSettingsKey))
    settings = dynamicCast<ZVImageCorrectionProcessor>(
        decodeObjectOfClassForKey(coder, ZVImageCorrectionProcessor::staticClass(), BubbleFilterSettingsKey));
  // The old settings are unbound before they are replaced. The decoded object is used directly,
  // without the copy and the notice of setFilterSettings.
  m_filterSettings->setDelegate(nullptr);
  m_filterSettings = settings ? settings : make<ZVImageCorrectionProcessor>();
  m_filterSettings->setDelegate(this);
  // Older archives kept six corrections in the helper; without them the defaults stand.
  if (!settings && m_imageHelper->hasLegacyCorrections()) m_imageHelper->applyLegacyCorrectionsTo(*m_filterSettings);
}

// This older form has its helper under another key and no settings are read from it, so the
// corrections start from their defaults.
void Bubble::decodeOlderPicture(Coder& coder) {
  Ref<ImageHelper> helper;
  if (coder.containsValueForKey(BubbleOlderImageInfoKey))
    helper =
        dynamicCast<ImageHelper>(decodeObjectOfClassForKey(coder, ImageHelper::staticClass(), BubbleOlderImageInfoKey));
  setImageHelper(helper.get());
  setFilterSettings(nullptr);
  initImageCorrection();
}

// The copy gets a fresh helper first, since passing on this one would bind it to the copy and take
// it from this bubble. The handle and the flips are then carried over one by one, and
// setFilterSettings makes its own copy of the settings.
void Bubble::copyPictureTo(Bubble& copy) const {
  copy.setImageHelper(nullptr);
  copy.setImageHandle(imageHandle());
  copy.setFlippedHorizontalAxis(flippedHorizontalAxis());
  copy.setFlippedVerticalAxis(flippedVerticalAxis());
  copy.setFilterSettings(m_filterSettings.get());
}

}  // namespace vg
