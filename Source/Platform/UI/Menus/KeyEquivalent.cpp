#include "Platform/UI/Menus/KeyEquivalent.h"

#include "Platform/UI/Events/Event.h"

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
    case 0xF700: code = Qt::Key_Up; break;
    case 0xF701: code = Qt::Key_Down; break;
    case 0xF702: code = Qt::Key_Left; break;
    case 0xF703: code = Qt::Key_Right; break;
    case 0xF728: code = Qt::Key_Delete; break;
    default: code = QKeySequence(QString(c.toUpper()))[0].key(); break;
  }
  int modifiers = 0;
  if (mask & ModifierCommand) modifiers |= Qt::ControlModifier;
  if (mask & ModifierOption) modifiers |= Qt::AltModifier;
  if (mask & ModifierControl) modifiers |= Qt::MetaModifier;
  if ((mask & ModifierShift) || (c.isLetter() && c.isUpper())) modifiers |= Qt::ShiftModifier;
  return QKeySequence(code | modifiers);
}

}  // namespace vg
