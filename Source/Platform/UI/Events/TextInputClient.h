// What the window's widget asks of the first responder for input methods: a
// composition in progress (marked text) shown in place, the committed text inserted,
// and where the composition stands on the screen for the candidate window.
#pragma once
#include <QString>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class TextInputClient {
 public:
  virtual ~TextInputClient() = default;
  // The composition: `text` is shown (underlined) in place of the marked range, or of
  // the selection when there is none; `selectedRange` is the caret within it.
  virtual void setMarkedText(const QString& text, Range selectedRange) = 0;
  // Commits `text` in place of the marked range (or the selection), ending the composition.
  virtual void insertCommittedText(const QString& text) = 0;
  virtual void unmarkText() = 0;
  virtual bool hasMarkedText() const = 0;
  // The caret's rect in window pixels (top-left origin), for the candidate window.
  virtual Rect inputMethodCursorRect() = 0;
  // The text around the caret and the caret's place in it, for input methods that read it.
  virtual QString inputMethodSurroundingText() = 0;
  virtual size_t inputMethodCursorPosition() = 0;
  virtual bool acceptsInputMethod() const { return true; }
};

}  // namespace vg
