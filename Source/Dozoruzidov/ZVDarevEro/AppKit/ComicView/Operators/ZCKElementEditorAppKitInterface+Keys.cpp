// The editor's keys, modifier changes and gestures.
#include <cmath>

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperatorDecorations.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/FunctionKeys.h"
#include "Platform/UI/Sound/Sound.h"
#include "Platform/UI/Views/View.h"

namespace vg {

// The switch works on the first character without its modifiers. An event that carries no
// characters gives key 0, matches no case and returns false below. The local reference keeps the
// editor alive while the calls it makes run.
bool ZCKElementEditorAppKitInterface::keyDown(Event& event) {
  Ref<ZCKElementEditor> e(editor());
  if (!e) return false;
  const QString& keys = event.charactersIgnoringModifiers();
  const char16_t key = keys.isEmpty() ? 0 : keys.front().unicode();
  switch (key) {
    // With a text view open these keys go to validate(). Otherwise they take the path of a double
    // hit, at the origin because a key has no pointer location.
    case 3:
    case 13:
      if (isTextEditing()) return e->validate();
      return e->doubleHit({0, 0});
    // The beep sounds both when no affordance is active and when the active one reports that it
    // deleted nothing. The result is false in either outcome, so a caller can't read from it
    // whether something was deleted.
    case 8:
    case 127:
    case DeleteFunctionKey: {
      ZCKOperatorAffordance* a = e->activeAffordance();
      if (!a || !a->deleteSelection()) Sound::beep();
      return false;
    }
    case UpArrowFunctionKey: return e->nudge(0);
    case DownArrowFunctionKey: return e->nudge(1);
    case LeftArrowFunctionKey: return e->nudge(2);
    case RightArrowFunctionKey: return e->nudge(3);
    default: break;
  }
  if (keys.isEmpty()) return false;
  // Typing while the element is selected opens its text editor with the key.
  return keyDownForText(event);
}

void ZCKElementEditorAppKitInterface::keyUp(Event&) {
  if (View* v = comicView()) v->setNeedsDisplay(true);
}

void ZCKElementEditorAppKitInterface::flagsChanged(Event& event) {
  Ref<ZCKElementEditor> e(editor());
  if (!e) return;
  // The list is a copy, so the loop stays valid if an affordance's handler changes the editor's
  // own list.
  const auto list = e->affordances();
  for (const auto& a : list)
    if (a->enabled()) a->flagsChanged(event);
}

bool ZCKElementEditorAppKitInterface::magnify(Event& event) {
  Ref<ZCKElementEditor> e(editor());
  if (!e) return false;
  e->setNeedsDisplay();
  // The setup runs when the gesture's first event finds the editor in another state. Later events,
  // with the editor in Resizing, go straight to the scaling below.
  if (e->state() != ZCKElementEditor::Resizing) {
    e->endEditing();
    e->startResize({0, 0});
    ZCKElementEditorDelegate* d = e->elementEditorDelegate();
    // The size readout and the pushed cursor belong to the resize of a single element; a multiple
    // selection gets neither.
    if (!(d && d->isMultipleSelectionForElementEditor(e.get()))) {
      auto readout = make<ZCKOperatorSizeDecoration>();
      readout->initWithOperator(e.get());
      readout->setLocation(convertPointToPage(convertEventToPointInView(event), e->page()));
      e->addDecoration(readout.get());
      resizeHorizontalCursor()->push();
    }
  }
  // Both sides grow by the same factor, which keeps the proportions: a magnification of 0.1 on 200
  // by 100 asks for 220 by 110, and -0.1 asks for 180 by 90.
  const double m = event.magnification();
  const Size s = e->editingSize();
  e->resizeToSize({s.width * (1 + m), s.height * (1 + m)});
  e->setNeedsDisplay();
  return true;
}

bool ZCKElementEditorAppKitInterface::rotate(Event& event) {
  Ref<ZCKElementEditor> e(editor());
  if (!e) return false;
  e->setNeedsDisplay();
  if (e->state() != ZCKElementEditor::Rotating) {
    e->endEditing();
    e->startRotate({0, 0});
    ZCKElementEditorDelegate* d = e->elementEditorDelegate();
    if (!(d && d->isMultipleSelectionForElementEditor(e.get()))) {
      auto readout = make<ZCKOperatorAngleDecoration>();
      readout->initWithOperator(e.get());
      readout->setLocation(convertPointToPage(convertEventToPointInView(event), e->page()));
      e->addDecoration(readout.get());
      rotateCursor()->push();
    }
  }
  // The event's rotation is subtracted and the result brought back by at most one full turn. From
  // 10 degrees, a rotation of 25 gives -15, which becomes 345. Exactly 360 stays 360.
  float a = float(e->editingAngle()) - float(event.rotation());
  if (a < 0) a += 360;
  if (a > 360) a -= 360;
  e->rotateByDegrees(a);
  e->setNeedsDisplay();
  return true;
}

void ZCKElementEditorAppKitInterface::endGesture() {
  // An open text edit outlives the end of a gesture: neither the cursor stack nor the edit is
  // touched.
  if (isTextEditing()) return;
  Cursor::pop();
  if (ZCKElementEditor* e = editor()) e->endEditing();
}

}  // namespace vg
