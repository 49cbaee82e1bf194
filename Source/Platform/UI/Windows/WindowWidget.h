// The top-level widget of a Window: it turns Qt's input into Events for the window
// (views are transparent to the mouse, so the window routes by hit testing), and
// reports resizes, moves, activation and close requests.
#pragma once
#include <QWidget>

namespace vg {

class Window;

class WindowWidget : public QWidget {
 public:
  WindowWidget(Window* window, Qt::WindowFlags flags);
  ~WindowWidget() override;
  Window* ownerWindow() const { return m_window; }
  void detachWindow() { m_window = nullptr; }
  void attachWindow(Window* window) { m_window = window; }
  // Closes without asking the window again.
  void closeFromWindow();

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // Input methods talk to the first responder when it is a text input client.
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  void deliver(QEvent* event);
  Window* m_window;
  bool m_closingFromWindow = false;
  // The time stamp of the last press delivered: a double click that stands in for a press
  // not delivered is that press.
  unsigned long m_lastPressStamp = 0;
};

}  // namespace vg
