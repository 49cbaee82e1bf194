/*
 * Keeps a represented object, the image shown for it and two bindings in step, and passes drops on
 * to a delegate. setRepresentedObject stores the object between change notices, then asks
 * imageForRepresentedObject for a picture and gives it to setImage, which notifies the "value"
 * binding. updateRepresentedObject does the same and then notifies "representedObject" too, which
 * is the path Delete takes. The delegate is held weakly, so the methods that call it first take a
 * strong reference for the length of the call.
 */
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVDroppableImageView.h"

#include <QFileInfo>

#include "Platform/Foundation/Bindings/BindingOptions.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/FunctionKeys.h"
#include "Platform/UI/Images/RasterImage.h"

namespace vg {

VG_DEFINE_CLASS(ZVDroppableImageView)

namespace {

// A picture file named by a represented string: only a regular file of a sane size is
// read, so that a name of a device or a pipe never blocks the interface.
constexpr qint64 LargestPictureFile = qint64(512) << 20;

Ref<RasterImage> pictureAtPath(const QString& path) {
  const QFileInfo info(path);
  // The limit is 512 * 1048576 = 536870912 bytes, and a file of exactly that size is still read.
  if (path.isEmpty() || !info.isFile() || !info.isReadable() || info.size() > LargestPictureFile) return nullptr;
  Ref<RasterImage> image = RasterImage::createWithContentsOfFile(info.absoluteFilePath());
  return image && image->isValid() ? image : nullptr;
}

}  // namespace

void ZVDroppableImageView::describe(ClassBuilder<ZVDroppableImageView>& b) {
  b.property("image", &ZVDroppableImageView::imageValue, &ZVDroppableImageView::setImageValue)
      .property("representedObject", &ZVDroppableImageView::representedObject,
                &ZVDroppableImageView::setRepresentedObjectValue);
}

ZVDroppableImageView::ZVDroppableImageView() = default;

// The bindings go in the destructor's body, while the members are still alive.
ZVDroppableImageView::~ZVDroppableImageView() { zvUnbindAll(*this); }

Ref<ZVDroppableImageView> ZVDroppableImageView::create(const Rect& frame) {
  auto view = make<ZVDroppableImageView>();
  view->initWithFrame(frame);
  return view;
}

ZVDroppableImageViewDelegate* ZVDroppableImageView::imageViewDelegate() const {
  return dynamic_cast<ZVDroppableImageViewDelegate*>(delegate());
}

void ZVDroppableImageView::setRepresentedObject(const Value& object) {
  // Change notices can run code that drops the last reference to the view, so it holds itself
  // until the end.
  Ref<ZVDroppableImageView> hold(this);
  willChangeValueForKey(RepresentedObjectBinding);
  m_representedObject = object;
  didChangeValueForKey(RepresentedObjectBinding);
  Ref<RasterImage> shown = imageForRepresentedObject();
  setImage(shown.get());
  setNeedsDisplay(true);
}

void ZVDroppableImageView::updateRepresentedObject(const Value& object) {
  Ref<ZVDroppableImageView> hold(this);
  setRepresentedObject(object);
  // Comes after the object is stored, so the bound side finds the new value.
  notifyBoundObjectForKey(*this, RepresentedObjectBinding);
}

Ref<RasterImage> ZVDroppableImageView::imageForRepresentedObject() {
  Ref<Object> hold(delegate());
  if (ZVDroppableImageViewDelegate* d = imageViewDelegate())
    if (Ref<RasterImage> image = d->imageViewImageForRepresentedObject(*this, m_representedObject)) return image;
  // Reached when there is no delegate or it gave no image.
  if (auto* image = m_representedObject.as<RasterImage>()) return Ref<RasterImage>(image);
  if (m_representedObject.isString()) return pictureAtPath(m_representedObject.string());
  return nullptr;
}

void ZVDroppableImageView::setImage(RasterImage* image) {
  willChangeValueForKey(QStringLiteral("image"));
  ImageView::setImage(image);
  didChangeValueForKey(QStringLiteral("image"));
  notifyBoundObjectForKey(*this, ValueBinding);
}

// Here, where RasterImage is complete: in the header the pointer would become a bool.
Value ZVDroppableImageView::imageValue() const { return Value(static_cast<Object*>(image())); }
void ZVDroppableImageView::setImageValue(const Value& value) { setImage(value.as<RasterImage>()); }

void ZVDroppableImageView::setObjectValue(const Value& value) { setImage(value.as<RasterImage>()); }

// The "value" binding is kept in the property "image"; other bindings go by their own names.
QString ZVDroppableImageView::propertyKeyForBindingKey(const QString& binding) const {
  return binding == ValueBinding ? QStringLiteral("image") : binding;
}

unsigned ZVDroppableImageView::draggingEntered(DraggingInfo& info) {
  Ref<Object> hold(delegate());
  ZVDroppableImageViewDelegate* d = imageViewDelegate();
  // draggingUpdated comes here too, so the delegate is asked again as the drag moves.
  return isEnabled() && d ? d->imageViewValidateDrop(*this, info) : unsigned(DragOperationNone);
}

bool ZVDroppableImageView::performDragOperation(DraggingInfo& info) {
  Ref<Object> hold(delegate());
  ZVDroppableImageViewDelegate* d = imageViewDelegate();
  return d && d->imageViewAcceptDrop(*this, info);
}

void ZVDroppableImageView::keyDown(Event& event) {
  const QString& characters = event.characters();
  if (characters.isEmpty()) return;
  const char16_t first = characters.at(0).unicode();
  // The delegate is still asked for an image for the empty value, so it can show a placeholder.
  if (isDeleteKey(first)) updateRepresentedObject(Value());
}

}  // namespace vg
