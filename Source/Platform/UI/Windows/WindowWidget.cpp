#include "Platform/UI/Windows/WindowWidget.h"

#include <QCloseEvent>
#include <QInputEvent>
#include <QInputMethodEvent>
#include <QWindow>

#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Events/QtEventTranslation.h"
#include "Platform/UI/Text/TextInputClient.h"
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
    if (event->type() == QEvent::MouseButtonDblClick) {
      // Widgets are given the second press of a double click as a double click instead; the
      // press is counted as a press. A double click after its own press adds nothing.
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->timestamp() == m_lastPressStamp) return true;
      QMouseEvent press(QEvent::MouseButtonPress, mouse->position(), mouse->scenePosition(), mouse->globalPosition(),
                        mouse->button(), mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
      press.setTimestamp(mouse->timestamp());
      return WindowWidget::event(&press);
    }
    if (event->type() == QEvent::MouseButtonPress) m_lastPressStamp = static_cast<QInputEvent*>(event)->timestamp();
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

namespace {

TextInputClient* inputClientOf(Window* window) {
  if (!window) return nullptr;
  auto* client = dynamic_cast<TextInputClient*>(window->firstResponder());
  return client && client->acceptsInputMethod() ? client : nullptr;
}

}  // namespace

void WindowWidget::inputMethodEvent(QInputMethodEvent* event) {
  TextInputClient* client = inputClientOf(m_window);
  if (!client) {
    event->ignore();
    return;
  }
  Ref<Window> hold(m_window);
  // The commit first (it ends the composition), then the new composition, if any.
  if (!event->commitString().isEmpty()) client->insertCommittedText(event->commitString());
  qsizetype cursor = event->preeditString().size();
  for (const QInputMethodEvent::Attribute& attribute : event->attributes())
    if (attribute.type == QInputMethodEvent::Cursor) cursor = attribute.start;
  cursor = std::clamp<qsizetype>(cursor, 0, event->preeditString().size());
  client->setMarkedText(event->preeditString(), {size_t(cursor), 0});
  if (!hold->isClosed()) hold->update();
  event->accept();
}

QVariant WindowWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  TextInputClient* client = inputClientOf(m_window);
  if (!client) return query == Qt::ImEnabled ? QVariant(false) : QWidget::inputMethodQuery(query);
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle: {
      Rect r = client->inputMethodCursorRect();
      return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height);
    }
    case Qt::ImSurroundingText:
      return client->inputMethodSurroundingText();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
      return qlonglong(client->inputMethodCursorPosition());
    case Qt::ImHints:
      return int(Qt::ImhMultiLine);
    default:
      return QWidget::inputMethodQuery(query);
  }
}

}  // namespace vg
