// An image view that shows a represented object and takes drops through its delegate.
// Bindings: "value" (the image) and "representedObject"; both are written back when the
// view changes them (a drop, a chosen item, Delete clearing the object).
#pragma once
#include "Dozoruzidov/ZVAppKit/Bindings/ZVAppKitBindingAdditions.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Pasteboard/DragAndDrop.h"

namespace vg {

class ZVDroppableImageView;

// Every operation is optional: the defaults are what an absent one means.
class ZVDroppableImageViewDelegate {
 public:
  virtual ~ZVDroppableImageViewDelegate() = default;
  // The image shown for an object; none: the view's own rule.
  virtual Ref<RasterImage> imageViewImageForRepresentedObject(ZVDroppableImageView&, const Value&) { return nullptr; }
  virtual unsigned imageViewValidateDrop(ZVDroppableImageView&, DraggingInfo&) { return DragOperationNone; }
  virtual bool imageViewAcceptDrop(ZVDroppableImageView&, DraggingInfo&) { return false; }
};

class ZVDroppableImageView : public ImageView, public DraggingDestination, public ZVBindingPropertyKeys {
  VG_OBJECT(ZVDroppableImageView, ImageView)

 public:
  static inline const QString RepresentedObjectBinding = QStringLiteral("representedObject");

  ZVDroppableImageView();
  ~ZVDroppableImageView() override;
  static Ref<ZVDroppableImageView> create(const Rect& frame);

  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }

  const Value& representedObject() const { return m_representedObject; }
  // Stores the object and shows its image.
  virtual void setRepresentedObject(const Value& object);
  // The same, written back through the "representedObject" binding.
  void updateRepresentedObject(const Value& object);
  // The delegate's image for the object; else the object when it is an image, or the
  // picture in the file a string names; else none.
  virtual Ref<RasterImage> imageForRepresentedObject();

  // Shows the image and writes it back through the "value" binding.
  void setImage(RasterImage* image);
  void setObjectValue(const Value& value) override;
  QString propertyKeyForBindingKey(const QString& binding) const override;

  unsigned draggingEntered(DraggingInfo& info) override;
  unsigned draggingUpdated(DraggingInfo& info) override { return draggingEntered(info); }
  bool prepareForDragOperation(DraggingInfo&) override { return true; }
  bool performDragOperation(DraggingInfo& info) override;
  bool wantsPeriodicDraggingUpdates() const { return false; }

  bool acceptsFirstResponder() const override { return true; }
  // Delete or Backspace clears the represented object; other keys are ignored.
  void keyDown(Event& event) override;

  static void describe(ClassBuilder<ZVDroppableImageView>& b);

 protected:
  ZVDroppableImageViewDelegate* imageViewDelegate() const;

 private:
  Value imageValue() const;
  void setImageValue(const Value& value);
  void setRepresentedObjectValue(const Value& value) { setRepresentedObject(value); }

  WeakRef<Object> m_delegate;
  Value m_representedObject;
};

}  // namespace vg
