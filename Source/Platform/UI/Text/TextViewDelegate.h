// What a text view asks and tells its delegate. Every method has a neutral answer.
#pragma once
#include <QString>

#include "Platform/Text/AttributedString.h"

namespace vg {

class TextView;
class UndoManager;

class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  // Whether the user's edit of `range` may happen; `replacement` is none for a change of attributes only.
  virtual bool textViewShouldChangeTextInRange(TextView&, Range /*range*/, const QString* /*replacement*/) { return true; }
  // The first change after the view became first responder.
  virtual void textDidBeginEditing(TextView&) {}
  // After each change made by the user (typing, paste, delete, replace, undo).
  virtual void textDidChange(TextView&) {}
  // Whether the view may give up the focus after editing.
  virtual bool textShouldEndEditing(TextView&) { return true; }
  virtual void textDidEndEditing(TextView&) {}
  // The selection the view takes instead of `proposed`.
  virtual Range textViewWillChangeSelection(TextView&, Range /*old*/, Range proposed) { return proposed; }
  virtual void textViewDidChangeSelection(TextView&, Range /*old*/) {}
  // A command from the keys ("insertNewline:", "cancelOperation:", "insertTab:", ...):
  // answer true when the delegate performed it, and the view then does nothing more.
  virtual bool textViewDoCommandBySelector(TextView&, const QString& /*selector*/) { return false; }
  virtual void textViewTypingAttributesDidChange(TextView&, const Attributes&) {}
  // The undo manager for the view's edits; none: the responder chain's.
  virtual UndoManager* undoManagerForTextView(TextView&) { return nullptr; }
};

}  // namespace vg
