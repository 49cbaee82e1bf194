/*
 * Implements a picture element that holds an original picture and, optionally, an edited one, each
 * behind its own helper, along with a processor for image corrections. The edited picture is
 * preferred for display and hit testing, while file details, flips and actual size come from the
 * original's helper. The processor works from an uncorrected source image that is filled on demand
 * from the current helper and dropped when the edited picture changes. Setters announce their
 * keys, so that observers and undo tracking can follow them. Helpers and processor point back to
 * the element, and those links must be cut before it goes away.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHelper.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/PictureOperations.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/FilterImage+ZVImage.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Graphics/Color.h"

namespace vg {

VG_DEFINE_CLASS(Image)

namespace {

// Some of these strings name observed properties, some name archive entries, and a few, such as
// aspectRatio and filterSettings, do both. Renaming an archived one would leave existing documents
// without that value on decoding.
const QString FileInfoKey = QStringLiteral("fileInfo");
const QString FileURLKey = QStringLiteral("fileURL");
const QString HasFilterParameterKey = QStringLiteral("hasFilterParameter");
const QString ImageInfoKey = QStringLiteral("imageInfo");
const QString EditedImageInfoKey = QStringLiteral("editedImageInfo");
const QString MaintainAspectRatioKey = QStringLiteral("maintainAspectRatio");
const QString AspectRatioKey = QStringLiteral("aspectRatio");
const QString AlreadyAutoSizedKey = QStringLiteral("alreadyAutoSized");
const QString FilterSettingsKey = QStringLiteral("filterSettings");
const QString ImageHandleKey = QStringLiteral("imageHandle");
const QString EditedImageHandleKey = QStringLiteral("editedImageHandle");
const QString FlippedVerticalAxisKey = QStringLiteral("flippedVerticalAxis");
const QString FlippedHorizontalAxisKey = QStringLiteral("flippedHorizontalAxis");

}  // namespace

void Image::describe(ClassBuilder<Image>& b) {
  // Entries with a getter alone are read-only through this table. The two picture handles and the
  // correction settings are not registered here; valueForKey and setValueForKey route them by
  // hand.
  b.property("maintainAspectRatio", &Image::maintainAspectRatio, &Image::setMaintainAspectRatio)
      .property("alreadyAutoSized", &Image::alreadyAutoSized, &Image::setAlreadyAutoSized)
      .property("aspectRatio", &Image::aspectRatio, &Image::setAspectRatio)
      .property("flippedVerticalAxis", &Image::flippedVerticalAxis, &Image::setFlippedVerticalAxis)
      .property("flippedHorizontalAxis", &Image::flippedHorizontalAxis, &Image::setFlippedHorizontalAxis)
      .property("actualSize", &Image::actualSize)
      .property("fileInfo", &Image::fileInfo)
      .property("fileURL", &Image::fileURL)
      .property("hasFilterParameter", &Image::hasFilterParameter);
  addElementClassMethods<Image>(b);
}

QStringList Image::requiredStyleFragments() {
  return {StyleFragmentComposite, StyleFragmentFill, StyleFragmentTexture,
          StyleFragmentStroke,    StyleFragmentShadow, StyleFragmentImage};
}

// Stroke and fill get usable colours and a width but start disabled, so switching one on later
// finds its values already in place.
void Image::adjustDefaultValuesInStyle(StyleDef& style) {
  Value white = styleColorCalibratedRGB(1, 1, 1, 1);
  style.changeValueForKey(white, StyleStrokeColor);
  style.changeFloatValueForKey(4.0f, StyleStrokeWidth);
  style.changeBoolValueForKey(false, StyleStrokeEnabled);
  style.changeIntValueForKey(0, StyleShapeType);
  style.changeBoolValueForKey(false, StyleFillEnabled);
  style.changeValueForKey(styleGradientWithSingleColor(white), StyleFillGradient);
  // hasFilteredImage compares with this exact text to recognise an unfiltered picture, so the two
  // have to change together.
  style.changeValueForKey(Value(QStringLiteral("None")), StyleImageFilterID);
  style.changeBoolValueForKey(false, StyleImageInvert);
  style.changeBoolValueForKey(false, StyleImageColorize);
  style.changeValueForKey(styleColorCalibratedRGB(0, 0, 1, 1), StyleImageColor);
}

const KeySet& Image::otherUndoableProperties() {
  // Built once, on the first call, and shared by all images afterwards.
  static const KeySet keys = [] {
    KeySet k = Element::otherUndoableProperties() |
               KeySet{FlippedVerticalAxisKey, FlippedHorizontalAxisKey, AspectRatioKey, ImageHandleKey,
                      EditedImageHandleKey} |
               geometryProperties();
    // A correction parameter is tracked by its path through the settings object, so "brightness"
    // enters the set as "filterSettings.brightness".
    for (const QString& key : ZVImageCorrectionProcessor::parametersKeys()) k.insert(FilterSettingsKey + u'.' + key);
    return k;
  }();
  return keys;
}

const KeySet& Image::geometryProperties() {
  static const KeySet keys = Element::geometryProperties() | KeySet{QStringLiteral("actualSize")};
  return keys;
}

bool Image::isLockableKeyPath(const QString& keyPath) {
  return keyPath == MaintainAspectRatioKey || Element::isLockableKeyPath(keyPath);
}

// Other methods use m_imageHelper without a null check, so it has to exist from construction on.
// The edited helper stays null until an edited picture is set.
Image::Image() {
  m_imageHelper = ImageHelper::helperWithElementHandle(this, nullptr);
  replaceCorrectionSettings(m_filterSettings, nullptr, this);
}

// Helpers and settings are reference-counted and can outlive the element, so their pointers back
// to it are cleared here.
Image::~Image() {
  if (m_filterSettings) m_filterSettings->setDelegate(nullptr);
  for (ImageHelper* helper : {m_imageHelper.get(), m_editedImageHelper.get()})
    if (helper) helper->setElement(nullptr);
}

Image& Image::initWithSizeStyle(Size size, StyleDef* style) {
  Element::initWithSizeStyle(size, style);
  setShouldClip(true);
  m_imageHelper = ImageHelper::helperWithElementHandle(this, nullptr);
  m_maintainAspectRatio = true;
  // Comes after the base initialisation, which receives the size. It reads the base's value
  // because the override would return a ratio already stored.
  m_aspectRatio = Element::aspectRatio();
  setFilterSettings(make<ZVImageCorrectionProcessor>().get());
  return *this;
}

Ref<Image> Image::createWithSizeStyle(Size size, StyleDef* style) {
  auto image = make<Image>();
  image->initWithSizeStyle(size, style);
  return image;
}

// Gives a decoded helper what it needs from its element: the link back and the current frame size.
void Image::attachHelper(ImageHelper& helper) {
  helper.setElement(this);
  helper.setImageSize(size());
}

// ---- Pictures ----------------------------------------------------------------------------

ImageHelper* Image::currentImageHelper() const {
  // An edited helper without a handle does not count; the original's helper then takes over.
  if (m_editedImageHelper && m_editedImageHelper->imageHandle()) return m_editedImageHelper.get();
  return m_imageHelper.get();
}

ImageHandle* Image::imageHandle() const { return m_imageHelper->imageHandle(); }

void Image::setImageHandle(ImageHandle* handle) {
  // File info and URL are read from the same helper, so they change with the handle. Their
  // notifications enclose the handle's own, closing in the reverse order of opening.
  willChangeValueForKey(FileInfoKey);
  willChangeValueForKey(FileURLKey);
  announce(ImageHandleKey, [&] { m_imageHelper->setImageHandle(handle); });
  didChangeValueForKey(FileURLKey);
  didChangeValueForKey(FileInfoKey);
}

ImageHandle* Image::editedImageHandle() const {
  return m_editedImageHelper ? m_editedImageHelper->imageHandle() : nullptr;
}

void Image::setEditedImageHandle(ImageHandle* handle) {
  announce(EditedImageHandleKey, [&] {
    // Null removes the edited picture altogether: the helper is detached first, as someone else
    // may still hold it, and then released. A handle creates the helper on first use and reuses it
    // later.
    if (!handle) {
      if (m_editedImageHelper) m_editedImageHelper->setElement(nullptr);
      m_editedImageHelper = nullptr;
    } else {
      if (!m_editedImageHelper) m_editedImageHelper = ImageHelper::helperWithElementHandle(this, nullptr);
      m_editedImageHelper->setImageHandle(handle);
    }
  });
  // The correction source may stem from the previous edited picture. Once cleared, it is fetched
  // again from whichever helper is current when a corrected image is next wanted.
  clearUncorrectedImage();
}

void Image::clearUncorrectedImage() {
  if (m_filterSettings) m_filterSettings->setUncorrectedImage(nullptr);
}

void Image::replaceImageHandle(ImageHandle* handle) {
  ZVLogDebug("replacing with image handle: %@", handle ? handle->description() : QString());
  // Frame and ratio are read before the handles change, because the orientation test below
  // compares old with new.
  Rect oldFrame = frame();
  float oldRatio = aspectRatio();
  setImageHandle(handle);
  // Besides making the new original the current picture, this clears the correction source, which
  // setImageHandle leaves alone.
  setEditedImageHandle(nullptr);
  m_imageHelper->updateImageInfo();
  Size actual = m_imageHelper->actualSize();
  // A picture without a height would give no finite ratio, so the previous one is kept.
  if (actual.height != 0) setAspectRatio(float(actual.width / actual.height));
  // Without a fixed ratio the new picture simply takes over the existing frame; only the stored
  // ratio has changed by then.
  if (!m_maintainAspectRatio) return;
  float newRatio = m_aspectRatio;
  Point c = center();
  Rect picture{{c.x - actual.width / 2, c.y - actual.height / 2}, actual};
  Rect target = oldFrame;
  // When the picture turns from landscape to portrait or back, the old frame is turned too, about
  // the same centre. A 400 x 300 frame (ratio 1.33) given a 600 x 800 picture (0.75) becomes a 300
  // x 400 target, which that picture fills exactly. A ratio of exactly 1 on either side leaves the
  // frame unturned.
  if ((oldRatio > 1 && newRatio < 1) || (oldRatio < 1 && newRatio > 1))
    target = {{c.x - oldFrame.size.height / 2, c.y - oldFrame.size.width / 2},
              {oldFrame.size.height, oldFrame.size.width}};
  Rect covering = ZVFitRectInRect(picture, target, true);
  setSize(covering.size);
  for (ImageHelper* helper : {m_imageHelper.get(), m_editedImageHelper.get()})
    if (helper) helper->setImageSize(size());
}

Ref<ZVImage> Image::image() const {
  ImageHandle* handle = currentImageHelper()->imageHandle();
  return handle ? handle->image() : nullptr;
}

Ref<ZVImage> Image::originalImage() const {
  ImageHandle* handle = imageHandle();
  return handle ? handle->image() : nullptr;
}

Ref<ZVImage> Image::editedImage() const {
  ImageHandle* handle = editedImageHandle();
  return handle ? handle->image() : nullptr;
}

// Flips are read from and written to the original's helper, whichever picture is current, so
// replacing or removing the edited picture does not affect them.
bool Image::flippedHorizontalAxis() const { return m_imageHelper->flippedHorizontalAxis(); }
void Image::setFlippedHorizontalAxis(bool flip) {
  announce(FlippedHorizontalAxisKey, [&] { m_imageHelper->setFlippedHorizontalAxis(flip); });
}
bool Image::flippedVerticalAxis() const { return m_imageHelper->flippedVerticalAxis(); }
void Image::setFlippedVerticalAxis(bool flip) {
  announce(FlippedVerticalAxisKey, [&] { m_imageHelper->setFlippedVerticalAxis(flip); });
}
QString Image::fileInfo() const { return m_imageHelper->fileInfo(); }
QString Image::fileURL() const { return m_imageHelper->fileURL(); }
Size Image::actualSize() const { return m_imageHelper->actualSize(); }

Size Image::imageSize() const { return convertSizeUsingFilterDPI(size(), filterDPIOfComic(comic())); }

void Image::makeImageActualSize() {
  Ref<ZVImage> picture = image();
  Size s = picture ? picture->pointSize() : Size{};
  // With no loaded picture, or one lacking a width or height, the size recorded by the original's
  // helper is used instead.
  if (s.width == 0 || s.height == 0) s = m_imageHelper->actualSize();
  setSize(s);
}

// Handles are compared by value equality rather than by address, so a separate but equal handle
// also matches. The base class is asked last.
bool Image::isUsingImage(const Value& handle) const {
  for (ImageHandle* own : {imageHandle(), editedImageHandle()})
    if (own && Value(Ref<ImageHandle>(own)).isEqual(handle)) return true;
  return Element::isUsingImage(handle);
}

// The original comes first, then the edited picture, then whatever the base class reports. Nothing
// is filtered, so a handle used in two places is listed twice.
ValueArray Image::imageHandles() const {
  ValueArray handles;
  if (ImageHandle* h = imageHandle()) handles.push_back(Value(Ref<ImageHandle>(h)));
  if (ImageHandle* h = editedImageHandle()) handles.push_back(Value(Ref<ImageHandle>(h)));
  for (const Value& v : Element::imageHandles()) handles.push_back(v);
  return handles;
}

void Image::reconnectImagesFromComic(ComicBase* c) {
  for (ImageHelper* helper : {m_imageHelper.get(), m_editedImageHelper.get()})
    if (helper) helper->reconnectImagesFromComic(c);
  Element::reconnectImagesFromComic(c);
}

// ---- Correction and look -------------------------------------------------------------------

void Image::setFilterSettings(const ZVImageCorrectionProcessor* settings) {
  announce(FilterSettingsKey, [&] { replaceCorrectionSettings(m_filterSettings, settings, this); });
}

void Image::reset() { m_filterSettings->reset(); }

Ref<FilterImage> Image::correctedImage() {
  // The source is fetched only when the processor has none, and again on a later call if the
  // helper had no scaled image to give.
  if (!m_filterSettings->uncorrectedImage())
    if (Ref<ZVImage> scaled = currentImageHelper()->scaledImage()) m_filterSettings->setUncorrectedImage(filterImageWithZVImage(scaled.get()));
  return m_filterSettings->correctedImage();
}

void Image::initImageCorrection() {
  for (ImageHelper* helper : {m_imageHelper.get(), m_editedImageHelper.get()})
    if (helper) m_filterSettings->reset();
  clearUncorrectedImage();
}

// Any one of four things is enough: colorize, invert, a filter id, or active correction settings.
// An id that is missing, empty or "None" means no filter. This differs from isFiltered, which only
// asks the original's helper.
bool Image::hasFilteredImage() const {
  if (effectiveStyleValue(StyleImageColorize).toBool() || effectiveStyleValue(StyleImageInvert).toBool()) return true;
  Value filter = effectiveStyleValue(StyleImageFilterID);
  if (filter.isString() && !filter.string().isEmpty() && filter.string() != QStringLiteral("None")) return true;
  return m_filterSettings && m_filterSettings->isFiltered();
}

bool Image::isFiltered() const { return m_imageHelper->isFiltered(); }
bool Image::hasFilterParameter() const { return m_imageHelper->hasFilterParameter(); }

// The processor's changes are passed on under the bare parameter name, without the
// "filterSettings." prefix. valueForUndefinedKey resolves the same bare names, so an observer can
// read the value from the element.
void Image::imageCorrectionProcessorWillChangeValueForKey(ZVImageCorrectionProcessor*, const QString& key) {
  willChangeValueForKey(key);
}

void Image::imageCorrectionProcessorDidChangeValueForKey(ZVImageCorrectionProcessor*, const QString& key) {
  didChangeValueForKey(key);
}

// Supplies the source just before the processor filters, so it need not be loaded any earlier. A
// source already present is kept. The image goes to the processor that asks, not to the
// m_filterSettings field.
void Image::imageCorrectionProcessorWillFilterUncorrectedImage(ZVImageCorrectionProcessor* processor) {
  if (!processor || processor->uncorrectedImage()) return;
  if (Ref<ZVImage> scaled = currentImageHelper()->scaledImage()) processor->setUncorrectedImage(filterImageWithZVImage(scaled.get()));
}

// ---- Key-value access ----------------------------------------------------------------------

// The pictures and the correction settings are object-valued keys, so that the undo
// tracking reaches "imageHandle" and "filterSettings.brightness" alike.
Value Image::valueForKey(const QString& key) const {
  if (key == ImageHandleKey) return Value(Ref<ImageHandle>(imageHandle()));
  if (key == EditedImageHandleKey) return Value(Ref<ImageHandle>(editedImageHandle()));
  if (key == FilterSettingsKey) return Value(m_filterSettings);
  return Element::valueForKey(key);
}

void Image::setValueForKey(const Value& value, const QString& key) {
  // Going through the setters rather than straight to the helpers keeps the notifications and, for
  // the edited picture, the clearing of the correction source.
  if (key == ImageHandleKey) return setImageHandle(value.as<ImageHandle>());
  if (key == EditedImageHandleKey) return setEditedImageHandle(value.as<ImageHandle>());
  if (key == FilterSettingsKey) return setFilterSettings(value.as<ZVImageCorrectionProcessor>());
  Element::setValueForKey(value, key);
}

// Lets a correction parameter be set on the image by its bare name. Writing accepts
// parametersKeys, whereas the reading counterpart goes by propertiesKeys; anything else falls
// through to the base class.
void Image::setValueForUndefinedKey(const Value& value, const QString& key) {
  if (ZVImageCorrectionProcessor::parametersKeys().contains(key)) return m_filterSettings->setValueForKey(value, key);
  Element::setValueForUndefinedKey(value, key);
}

Value Image::valueForUndefinedKey(const QString& key) const {
  if (ZVImageCorrectionProcessor::propertiesKeys().contains(key)) return m_filterSettings->valueForKey(key);
  return Element::valueForUndefinedKey(key);
}

// Correction parameters count as model properties of the image although their values live in the
// processor.
bool Image::keyIsModelProperty(const QString& key) const {
  return ZVImageCorrectionProcessor::parametersKeys().contains(key) || Element::keyIsModelProperty(key);
}

void Image::willChangeValueForKey(const QString& key) {
  // hasFilterParameter is announced along with the filter id, but only while the image has a page.
  // Its notifications enclose the id's: will for the parameter, will for the id, the change, did
  // for the id, did for the parameter. The page must therefore not come or go in between, or the
  // pair would be left unbalanced.
  bool announce = key == StyleImageFilterID && page();
  if (announce) Element::willChangeValueForKey(HasFilterParameterKey);
  Element::willChangeValueForKey(key);
}

void Image::didChangeValueForKey(const QString& key) {
  Element::didChangeValueForKey(key);
  if (key == StyleImageFilterID && page()) Element::didChangeValueForKey(HasFilterParameterKey);
}

// ---- Geometry ------------------------------------------------------------------------------

void Image::setAspectRatio(float ratio) { announce(AspectRatioKey, [&] { m_aspectRatio = ratio; }); }

float Image::aspectRatio() const {
  // Zero stands for a ratio not yet known. It is then taken from the base class and kept, so later
  // size changes do not alter it until setAspectRatio is called; if the base also gives zero, the
  // next call tries again.
  if (m_aspectRatio == 0) m_aspectRatio = Element::aspectRatio();
  return m_aspectRatio;
}

void Image::setWidth(double w) {
  Element::setWidth(w);
  // With a ratio of 1.5, a width of 300 sets the height to 200. The base setter is called because
  // this class's setHeight would set the width once more. The zero check guards the division.
  if (m_maintainAspectRatio && aspectRatio() != 0) Element::setHeight(w / aspectRatio());
}

void Image::setHeight(double h) {
  // The reverse of setWidth: at a ratio of 1.5, a height of 200 gives a width of 300.
  if (m_maintainAspectRatio) Element::setWidth(aspectRatio() * h);
  Element::setHeight(h);
}

bool Image::containsPointWithinClipPath(Point p, bool withinClipPath) const {
  if (!Element::containsPointWithinClipPath(p, withinClipPath)) return false;
  ImageHelper* helper = currentImageHelper();
  ImageHandle* handle = helper->imageHandle();
  Ref<ZVImage> picture = handle ? handle->image() : nullptr;
  // JPEG has no transparency, so the base class's hit already settles it. An element without a
  // picture is likewise hit anywhere the base test accepts.
  if (!picture || picture->isJPEG()) return true;
  // Takes a scaled image only if one is cached, so that a hit test does not have to produce one;
  // otherwise the full picture is sampled.
  Ref<ZVImage> sampled = helper->scaledImageFromCache();
  if (!sampled) sampled = picture;
  Size s = sampled->size();
  Rect f = frame();
  // Without a positive size on both sides there is no scale to divide by, and the base test's hit
  // stands.
  if (s.width <= 0 || s.height <= 0 || f.size.width <= 0 || f.size.height <= 0) return true;
  // Maps the point from the frame to the sampled image. With a frame starting at x 50 and 200
  // wide, and an image 400 wide, a point at x 100 lands at 50 / 0.5 = 100.
  double x = (p.x - f.origin.x) / (f.size.width / s.width);
  double y = (p.y - f.origin.y) / (f.size.height / s.height);
  // The stored pixels are not mirrored, so the coordinate is: 100 in a 400 wide image reads column
  // 300.
  if (flippedHorizontalAxis()) x = s.width - x;
  if (flippedVerticalAxis()) y = s.height - y;
  Ref<Color> color = sampled->colorAtXY(x, y);
  // Nearly transparent spots let the hit pass through, as does a position for which the image
  // returns no colour.
  return color && color->alpha() > 0.05;
}

bool Image::isLessThanDPIAtSize(double dpi, Size size) const {
  Ref<ZVImage> original = originalImage();
  // Vector pictures scale without loss, so they never count as too coarse.
  if (original && original->isVector()) return false;
  Size actual = actualSize();
  if (size.width <= 0 || size.height <= 0) return false;
  // An actual width of 600 shown at 144 points gives 600 / 144 * 72 = 300 dpi. Falling short in
  // one direction is enough.
  return float(actual.width / size.width * 72) < dpi || float(actual.height / size.height * 72) < dpi;
}

void Image::updateLayoutForKey(const QString& key) {
  // Only the size concerns the helpers, which hold their own copy of it; other keys are ignored.
  if (key != QStringLiteral("size")) return;
  for (ImageHelper* helper : {m_imageHelper.get(), m_editedImageHelper.get()})
    if (helper) helper->setImageSize(size());
}

Page* Image::page() const {
  // A picture inside a panel may have no page of its own and then reports the panel's. The filter
  // notifications above depend on this answer.
  if (Page* own = Element::page()) return own;
  Panel* p = panel();
  return p ? p->page() : nullptr;
}

// ---- Caches --------------------------------------------------------------------------------

void Image::recache() {
  for (ImageHelper* helper : {m_imageHelper.get(), m_editedImageHelper.get()})
    if (helper) helper->recache();
  Element::recache();
}

void Image::purge() {
  for (ImageHelper* helper : {m_imageHelper.get(), m_editedImageHelper.get()})
    if (helper) helper->purge();
  m_filterSettings->purge();
  Element::purge();
}

void Image::comicWillClose() {
  // The helpers are purged while still attached to the element and cut off afterwards.
  purge();
  for (ImageHelper* helper : {m_imageHelper.get(), m_editedImageHelper.get()})
    if (helper) helper->setElement(nullptr);
  Element::comicWillClose();
}

void Image::updateElementInfo() {
  for (ImageHelper* helper : {m_imageHelper.get(), m_editedImageHelper.get()})
    if (helper) helper->updateImageInfo();
}

// ---- Coding --------------------------------------------------------------------------------

QString Image::description() const {
  ImageHandle* handle = imageHandle();
  return QStringLiteral("%1 name: %2").arg(Element::description(), handle ? handle->name() : QString());
}

void Image::encodeWithCoder(Coder& coder) const {
  Element::encodeWithCoder(coder);
  coder.encodeObjectForKey(Value(m_imageHelper), ImageInfoKey);
  // Written only when there is an edited picture; its absence is what decoding reads back as none.
  if (m_editedImageHelper) coder.encodeObjectForKey(Value(m_editedImageHelper), EditedImageInfoKey);
  coder.encodeBoolForKey(m_maintainAspectRatio, MaintainAspectRatioKey);
  coder.encodeDoubleForKey(double(m_aspectRatio), AspectRatioKey);
  coder.encodeBoolForKey(m_alreadyAutoSized, AlreadyAutoSizedKey);
  coder.encodeObjectForKey(Value(m_filterSettings), FilterSettingsKey);
}

Ref<Object> Image::initWithCoder(Coder& coder) {
  Element::initWithCoder(coder);
  // A missing entry leaves the constructor's helper in place, which keeps m_imageHelper non-null.
  // For the edited helper on the next line, null is a valid result.
  if (auto helper = coder.decodeObjectForKey(ImageInfoKey).asRef<ImageHelper>()) m_imageHelper = helper;
  m_editedImageHelper = coder.decodeObjectForKey(EditedImageInfoKey).asRef<ImageHelper>();
  m_maintainAspectRatio = coder.decodeBoolForKey(MaintainAspectRatioKey);
  m_aspectRatio = float(coder.decodeDoubleForKey(AspectRatioKey));
  m_alreadyAutoSized = coder.decodeBoolForKey(AlreadyAutoSizedKey);
  auto settings = coder.decodeObjectForKey(FilterSettingsKey).asRef<ZVImageCorrectionProcessor>();
  // The constructor's settings are about to be replaced, so they must stop reporting to this
  // element first.
  if (m_filterSettings) m_filterSettings->setDelegate(nullptr);
  if (settings) {
    m_filterSettings = settings;
  } else {
    // An older document: the helper's legacy corrections, when it has them, seed new settings.
    m_filterSettings = make<ZVImageCorrectionProcessor>();
    if (m_imageHelper->hasLegacyCorrections()) m_imageHelper->applyLegacyCorrectionsTo(*m_filterSettings);
  }
  // Set after any legacy corrections have been applied, so that filling the new settings does not
  // send change notifications through a half-decoded image.
  m_filterSettings->setDelegate(this);
  // Comes last because attaching passes on size(), which the base decoding has to restore first.
  for (ImageHelper* helper : {m_imageHelper.get(), m_editedImageHelper.get()})
    if (helper) attachHelper(*helper);
  return Ref<Object>(this);
}

Ref<Object> Image::copy() const {
  Ref<Image> copy = dynamicCast<Image>(Element::copy());
  if (!copy) return nullptr;
  copy->setShouldClip(shouldClip());
  copy->m_maintainAspectRatio = m_maintainAspectRatio;
  copy->m_alreadyAutoSized = m_alreadyAutoSized;
  copy->m_aspectRatio = m_aspectRatio;
  // The copy gets a helper of its own, so that later changes to its picture or flips stay off the
  // source. The handles passed next are the source's own objects.
  copy->m_imageHelper = ImageHelper::helperWithElementHandle(copy.get(), nullptr);
  copy->setImageHandle(imageHandle());
  copy->setEditedImageHandle(editedImageHandle());
  copy->setFilterSettings(m_filterSettings.get());
  // Flips are stored in the helper, so they can only be carried over once the copy has its new
  // one.
  copy->setFlippedHorizontalAxis(flippedHorizontalAxis());
  copy->setFlippedVerticalAxis(flippedVerticalAxis());
  return copy;
}

bool Image::isEqualToElement(const Element* other) const {
  auto* o = dynamic_cast<const Image*>(other);
  // Beyond the base comparison, this step looks at the original pictures alone. A null or
  // non-image argument fails the cast and compares unequal.
  return o && Element::isEqualToElement(other) && ImageHandle::handlesAreEqual(imageHandle(), o->imageHandle());
}

}  // namespace vg
