/*
 * Gives a page element a single picture and keeps it in step with the element's size, archive and
 * undo keys. The picture is held by an image helper made in the constructor; reading or setting
 * the handle goes through that helper, and setting it is announced under its key. Queries about
 * used pictures put the stamp's own handle first and then ask Element. The helper refers back to
 * the stamp, so that link is renewed after decoding and cut on closing and destruction.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Stamp.h"

#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHelper.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Graphics/Color.h"

namespace vg {

VG_DEFINE_CLASS(Stamp)

namespace {
const QString ImageInfoKey = QStringLiteral("imageInfo");
const QString ImageHandleKey = QStringLiteral("imageHandle");
}

void Stamp::describe(ClassBuilder<Stamp>& b) {
  addElementClassMethods<Stamp>(b);
}

QStringList Stamp::requiredStyleFragments() {
  return {StyleFragmentComposite, StyleFragmentFill, StyleFragmentTexture, StyleFragmentStroke, StyleFragmentShadow};
}

void Stamp::adjustDefaultValuesInStyle(StyleDef& style) {
  // White is both the stroke colour and the single gradient colour, but stroke and fill start
  // disabled, so they show only once enabled.
  Value white = styleColorCalibratedRGB(1, 1, 1, 1);
  style.changeValueForKey(white, StyleStrokeColor);
  style.changeFloatValueForKey(4.0f, StyleStrokeWidth);
  style.changeBoolValueForKey(false, StyleStrokeEnabled);
  style.changeIntValueForKey(0, StyleShapeType);
  style.changeBoolValueForKey(false, StyleFillEnabled);
  style.changeValueForKey(styleGradientWithSingleColor(white), StyleFillGradient);
}

const KeySet& Stamp::otherUndoableProperties() {
  // Built once on first use. It holds the same key that setImageHandle announces, so a change of
  // picture is among the observed ones.
  static const KeySet keys = Element::otherUndoableProperties() | KeySet{ImageHandleKey};
  return keys;
}

Stamp::Stamp() { m_imageHelper = ImageHelper::helperWithElementHandle(this, nullptr); }

Stamp::~Stamp() {
  // The helper is reference counted and may outlive the stamp, so its link back is cleared here.
  if (m_imageHelper) m_imageHelper->setElement(nullptr);
}

Stamp& Stamp::initWithSizeStyle(Size size, StyleDef* style) {
  Element::initWithSizeStyle(size, style);
  // Made after the Element part is set up, because the new helper takes its image size from the
  // element.
  m_imageHelper = ImageHelper::helperWithElementHandle(this, nullptr);
  return *this;
}

Ref<Stamp> Stamp::createWithImageHandleSizeStyle(ImageHandle* handle, Size size, StyleDef* style) {
  auto stamp = make<Stamp>();
  stamp->initWithSizeStyle(size, style);
  stamp->setImageHandle(handle);
  return stamp;
}

ImageHandle* Stamp::imageHandle() const { return m_imageHelper->imageHandle(); }
void Stamp::setImageHandle(ImageHandle* handle) {
  announce(ImageHandleKey, [&] { m_imageHelper->setImageHandle(handle); });
}

Value Stamp::valueForKey(const QString& key) const {
  if (key == ImageHandleKey) return Value(Ref<ImageHandle>(imageHandle()));
  return Element::valueForKey(key);
}

void Stamp::setValueForKey(const Value& value, const QString& key) {
  // The handle goes through setImageHandle, so setting it by key is announced just like a direct
  // call.
  if (key == ImageHandleKey) return setImageHandle(value.as<ImageHandle>());
  Element::setValueForKey(value, key);
}

Ref<ZVImage> Stamp::image() const {
  ImageHandle* handle = imageHandle();
  return handle ? handle->image() : nullptr;
}

bool Stamp::isUsingImage(const Value& handle) const {
  if (ImageHandle* own = imageHandle(); own && Value(Ref<ImageHandle>(own)).isEqual(handle)) return true;
  return Element::isUsingImage(handle);
}

ValueArray Stamp::imageHandles() const {
  ValueArray handles;
  if (ImageHandle* h = imageHandle()) handles.push_back(Value(Ref<ImageHandle>(h)));
  for (const Value& v : Element::imageHandles()) handles.push_back(v);
  return handles;
}

void Stamp::reconnectImagesFromComic(ComicBase* c) {
  m_imageHelper->reconnectImagesFromComic(c);
  Element::reconnectImagesFromComic(c);
}

void Stamp::setWidth(double w) {
  // Calls Element's setters by name: going through the overrides would have setWidth and setHeight
  // call each other without end. A 100 by 60 stamp given width 40 becomes 40 by 40.
  Element::setWidth(w);
  Element::setHeight(w);
}

void Stamp::setHeight(double h) {
  Element::setWidth(h);
  Element::setHeight(h);
}

void Stamp::purge() {
  m_imageHelper->purge();
  Element::purge();
}

void Stamp::comicWillClose() {
  purge();
  // Comes after purge, which still needs the helper.
  m_imageHelper->setElement(nullptr);
  Element::comicWillClose();
}

QString Stamp::description() const {
  ImageHandle* handle = imageHandle();
  return QStringLiteral("%1 name: %2").arg(Element::description(), handle ? handle->name() : QString());
}

void Stamp::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(Value(m_imageHelper), ImageInfoKey);
  Element::encodeWithCoder(coder);
}

Ref<Object> Stamp::initWithCoder(Coder& coder) {
  Element::initWithCoder(coder);
  // An archive without a helper leaves the constructor's one in place, so m_imageHelper stays
  // non-null.
  if (auto helper = coder.decodeObjectForKey(ImageInfoKey).asRef<ImageHelper>()) m_imageHelper = helper;
  m_imageHelper->setElement(this);
  // Relies on the Element part being decoded first, since size() is read from it.
  m_imageHelper->setImageSize(size());
  return Ref<Object>(this);
}

Ref<Object> Stamp::copy() const {
  Ref<Stamp> copy = dynamicCast<Stamp>(Element::copy());
  if (!copy) return nullptr;
  // The copy gets its own helper, hence its own scaled pictures, while setImageHandle adds a use
  // to the same handle.
  copy->m_imageHelper = ImageHelper::helperWithElementHandle(copy.get(), nullptr);
  copy->setImageHandle(imageHandle());
  return copy;
}

bool Stamp::isEqualToElement(const Element* other) const {
  auto* o = dynamic_cast<const Stamp*>(other);
  return o && Element::isEqualToElement(other) && ImageHandle::handlesAreEqual(imageHandle(), o->imageHandle());
}

}  // namespace vg
