/*
 * Sends pointer and key events to the X server over a connection of its own, so they reach the
 * program under test through its ordinary event handling. Each sending call queues XTest requests
 * and then flushes them, since Xlib could otherwise leave them in its buffer. type() breaks text
 * into typeKey() calls. ok() has to be true before events are sent; of the sending methods, only
 * releaseAll() checks the connection itself.
 */
#include "Support/XTestInput.h"

#include <QTest>
// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace vg::test {

XTestInput::XTestInput() : m_display(XOpenDisplay(nullptr)) {}

XTestInput::~XTestInput() {
  if (m_display) XCloseDisplay(m_display);
}

bool XTestInput::ok() const {
  int event, error, major, minor;
  return m_display && XTestQueryExtension(m_display, &event, &error, &major, &minor);
}

// Screen -1 means the screen the pointer is on, and the last 0 asks for no delay.
void XTestInput::move(QPoint global) {
  XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), 0);
  XFlush(m_display);
}

void XTestInput::button(bool down) {
  XTestFakeButtonEvent(m_display, 1, down ? True : False, 0);
  XFlush(m_display);
}

void XTestInput::click(QPoint global) {
  XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), 0);
  XTestFakeButtonEvent(m_display, 1, True, 0);
  XTestFakeButtonEvent(m_display, 1, False, 0);
  XFlush(m_display);
}

void XTestInput::rightClick(QPoint global) {
  XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), 0);
  XTestFakeButtonEvent(m_display, 3, True, 0);
  XTestFakeButtonEvent(m_display, 3, False, 0);
  XFlush(m_display);
}

void XTestInput::key(unsigned long keysym, bool down) {
  XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), down ? True : False, 0);
  XFlush(m_display);
}

void XTestInput::typeKey(unsigned long keysym, const std::vector<unsigned long>& modifiers) {
  for (unsigned long m : modifiers) XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, m), True, 0);
  XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), True, 0);
  XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), False, 0);
  // Modifiers come up in reverse order: Control, Shift, S is let go as S, Shift, Control.
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, *it), False, 0);
  XFlush(m_display);
}

void XTestInput::type(const QString& text) {
  for (QChar c : text) {
    KeySym sym = NoSymbol;
    bool shift = false;
    if (c == u'\n') sym = XK_Return;
    else if (c == u' ') sym = XK_space;
    else if (c == u':') sym = XK_semicolon, shift = true;
    else if (c == u'.') sym = XK_period;
    else if (c.isDigit()) sym = XK_0 + (c.unicode() - u'0');
    else if (c.isLetter() && c.toLower() >= u'a' && c.toLower() <= u'z')
      sym = XK_a + (c.toLower().unicode() - u'a'), shift = c.isUpper();
    // Characters given no keysym above, such as '-' or 'é', are dropped.
    if (sym == NoSymbol) continue;
    // 'Q' goes out as XK_q with Shift held, and ':' as the semicolon key with Shift, as on a US
    // layout.
    if (shift) typeKey(sym, {XK_Shift_L});
    else typeKey(sym);
    // qWait runs the event loop, so a program in this same process can handle each key before the
    // next.
    QTest::qWait(8);
  }
}

void XTestInput::releaseAll() {
  if (!m_display) return;
  XTestFakeButtonEvent(m_display, 1, False, 0);
  for (KeySym m : {XK_Shift_L, XK_Control_L, XK_Alt_L})
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, m), False, 0);
  XFlush(m_display);
}

}  // namespace vg::test
