#include "Platform/UI/Windows/WindowWidget.h"

#include <QCloseEvent>
#include <QInputEvent>
#include <QWindow>

#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Events/QtEventTranslation.h"
#include "Platform/UI/Windows/CursorRectTable.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

WindowWidget::WindowWidget(Window* window, Qt::WindowFlags flags) : QWidget(nullptr, flags), m_window(window) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
}

WindowWidget::~WindowWidget() = default;

void WindowWidget::closeFromWindow() {
  m_closingFromWindow = true;
  close();
  m_closingFromWindow = false;
}

bool WindowWidget::event(QEvent* event) {
  if (m_window && isQtInputEvent(event)) {
    if (event->type() == QEvent::MouseButtonDblClick) return true;  // counted at the press
    EventSource& source = EventSource::shared();
    const bool release = event->type() == QEvent::MouseButtonRelease;
    const unsigned long stamp = static_cast<QInputEvent*>(event)->timestamp();
    if (release && source.takeReleaseConsumedByLoop(stamp)) return true;
    if (source.isTracking() && windowHandle()) {
      // Input sent to the widget itself (not through its window) during a loop: the loop takes it.
      source.filterInput(windowHandle(), event);
      if (release) source.takeReleaseConsumedByLoop(stamp);
      return true;
    }
    deliver(event);
    return true;
  }
  return QWidget::event(event);
}

void WindowWidget::deliver(QEvent* event) {
  Ref<Window> window(m_window);
  Ref<Event> translated = eventFromQt(event, window.get(), height());
  if (translated) window->sendEvent(*translated);
  event->accept();
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_window) m_window->widgetResized();
}

void WindowWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (m_window) m_window->widgetMoved();
}

void WindowWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (m_window && event->type() == QEvent::ActivationChange) m_window->widgetActivated(isActiveWindow());
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  if (m_closingFromWindow || !m_window || m_window->widgetCloseRequested()) event->accept();
  else event->ignore();
}

void WindowWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (m_window) m_window->cursorRects().pointerLeft();
}

}  // namespace vg
