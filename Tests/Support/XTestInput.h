// Pointer and key events sent from a second connection to the X server (XTest), as
// another program or the user's hands would send them. Kept free of Xlib's headers, whose
// macros (None, Above, Below...) break Qt's.
#pragma once
#include <QPoint>
#include <QString>
#include <vector>

struct _XDisplay;

namespace vg::test {

class XTestInput {
 public:
  XTestInput();
  ~XTestInput();
  XTestInput(const XTestInput&) = delete;
  XTestInput& operator=(const XTestInput&) = delete;

  // Whether the server is reachable and has the XTest extension.
  bool ok() const;
  _XDisplay* display() const { return m_display; }

  void move(QPoint global);
  void button(bool down);
  void click(QPoint global);
  // A click of the right (third) button.
  void rightClick(QPoint global);
  // A key by its keysym (X11/keysym.h), pressed or let go.
  void key(unsigned long keysym, bool down);
  // Presses and lets go of the key with the modifiers held.
  void typeKey(unsigned long keysym, const std::vector<unsigned long>& modifiers = {});
  // Letters, digits, blanks, ':', '.' and line ends, as key presses 8 ms apart.
  void type(const QString& text);
  // Lets go of the button and the usual modifiers, so a failed test leaves none held.
  void releaseAll();

 private:
  _XDisplay* m_display;
};

}  // namespace vg::test
