/*
 * Translates the first character of a key equivalent and its modifier mask into one QKeySequence;
 * further characters are ignored, and an empty key gives an empty sequence.
 */
#include "Platform/UI/Menus/KeyEquivalent.h"

#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/FunctionKeys.h"

namespace vg {

QKeySequence keySequenceForKeyEquivalent(const QString& key, uint64_t mask) {
  if (key.isEmpty()) return {};
  int code = 0;
  const QChar c = key.at(0);
  switch (c.unicode()) {
    case '\r': code = Qt::Key_Return; break;
    case 0x1B: code = Qt::Key_Escape; break;
    case 0x7F: code = Qt::Key_Backspace; break;
    case '\t': code = Qt::Key_Tab; break;
    case UpArrowFunctionKey: code = Qt::Key_Up; break;
    case DownArrowFunctionKey: code = Qt::Key_Down; break;
    case LeftArrowFunctionKey: code = Qt::Key_Left; break;
    case RightArrowFunctionKey: code = Qt::Key_Right; break;
    case DeleteFunctionKey: code = Qt::Key_Delete; break;
    // Other characters are parsed by Qt as key names, in upper case.
    default: code = QKeySequence(QString(c.toUpper()))[0].key(); break;
  }
  int modifiers = 0;
  if (mask & ModifierCommand) modifiers |= Qt::ControlModifier;
  if (mask & ModifierOption) modifiers |= Qt::AltModifier;
  if (mask & ModifierControl) modifiers |= Qt::MetaModifier;
  // An upper-case letter implies Shift: "S" with ModifierCommand gives Ctrl+Shift+S, "s" gives
  // Ctrl+S.
  if ((mask & ModifierShift) || (c.isLetter() && c.isUpper())) modifiers |= Qt::ShiftModifier;
  return QKeySequence(code | modifiers);
}

}  // namespace vg
