/*
 * Connects Qt's drag and drop with views. A process-wide table holds the types registered views
 * take, and an event filter on a window's widget hit tests drag events, walks up from the view hit
 * to a destination that takes an offered type, and translates between Qt's actions and drag
 * operations. beginDrag covers the sending side: it makes sure the registered views' windows have
 * their filter, then records the source in a shared weak reference while QDrag runs, so
 * destinations in this program can ask for it.
 */
#include "Platform/UI/Pasteboard/DragAndDrop.h"

#include <QBuffer>
#include <QDrag>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <QDropEvent>
#include <QPixmap>
#include <QPointer>
#include <unordered_map>

#include "Platform/UI/Images/ImageConversion.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

namespace {

// The weak reference keeps the table from holding views alive and tells whether the raw pointer
// used as key still stands for a living view.
struct Registration {
  WeakRef<View> view;
  QStringList types;
};

std::unordered_map<const View*, Registration>& registrations() {
  static std::unordered_map<const View*, Registration> table;
  return table;
}

WeakRef<View>& dragSource() {
  static WeakRef<View> source;
  return source;
}

// Qt has no generic action, so a move stands for both Move and Generic: copy and move together
// give 1 + 16 + 4 = 21.
unsigned operationsFromQt(Qt::DropActions actions) {
  unsigned ops = DragOperationNone;
  if (actions & Qt::CopyAction) ops |= DragOperationCopy;
  if (actions & Qt::MoveAction) ops |= DragOperationMove | DragOperationGeneric;
  if (actions & Qt::LinkAction) ops |= DragOperationLink;
  return ops;
}

// Qt wants a single action, so copy wins over move and move over link: 21 gives CopyAction.
Qt::DropAction actionFromOperation(unsigned op) {
  if (op & DragOperationCopy) return Qt::CopyAction;
  if (op & (DragOperationMove | DragOperationGeneric)) return Qt::MoveAction;
  if (op & DragOperationLink) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

// Keeps all the operations Qt knows. Delete has no counterpart here and adds nothing.
Qt::DropActions actionsFromOperations(unsigned ops) {
  Qt::DropActions actions;
  if (ops & DragOperationCopy) actions |= Qt::CopyAction;
  if (ops & (DragOperationMove | DragOperationGeneric)) actions |= Qt::MoveAction;
  if (ops & DragOperationLink) actions |= Qt::LinkAction;
  return actions;
}

// Describes one Qt drop event. Its pasteboard may point at the event's MIME data, so a destination
// must not keep it after the call.
class QtDraggingInfo : public DraggingInfo {
 public:
  // Qt measures y down from the top and views measure it up: in a widget 600 high, y 150 becomes
  // 450.
  QtDraggingInfo(const QDropEvent& event, Window& window)
      : m_pasteboard(Pasteboard::withMimeData(event.mimeData())),
        m_location(makePoint(event.position().x(), window.widget()->height() - event.position().y())),
        m_operations(operationsFromQt(event.possibleActions())) {}
  Pasteboard& draggingPasteboard() override { return *m_pasteboard; }
  Point draggingLocation() const override { return m_location; }
  unsigned draggingSourceOperationMask() const override { return m_operations; }
  View* draggingSource() const override { return dragSource().lock().get(); }

 private:
  Ref<Pasteboard> m_pasteboard;
  Point m_location;
  unsigned m_operations;
};

// Takes a window's drops and hands them to the registered views.
class DropRouter : public QObject {
 public:
  // The widget is the router's QObject parent and deletes it. The window is held weakly, so the
  // router doesn't extend its life.
  explicit DropRouter(Window* window) : QObject(window->widget()), m_window(window) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: return dragMoved(static_cast<QDragMoveEvent*>(event));
      case QEvent::DragLeave: exitCurrent(); return true;
      case QEvent::Drop: return dropped(static_cast<QDropEvent*>(event));
      default: return false;
    }
  }

 private:
  // The nearest registered view under the point that takes one of the offered types.
  std::pair<View*, DraggingDestination*> destinationAt(Point location, Pasteboard& pasteboard) {
    Ref<Window> window = m_window.lock();
    if (!window || !window->contentView()) return {};
    View* hit = window->contentView()->hitTest(location);
    // A view that isn't registered, isn't a DraggingDestination or takes none of the types passes
    // the drag on to its superview.
    for (View* v = hit; v; v = v->superview()) {
      auto found = registrations().find(v);
      if (found == registrations().end()) continue;
      auto* destination = dynamic_cast<DraggingDestination*>(v);
      if (destination && !pasteboard.availableTypeFromArray(found->second.types).isEmpty()) return {v, destination};
    }
    return {};
  }

  void exitCurrent() {
    // The strong reference keeps the view alive through the call, and m_current is cleared first
    // so the view can't be told twice. With no current view nothing happens.
    Ref<View> current = m_current.lock();
    m_current = WeakRef<View>();
    if (auto* destination = dynamic_cast<DraggingDestination*>(current.get())) destination->draggingExited(nullptr);
  }

  bool dragMoved(QDragMoveEvent* event) {
    Ref<Window> window = m_window.lock();
    if (!window) return false;
    QtDraggingInfo info(*event, *window);
    auto [view, destination] = destinationAt(info.draggingLocation(), info.draggingPasteboard());
    // A new destination, or none, ends the old one's turn before the new one hears of the drag.
    if (view != m_current.lock().get()) {
      exitCurrent();
      m_current = WeakRef<View>(view);
      m_entered = true;
    }
    unsigned op = DragOperationNone;
    // The first event over a destination asks draggingEntered, the following ones draggingUpdated.
    if (destination) op = m_entered ? destination->draggingEntered(info) : destination->draggingUpdated(info);
    m_entered = false;
    // A destination may answer with more than the source allows: DragOperationEvery against a
    // copy-only source leaves 1, a copy. If nothing is left, the move is refused.
    op &= info.draggingSourceOperationMask();
    if (op == DragOperationNone) {
      event->ignore();
    } else {
      event->setDropAction(actionFromOperation(op));
      event->accept();
    }
    // Keep receiving moves even while refusing, so a later view can take the drop.
    if (event->type() == QEvent::DragEnter) event->accept();
    return true;
  }

  bool dropped(QDropEvent* event) {
    Ref<Window> window = m_window.lock();
    Ref<View> current = m_current.lock();
    // The drop ends this drag, so the next one starts without a current view.
    m_current = WeakRef<View>();
    if (!window) return false;
    QtDraggingInfo info(*event, *window);
    auto [view, destination] = destinationAt(info.draggingLocation(), info.draggingPasteboard());
    // The destination may remove its own view while it takes the drop; this keeps it alive for the
    // calls that follow.
    Ref<View> hold(view);
    // The drop can land on another view than the last move did, and the old one still has to hear
    // that the drag left it.
    if (current && current.get() != view)
      if (auto* old = dynamic_cast<DraggingDestination*>(current.get())) old->draggingExited(&info);
    // The data is handed over only if the destination agreed to prepare. Refusing at either step
    // leads to draggingExited instead of concludeDragOperation; draggingEnded follows both ways.
    const bool done = destination && destination->prepareForDragOperation(info) && destination->performDragOperation(info);
    if (done) {
      destination->concludeDragOperation(&info);
      event->acceptProposedAction();
    } else {
      if (destination) destination->draggingExited(&info);
      event->setDropAction(Qt::IgnoreAction);
      event->ignore();
    }
    if (destination) destination->draggingEnded(&info);
    return true;
  }

  WeakRef<Window> m_window;
  // The view last told of the drag, held weakly because it may go away in the middle of one.
  WeakRef<View> m_current;
  // True from the change of destination until that destination has had its first call.
  bool m_entered = false;
};

void ensureRouter(Window* window) {
  QWidget* widget = window ? window->widget() : nullptr;
  // The property marks widgets that already have a router; a second one would deliver events
  // twice.
  if (!widget || widget->property("vgDropRouter").toBool()) return;
  widget->setProperty("vgDropRouter", true);
  widget->setAcceptDrops(true);
  widget->installEventFilter(new DropRouter(window));
}

}  // namespace

void registerForDraggedTypes(View* view, const QStringList& types) {
  if (!view) return;
  if (types.isEmpty()) {
    registrations().erase(view);
    return;
  }
  // Entries of views that have gone are dropped as new ones come.
  std::erase_if(registrations(), [](const auto& entry) { return !entry.second.view.lock(); });
  registrations()[view] = Registration{WeakRef<View>(view), types};
  // A view that isn't in a window yet gets no router here; beginDrag tries again for the
  // registered views.
  ensureRouter(view->window());
}

QStringList registeredDraggedTypes(const View* view) {
  auto found = registrations().find(view);
  // An entry whose view is gone may share its address with a newer view, so its types don't count.
  return found == registrations().end() || !found->second.view.lock() ? QStringList() : found->second.types;
}

View* currentDragSource() { return dragSource().lock().get(); }

Ref<RasterImage> dragImageForView(View* view, const Rect& rect, double alpha) {
  QWidget* widget = view ? view->widget() : nullptr;
  // Written as !(x > 0) so that NaN is turned away along with zero and negative sizes.
  if (!widget || !(rect.size.width > 0) || !(rect.size.height > 0)) return nullptr;
  // The rect in the widget's pixels (y down).
  const Rect inWindow = RectApplyAffineTransform(rect, view->transformToWindowPixels());
  const Point origin = view->widgetRectInWindow().origin;
  // Rounded outward to whole pixels, then cut to the widget: an extent from 10.4 to 20.2 becomes
  // 10 to 21.
  const QRect area = QRectF(inWindow.origin.x - origin.x, inWindow.origin.y - origin.y, inWindow.size.width,
                            inWindow.size.height)
                         .toAlignedRect()
                         .intersected(widget->rect());
  if (area.isEmpty()) return nullptr;
  const QImage grabbed = widget->grab(area).toImage();
  QImage picture(grabbed.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    // The block ends the painter before the picture is saved.
    QPainter painter(&picture);
    // An alpha that isn't finite counts as opaque, and 1.5 is cut to 1.
    painter.setOpacity(std::clamp(std::isfinite(alpha) ? alpha : 1.0, 0.0, 1.0));
    painter.drawImage(0, 0, grabbed);
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) return nullptr;
  Ref<RasterImage> image = RasterImage::createWithData(png);
  if (image) image->setSize(makeSize(area.width(), area.height()));
  return image;
}

unsigned beginDrag(View* source, Pasteboard* pasteboard, RasterImage* image, unsigned allowedOperations,
                   std::optional<Point> hotSpot) {
  if (!source || !pasteboard || !source->widget() || EventSource::shared().isTracking()) return DragOperationNone;
  // Destinations in the source's window must be routed even if none registered after it showed.
  for (auto& [view, registration] : registrations())
    if (Ref<View> v = registration.view.lock()) ensureRouter(v->window());
  // Qt deletes the QDrag after the drag and the QDrag owns its MIME data, so neither is deleted
  // here.
  auto* drag = new QDrag(source->widget());
  drag->setMimeData(pasteboard->makeMimeData());
  if (image) {
    const QSize size(int(image->size().width), int(image->size().height));
    drag->setPixmap(iconFromImage(image).pixmap(size));
    // An image 65 by 40 gets its centre at 32.5, 20, which rounds to 33, 20.
    const Point spot = hotSpot.value_or(makePoint(size.width() / 2.0, size.height() / 2.0));
    drag->setHotSpot(QPoint(int(std::lround(spot.x)), int(std::lround(spot.y))));
  }
  // Set before exec(), which returns only when the drag has ended, because destinations ask for
  // the source in between.
  dragSource() = WeakRef<View>(source);
  const Qt::DropAction done = drag->exec(actionsFromOperations(allowedOperations));
  dragSource() = WeakRef<View>();
  // A finished move comes back as Move and Generic; the mask leaves what the caller allowed, so 20
  // & 16 gives 16. A refused drag gives 0.
  return operationsFromQt(done) & allowedOperations;
}

}  // namespace vg
