// The user's edits and their undo: typing (and deleting at the caret) coalesces into
// one undo step per burst; every other edit is a step of its own.
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Text/TextView.h"

namespace vg {

// A burst of typing: the text it put in the storage and the text it took out.
struct TextView::Typing {
  Range inserted;
  Ref<MutableAttributedString> deleted;
  WeakRef<UndoManager> undoManager;
  bool open = true;
};

// Replaces `range` with `text` and registers the inverse step.
class TextViewUndo {
 public:
  static void replace(TextView& view, Range range, const AttributedString& text, bool selectReplacement) {
    TextStorage* storage = view.textStorage();
    if (!storage) return;
    size_t location = std::min<size_t>(range.location, storage->length());
    range = {location, std::min<size_t>(range.length, storage->length() - location)};
    Ref<AttributedString> old = storage->attributedSubstringFromRange(range);
    if (UndoManager* manager = view.editUndoManager()) {
      Range inverse{range.location, text.length()};
      manager->registerUndoWithTarget(&view, [inverse, old](TextView& v) { TextViewUndo::replace(v, inverse, *old, true); });
    }
    storage->beginEditing();
    storage->replaceCharactersInRange(range, text);
    storage->endEditing();
    view.m_inTypingEdit = true;
    Range selection = selectReplacement && text.length() > 0 ? Range{range.location, text.length()}
                                                             : Range{range.location + text.length(), 0};
    view.setSelectedRange(selection);
    view.m_inTypingEdit = false;
    view.updateFrameForText();
    view.setNeedsDisplay(true);
    view.didChangeText();
  }

  // Undoes a typing burst: its text goes, what it deleted comes back; the redo is a plain replacement.
  static void undoTyping(TextView& view, const std::shared_ptr<TextView::Typing>& typing) {
    typing->open = false;
    if (view.m_typing == typing) view.m_typing.reset();
    replace(view, typing->inserted, *typing->deleted, true);
  }
};

void TextView::breakUndoCoalescing() {
  if (m_typing) m_typing->open = false;
  m_typing.reset();
}

void TextView::replaceAsUser(Range range, const AttributedString& text, bool typing, const QString& actionName) {
  TextStorage* storage = textStorage();
  if (!storage) return;
  UndoManager* manager = editUndoManager();
  if (!typing || !manager) {
    breakUndoCoalescing();
    TextViewUndo::replace(*this, range, text, false);
    if (manager && !actionName.isEmpty()) manager->setActionName(actionName);
    return;
  }
  // Typing goes on the open burst when it continues at its end (or deletes back into it).
  std::shared_ptr<Typing> burst = m_typing;
  bool continues = false;
  if (burst && burst->open && burst->undoManager.lock().get() == manager) {
    const Range& in = burst->inserted;
    if (range.length == 0 && range.location == in.end()) {
      continues = true;  // an insertion at the burst's end
    } else if (text.length() == 0 && range.end() == in.end() && range.location >= in.location) {
      continues = true;  // deleting the burst's own text back
    } else if (text.length() == 0 && in.length == 0 && range.end() == in.location) {
      continues = true;  // deleting further back before the burst
    } else if (text.length() == 0 && range.location == in.end()) {
      continues = true;  // deleting forward from the burst's end
    }
  }
  Ref<AttributedString> removed = storage->attributedSubstringFromRange(range);
  if (!continues) {
    breakUndoCoalescing();
    burst = std::make_shared<Typing>();
    burst->inserted = {range.location, 0};
    burst->deleted = removed->mutableAttributedStringCopy();
    burst->undoManager = WeakRef<UndoManager>(manager);
    manager->registerUndoWithTarget(this, [burst](TextView& v) { TextViewUndo::undoTyping(v, burst); });
    manager->setActionName(actionName.isEmpty() ? QStringLiteral("Typing") : actionName);
    m_typing = burst;
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    // Any undo or redo ends the burst: the storage no longer is what the burst recorded.
    centre.removeObserver(this, UndoManagerWillUndoChangeNotification, nullptr);
    centre.removeObserver(this, UndoManagerWillRedoChangeNotification, nullptr);
    auto end = [this](const Notification&) { breakUndoCoalescing(); };
    centre.addObserver(this, end, UndoManagerWillUndoChangeNotification, manager);
    centre.addObserver(this, end, UndoManagerWillRedoChangeNotification, manager);
  } else if (range.location < burst->inserted.location) {
    burst->deleted->insertAttributedString(*removed, 0);
    burst->inserted.location = range.location;
  } else if (range.location == burst->inserted.end() && range.length > 0) {
    burst->deleted->appendAttributedString(*removed);
  }
  if (continues && range.length > 0 && range.location >= burst->inserted.location &&
      range.location < burst->inserted.end()) {
    burst->inserted.length -= std::min<uint64_t>(burst->inserted.length, range.length);  // its own text deleted back
  }
  burst->inserted.length += text.length();
  storage->beginEditing();
  storage->replaceCharactersInRange(range, text);
  storage->endEditing();
  m_inTypingEdit = true;
  setSelectedRange({range.location + text.length(), 0});
  m_inTypingEdit = false;
  updateFrameForText();
  setNeedsDisplay(true);
  didChangeText();
}

}  // namespace vg
