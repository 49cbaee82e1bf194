// Popovers: a view controller's view in a bubble beside a rect of a view, with an
// arrow at the rect. Placed at the preferred edge, or the opposite one when that would
// leave the screen. A transient popover closes on a click outside it; an
// application-defined one only when told. Closing by the user or because the
// positioning view's window closed reports the cancel code; close() reports OK.
#pragma once
#include "Platform/Foundation/Runtime.h"
#include "Platform/UI/Windows/ModalResponse.h"

namespace vg {

class Popover;
class View;
class ViewController;
class Window;

enum class PopoverBehavior { ApplicationDefined, Transient, Semitransient };
enum class RectEdge { MinX, MinY, MaxX, MaxY };

class PopoverDelegate {
 public:
  virtual ~PopoverDelegate() = default;
  virtual bool popoverShouldClose(Popover&) { return true; }
  virtual void popoverWillShow(Popover&) {}
  virtual void popoverDidClose(Popover&, ModalResponse) {}
};

class Popover : public Object {
  VG_OBJECT(Popover, Object)

 public:
  Popover() = default;
  ~Popover() override;

  ViewController* contentViewController() const { return m_controller.get(); }
  void setContentViewController(ViewController* controller);
  // The content's size; none: the controller view's frame size.
  Size contentSize() const;
  void setContentSize(Size size) { m_contentSize = size; }
  PopoverBehavior behavior() const { return m_behavior; }
  void setBehavior(PopoverBehavior behavior) { m_behavior = behavior; }
  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }

  void showRelativeToRect(const Rect& rect, View* view, RectEdge preferredEdge);
  bool isShown() const { return m_shown; }
  // Closes without asking the delegate, reporting `code`.
  void close(ModalResponse code = ModalResponseOK);
  // Asks the delegate, then closes with the cancel code.
  void performClose(Object* sender = nullptr);

  // Where it shows: the edge used and the window's frame (screen, y up).
  RectEdge shownEdge() const { return m_edge; }
  Window* popoverWindow() const;

  // The placement: the bubble's frame (arrow included) for content of `size` beside
  // `anchor` (screen, y up) at `edge`, flipped when it leaves `screen`.
  static Rect placement(const Rect& anchor, Size size, RectEdge edge, const Rect& screen, RectEdge* used);
  static constexpr double ArrowLength = 10;
  static constexpr double Border = 6;

 private:
  void windowClosed();

  Ref<ViewController> m_controller;
  Size m_contentSize;
  PopoverBehavior m_behavior = PopoverBehavior::ApplicationDefined;
  WeakRef<Object> m_delegate;
  Ref<Window> m_window;
  Ref<Object> m_windowObserver, m_parentObserver;
  WeakRef<Window> m_parent;
  RectEdge m_edge = RectEdge::MaxY;
  bool m_shown = false;
  ModalResponse m_closeCode = ModalResponseCancel;
};

}  // namespace vg
