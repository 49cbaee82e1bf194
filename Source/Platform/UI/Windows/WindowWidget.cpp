#include "Platform/UI/Windows/WindowWidget.h"

#include <QCloseEvent>
#include <QImage>
#include <QRegion>
#include <vector>
#include <QInputEvent>
#include <QInputMethodEvent>
#include <QWindow>

#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Events/QtEventTranslation.h"
#include "Platform/UI/Events/TextInputClient.h"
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

void WindowWidget::setShapedByContent(bool shaped) {
  if (shaped == m_shapedByContent) return;
  m_shapedByContent = shaped;
  if (shaped) updateShape();
  else clearMask();
}

void WindowWidget::updateShape() {
  m_reshapePending = false;
  if (!m_shapedByContent || m_shaping || width() <= 0 || height() <= 0) return;
  // A child that repaints may change the shape (a slider's knob moves).
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  QImage drawn(size(), QImage::Format_ARGB32_Premultiplied);
  drawn.fill(Qt::transparent);
  m_shaping = true;
  // The mask in force would clip what is drawn to the last shape.
  render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
  m_shaping = false;
  // Each row's runs of drawn pixels, top to bottom and left to right, as the region wants.
  std::vector<QRect> runs;
  for (int y = 0; y < drawn.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
    for (int x = 0; x < drawn.width();) {
      if (qAlpha(row[x]) == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < drawn.width() && qAlpha(row[x]) != 0) ++x;
      runs.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion shape;
  if (!runs.empty()) shape.setRects(runs.data(), int(runs.size()));
  // A window that draws nothing keeps a pixel: an empty mask would show it whole.
  setMask(shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape);
}

bool WindowWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && m_shapedByContent && !m_shaping && !m_reshapePending) {
    m_reshapePending = true;
    QMetaObject::invokeMethod(this, &WindowWidget::updateShape, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

bool WindowWidget::event(QEvent* event) {
  // The show event comes before the window maps: the shape is there from the first frame.
  if (event->type() == QEvent::Show) updateShape();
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
  if (isVisible()) updateShape();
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
