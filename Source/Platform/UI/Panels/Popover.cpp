/*
 * Shows a view controller's view in a frameless bubble window beside an anchor rectangle.
 * showRelativeToRect places the bubble, builds its window and watches both that window and the
 * parent for closing. performClose asks the delegate first and then calls close, which stores a
 * code and closes the window; the will-close notification brings control to windowClosed, where
 * the state is reset. Closing therefore ends in the same place when the window goes by itself.
 */
#include "Platform/UI/Panels/Popover.h"

#include <QWidget>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Screens/Screen.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(Popover)

namespace {

// The popover's window: frameless, a Qt popup when transient (Qt closes it on a click
// outside), a tool window otherwise.
class PopoverWindow : public Window {
 public:
  // widgetFlags reads this, so showRelativeToRect sets it before it initialises the window.
  bool transient = false;
  WeakRef<Popover> popover;
  bool canBecomeKeyWindow() const override { return true; }
  bool canBecomeMainWindow() const override { return false; }

  // While a Qt popup is open, Qt gives it every press, outside ones included.
  void sendEvent(Event& event) override {
    const bool press = event.type() == EventType::LeftMouseDown || event.type() == EventType::RightMouseDown ||
                       event.type() == EventType::OtherMouseDown;
    const Point p = event.locationInWindow();
    const Size size = frame().size;
    // Zero is inside and the far edge is outside: in a window 200 wide, x = 199 passes and x = 200
    // closes. The press is used up either way, even when the delegate refuses to close.
    if (transient && press && (p.x < 0 || p.y < 0 || p.x >= size.width || p.y >= size.height)) {
      if (Ref<Popover> owner = popover.lock()) owner->performClose();
      return;
    }
    Window::sendEvent(event);
  }

 protected:
  unsigned widgetFlags() const override {
    return unsigned(Qt::FramelessWindowHint) | (transient ? unsigned(Qt::Popup) : unsigned(Qt::Tool));
  }
};

// Draws the bubble and its arrow, which points at the anchor from `edge`'s side.
class PopoverFrameView : public View {
 public:
  RectEdge edge = RectEdge::MaxY;
  WeakRef<Popover> popover;
  bool acceptsFirstResponder() const override { return true; }

  void keyDown(Event& event) override {
    // Goes through performClose, so the delegate may refuse. The key arrives here because
    // showRelativeToRect makes this view the first responder.
    if (event.characters() == QString(QChar(0x1B))) {
      if (Ref<Popover> p = popover.lock()) p->performClose();
      return;
    }
    View::keyDown(event);
  }

  void drawRect(const Rect&) override {
    GraphicsContext* g = GraphicsContext::current();
    if (!g) return;
    const double a = Popover::ArrowLength;
    const Rect b = bounds();
    Rect body = b;
    Point tip, left, right;
    const double midX = b.origin.x + b.size.width / 2, midY = b.origin.y + b.size.height / 2;
    switch (edge) {  // the bubble sits on `edge` of the anchor: the arrow is on the opposite side
      case RectEdge::MaxY:
        // y grows upward, so a bubble above its anchor has the arrow at the bottom. If ArrowLength
        // were 10, bounds of 200 by 110 would give a body from y = 10 to 110, the tip at (100, 0)
        // and the arrow's base from x = 90 to 110.
        body = makeRect(b.origin.x, b.origin.y + a, b.size.width, b.size.height - a);
        tip = makePoint(midX, b.origin.y), left = makePoint(midX - a, b.origin.y + a), right = makePoint(midX + a, b.origin.y + a);
        break;
      case RectEdge::MinY:
        body = makeRect(b.origin.x, b.origin.y, b.size.width, b.size.height - a);
        tip = makePoint(midX, RectGetMaxY(b)), left = makePoint(midX - a, RectGetMaxY(b) - a), right = makePoint(midX + a, RectGetMaxY(b) - a);
        break;
      case RectEdge::MaxX:
        body = makeRect(b.origin.x + a, b.origin.y, b.size.width - a, b.size.height);
        tip = makePoint(b.origin.x, midY), left = makePoint(b.origin.x + a, midY - a), right = makePoint(b.origin.x + a, midY + a);
        break;
      case RectEdge::MinX:
        body = makeRect(b.origin.x, b.origin.y, b.size.width - a, b.size.height);
        tip = makePoint(RectGetMaxX(b), midY), left = makePoint(RectGetMaxX(b) - a, midY - a), right = makePoint(RectGetMaxX(b) - a, midY + a);
        break;
    }
    g->setRGBFillColor(0.96, 0.96, 0.96, 1);
    g->setRGBStrokeColor(0.6, 0.6, 0.6, 1);
    g->setLineWidth(1);
    const double r = 6;
    // Half a unit inward, so the line of width 1 stays within the bounds: on a body from 0 to 100
    // it runs at 0.5 and 99.5 and covers 0 to 1 and 99 to 100.
    const double x0 = body.origin.x + 0.5, y0 = body.origin.y + 0.5, x1 = RectGetMaxX(body) - 0.5, y1 = RectGetMaxY(body) - 0.5;
    for (int pass = 0; pass < 2; ++pass) {
      g->beginPath();
      g->moveToPoint(makePoint(x0 + r, y0));
      g->addArcToPoint(makePoint(x1, y0), makePoint(x1, y1), r);
      g->addArcToPoint(makePoint(x1, y1), makePoint(x0, y1), r);
      g->addArcToPoint(makePoint(x0, y1), makePoint(x0, y0), r);
      g->addArcToPoint(makePoint(x0, y0), makePoint(x1, y0), r);
      g->closePath();
      g->moveToPoint(left);
      g->addLineToPoint(tip);
      g->addLineToPoint(right);
      g->closePath();
      if (pass == 0) g->fillPath();
      else g->strokePath();
    }
  }
};

// Centres the frame on the anchor along one axis and makes it touch the anchor on the other. An
// anchor at (100, 100) of 40 by 20 and a size of 200 by 110 give the origin (20, 120) for MaxY and
// (20, -10) for MinY.
Rect placeAt(const Rect& anchor, Size size, RectEdge edge) {
  const double w = size.width, h = size.height;
  const double midX = anchor.origin.x + anchor.size.width / 2, midY = anchor.origin.y + anchor.size.height / 2;
  switch (edge) {
    case RectEdge::MaxY: return makeRect(midX - w / 2, RectGetMaxY(anchor), w, h);
    case RectEdge::MinY: return makeRect(midX - w / 2, anchor.origin.y - h, w, h);
    case RectEdge::MaxX: return makeRect(RectGetMaxX(anchor), midY - h / 2, w, h);
    case RectEdge::MinX: return makeRect(anchor.origin.x - w, midY - h / 2, w, h);
  }
  return {};
}

RectEdge opposite(RectEdge edge) {
  switch (edge) {
    case RectEdge::MaxY: return RectEdge::MinY;
    case RectEdge::MinY: return RectEdge::MaxY;
    case RectEdge::MaxX: return RectEdge::MinX;
    case RectEdge::MinX: return RectEdge::MaxX;
  }
  return edge;
}

bool inside(const Rect& r, const Rect& screen, RectEdge edge) {
  // Only the axis the edge moves along decides the flip.
  if (edge == RectEdge::MaxY || edge == RectEdge::MinY)
    return r.origin.y >= screen.origin.y && RectGetMaxY(r) <= RectGetMaxY(screen);
  return r.origin.x >= screen.origin.x && RectGetMaxX(r) <= RectGetMaxX(screen);
}

}  // namespace

Popover::~Popover() {
  // The observers go first, so closing the window here does not lead back into windowClosed on an
  // object being destroyed. The delegate is not told of this close.
  if (m_windowObserver) NotificationCenter::defaultCenter().removeObserver(m_windowObserver.get());
  if (m_parentObserver) NotificationCenter::defaultCenter().removeObserver(m_parentObserver.get());
  if (m_window && !m_window->isClosed()) m_window->close();
}

void Popover::setContentViewController(ViewController* controller) { m_controller = Ref<ViewController>(controller); }

Size Popover::contentSize() const {
  // A set size counts only when both sides are positive; otherwise the size comes from the
  // controller's view.
  if (m_contentSize.width > 0 && m_contentSize.height > 0) return m_contentSize;
  if (m_controller) return m_controller->view()->frame().size;
  return makeSize(0, 0);
}

Rect Popover::placement(const Rect& anchor, Size size, RectEdge edge, const Rect& screen, RectEdge* used) {
  const bool vertical = edge == RectEdge::MaxY || edge == RectEdge::MinY;
  const Size total = vertical ? makeSize(size.width, size.height + ArrowLength) : makeSize(size.width + ArrowLength, size.height);
  Rect r = placeAt(anchor, total, edge);
  // On a screen 800 high, a frame 110 high above an anchor from 750 to 770 would reach 880. Below
  // the anchor it spans 640 to 750, so the edge becomes MinY. When neither side fits, the
  // preferred edge stays.
  if (!inside(r, screen, edge)) {
    const Rect flipped = placeAt(anchor, total, opposite(edge));
    if (inside(flipped, screen, opposite(edge))) {
      r = flipped;
      edge = opposite(edge);
    }
  }
  // Slide along the other axis to stay on the screen.
  if (vertical) r.origin.x = std::clamp(r.origin.x, screen.origin.x, std::max(screen.origin.x, RectGetMaxX(screen) - r.size.width));
  else r.origin.y = std::clamp(r.origin.y, screen.origin.y, std::max(screen.origin.y, RectGetMaxY(screen) - r.size.height));
  if (used) *used = edge;
  return r;
}

// Null before the first show. After a close it still gives the closed window, until the next show
// replaces it.
Window* Popover::popoverWindow() const { return m_window.get(); }

void Popover::showRelativeToRect(const Rect& rect, View* view, RectEdge preferredEdge) {
  if (!view || !m_controller) return;
  Rect inWindow;
  Window* parent = view->windowShowingRect(rect, &inWindow);
  if (!parent) return;
  // One popover has one window: a second show closes the first without asking popoverShouldClose.
  if (m_shown) close(ModalResponseCancel);
  Ref<Popover> hold(this);
  // Told before contentSize is read, so the delegate can still change the size for this show.
  if (Ref<Object> d(delegate()); auto* pd = dynamic_cast<PopoverDelegate*>(d.get())) pd->popoverWillShow(*this);

  const Rect anchor = parent->convertRectToScreen(inWindow);
  Ref<Screen> screen = parent->screen();
  // Without a screen, this huge area keeps ordinary anchors from being flipped or moved.
  const Rect visible = screen ? screen->visibleFrame() : makeRect(-1e6, -1e6, 2e6, 2e6);
  const Size size = contentSize();
  // The content gets a border on each side here, and placement adds the arrow's length along the
  // edge's axis. m_edge receives the side really used, which the frame view and the content offset
  // below rely on.
  const Rect frame = placement(anchor, makeSize(size.width + 2 * Border, size.height + 2 * Border), preferredEdge, visible, &m_edge);

  auto window = make<PopoverWindow>();
  window->transient = m_behavior != PopoverBehavior::ApplicationDefined;
  window->popover = WeakRef<Popover>(this);
  window->initWithContentRect(frame, WindowStyleBorderless);
  auto content = make<PopoverFrameView>();
  content->edge = m_edge;
  content->popover = WeakRef<Popover>(this);
  content->initWithFrame(makeRect(0, 0, frame.size.width, frame.size.height));
  View* inner = m_controller->view();
  const double a = ArrowLength;
  // Only an arrow at the left or the bottom pushes the content away from the origin. For MinX and
  // MinY the arrow takes up the far end, so the border alone is enough.
  const double dx = m_edge == RectEdge::MaxX ? a : 0, dy = m_edge == RectEdge::MaxY ? a : 0;
  inner->setFrame(makeRect(Border + dx, Border + dy, size.width, size.height));
  content->addSubview(inner);
  window->setContentView(content.get());
  window->setOpaque(false);
  m_window = window;
  m_parent = WeakRef<Window>(parent);
  // The code that stands if the window closes without a call to close.
  m_closeCode = ModalResponseCancel;
  m_shown = true;

  // The observers hold the popover weakly, so waiting for a notification does not keep it alive.
  WeakRef<Popover> weak(this);
  m_windowObserver = NotificationCenter::defaultCenter().addObserverForName(
      WindowWillCloseNotification, window.get(), [weak](const Notification&) {
        if (Ref<Popover> p = weak.lock()) p->windowClosed();
      });
  m_parentObserver = NotificationCenter::defaultCenter().addObserverForName(
      WindowWillCloseNotification, parent, [weak](const Notification&) {
        if (Ref<Popover> p = weak.lock()) p->close(ModalResponseCancel);
      });
  m_controller->viewWillAppear();
  window->makeKeyAndOrderFront();
  window->makeFirstResponder(content.get());
  m_controller->viewDidAppear();
}

void Popover::close(ModalResponse code) {
  if (!m_shown || !m_window) return;
  // Stored before the window closes, because windowClosed reads it during that call. The local
  // reference keeps the window alive until its close returns, even if the delegate shows the
  // popover again and m_window is replaced.
  m_closeCode = code;
  Ref<Window> window = m_window;
  window->close();  // posts the will-close notification: windowClosed
}

void Popover::performClose(Object*) {
  if (!m_shown) return;
  Ref<Object> d(delegate());
  // A delegate that is missing or is not a PopoverDelegate cannot object. Direct calls to close,
  // such as the one made when the parent window closes, skip this question.
  if (auto* pd = dynamic_cast<PopoverDelegate*>(d.get()); pd && !pd->popoverShouldClose(*this)) return;
  close(ModalResponseCancel);
}

void Popover::windowClosed() {
  if (!m_shown) return;
  Ref<Popover> hold(this);
  // Cleared before any outside code runs, so a close requested by the controller or the delegate
  // from here on finds nothing to do.
  m_shown = false;
  NotificationCenter::defaultCenter().removeObserver(m_windowObserver.get());
  NotificationCenter::defaultCenter().removeObserver(m_parentObserver.get());
  m_windowObserver = nullptr;
  m_parentObserver = nullptr;
  if (m_controller) {
    m_controller->viewWillDisappear();
    // Takes the view out of the old bubble so that the next show can put it in a new one. The
    // check avoids loading a view just to remove it.
    if (m_controller->isViewLoaded()) m_controller->view()->removeFromSuperview();
    m_controller->viewDidDisappear();
  }
  const ModalResponse code = m_closeCode;
  // The parent comes forward only after a code other than cancel. A dismissal by an outside press
  // leaves the window order alone, and so does the parent's own closing.
  if (Ref<Window> parent = m_parent.lock(); parent && !parent->isClosed() && code != ModalResponseCancel)
    parent->makeKeyAndOrderFront();
  // Last, when the observers are gone and m_shown is false, so the delegate may show the popover
  // again from this call. The code was copied above because such a show resets m_closeCode.
  if (Ref<Object> d(delegate()); auto* pd = dynamic_cast<PopoverDelegate*>(d.get())) pd->popoverDidClose(*this, code);
}

}  // namespace vg
