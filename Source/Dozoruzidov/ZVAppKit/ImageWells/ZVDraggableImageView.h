// An image view whose image can be dragged out: its delegate writes the drag
// pasteboard, and the image goes along at half opacity, centred under the pointer.
#pragma once
#include "Platform/UI/Controls/ImageView.h"

namespace vg {

class Pasteboard;
class ZVDraggableImageView;

class ZVDraggableImageViewDelegate {
 public:
  virtual ~ZVDraggableImageViewDelegate() = default;
  // Writes what is dragged; NO: no drag.
  virtual bool imageViewWriteDataToPasteboard(ZVDraggableImageView&, Pasteboard&) = 0;
};

class ZVDraggableImageView : public ImageView {
  VG_OBJECT(ZVDraggableImageView, ImageView)

 public:
  static Ref<ZVDraggableImageView> create(const Rect& frame);

  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }

  // A press does nothing of its own; a drag starts the image's drag.
  void mouseDown(Event& event) override;
  void mouseDragged(Event& event) override;
  // The operation the last drag ended with.
  unsigned lastDragOperation() const { return m_lastOperation; }

 private:
  WeakRef<Object> m_delegate;
  bool m_dragged = false;
  unsigned m_lastOperation = 0;
};

}  // namespace vg
