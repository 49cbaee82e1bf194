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
  // Cuts the window to the pixels its children draw (any that are not wholly clear),
  // again whenever it shows, changes size or a child repaints; off, the whole rectangle
  // shows.
  void setShapedByContent(bool shaped);
  bool isShapedByContent() const { return m_shapedByContent; }
  // Sets the mask from what the children draw now.
  void updateShape();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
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
  bool m_shapedByContent = false;
  bool m_shaping = false;        // while the children draw for the shape
  bool m_reshapePending = false;
  // The time stamp of the last press delivered: a double click that stands in for a press
  // not delivered is that press.
  unsigned long m_lastPressStamp = 0;
};

}  // namespace vg
