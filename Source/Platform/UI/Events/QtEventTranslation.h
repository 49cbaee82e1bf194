// Qt's input events as our Events: modifier bits (Ctrl -> Command, Alt -> Option,
// Meta -> Control), window locations with y up, click counts, key codes and the
// platform's characters for the special keys.
#pragma once
#include <QtCore/qnamespace.h>

#include "Platform/UI/Events/Event.h"

class QEvent;

namespace vg {

uint64_t modifierFlagsFromQt(Qt::KeyboardModifiers modifiers);
// The platform's virtual key code of a Qt key (-1 when unknown) and its characters.
int keyCodeFromQtKey(int key);
QString charactersForQtKey(int key, const QString& text);
// What a key equivalent is matched on: the key without Control or Option, Shift
// kept (a letter upper case with Shift).
QString charactersIgnoringModifiersForQtKey(int key, const QString& characters, uint64_t flags);
// Whether the event is input that a loop takes (mouse, wheel, keys, gestures).
bool isQtInputEvent(const QEvent* event);
// The event in a window whose base coordinates are `windowHeight` high, from
// coordinates local to the window's top-left corner; none for events we do not map
// (a double-click repeat of a press, a key release of a modifier...).
Ref<Event> eventFromQt(QEvent* event, Window* window, double windowHeight);

}  // namespace vg
