// The element well beside the canvas: buttons for a new panel, caption, lettering, an
// extra bubble and a balloon of every bubble type. A button dragged onto the canvas
// carries its tag (ZCKElementWellPBoardType) and the canvas makes the element where it
// is dropped; a plain click asks the well's delegate to add the element.
#pragma once
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVDraggableImageView.h"
#include "Platform/UI/Controllers/ViewController.h"

namespace vg {

class RasterImage;
class ZCKElementWellView;
class ZCKElementWellViewController;

class ZCKElementWellViewControllerDelegate {
 public:
  virtual ~ZCKElementWellViewControllerDelegate() = default;
  virtual void elementWellControllerDidAddElementWithTag(ZCKElementWellViewController&, int64_t tag) = 0;
};

// One well button; its tag selects the element, its delegate is the well's controller.
class ZCKElementWellView : public ZVDraggableImageView {
  VG_OBJECT(ZCKElementWellView, ZVDraggableImageView)
 public:
  static constexpr double Side = 48;
  static Ref<ZCKElementWellView> create(const Rect& frame, int64_t tag);
  // Tracks the pointer over the button and names it for accessibility.
  void awakeFromNib();
  void resetCursorRects() override;
  void mouseEntered(Event& event) override;
  void mouseExited(Event& event) override;
  void mouseDown(Event& event) override;
  // Starts at most one drag of the button per press.
  void mouseDragged(Event& event) override;
  void mouseUp(Event& event) override;
  bool acceptsFirstMouse(Event*) const override { return true; }
  bool isDragging() const { return m_dragging; }

 private:
  ZCKElementWellViewController* wellController() const;
  int64_t m_trackingRectTag = 0;
  bool m_dragging = false;
};

class ZCKElementWellViewController : public ViewController, public ZVDraggableImageViewDelegate {
  VG_OBJECT(ZCKElementWellViewController, ViewController)
 public:
  // The tags of the buttons, in the well's order.
  static const std::vector<int64_t>& wellTags();

  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  ZCKElementWellView* buttonWithTag(int64_t tag) const;

  void loadView() override;

  bool imageViewWriteDataToPasteboard(ZVDraggableImageView& view, Pasteboard& pasteboard) override;
  static QString pictureNameForTag(int64_t tag, bool mouseOver);
  Ref<RasterImage> dragImageForElementWellView(ZCKElementWellView& view) const;
  Ref<RasterImage> normalImageForElementWellView(ZCKElementWellView& view) const;
  // Plays the well's sound.
  Ref<RasterImage> mouseOverImageForElementWellView(ZCKElementWellView& view) const;
  void elementWellViewAddElementWithTag(ZCKElementWellView& view, int64_t tag);

 private:
  // Weak: the document view controller that is the delegate holds the well.
  WeakRef<Object> m_delegate;
  std::vector<Ref<ZCKElementWellView>> m_buttons;
};

}  // namespace vg
