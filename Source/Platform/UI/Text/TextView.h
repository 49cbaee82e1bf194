// The text view: a flipped view showing one text container of a layout manager on the
// Text layer (the same layout and drawing the canvas uses), with a caret, selection,
// key bindings mapped to action names, mouse selection, input methods, the
// clipboard, undo and the ruler's tab stops. Its parts: TextView.cpp (text system,
// selection, editing, drawing), TextView+Keys.cpp (key bindings and moves),
// TextView+Mouse.cpp, TextView+Pasteboard.cpp, TextView+InputMethod.cpp,
// TextView+Undo.cpp.
#pragma once
#include <memory>
#include <vector>

#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/UI/Events/TextInputClient.h"
#include "Platform/UI/Text/TextViewDelegate.h"
#include "Platform/UI/Views/View.h"

namespace vg {

class Color;
class LayoutManager;
class Pasteboard;
class TextContainer;
class TextStorage;

enum class SelectionAffinity { Upstream = 0, Downstream = 1 };
// How editing ended (the platform's text movement values).
enum TextMovement : int {
  TextMovementOther = 0,
  TextMovementReturn = 0x10,
  TextMovementTab = 0x11,
  TextMovementBacktab = 0x12,
  TextMovementLeft = 0x13,
  TextMovementRight = 0x14,
  TextMovementUp = 0x15,
  TextMovementDown = 0x16,
  TextMovementCancel = 0x17,
};
enum class SelectionGranularity { Character = 0, Word = 1, Paragraph = 2 };

// Posted on the default centre with the view as object.
extern const QString TextDidBeginEditingNotification;       // "NSTextDidBeginEditingNotification"
extern const QString TextDidChangeNotification;             // "NSTextDidChangeNotification"
extern const QString TextDidEndEditingNotification;         // "NSTextDidEndEditingNotification"
extern const QString TextViewDidChangeSelectionNotification;  // "NSTextViewDidChangeSelectionNotification"

class TextView : public View, public TextInputClient {
  VG_OBJECT(TextView, View)

 public:
  TextView();
  ~TextView() override;
  // A view with a text system of its own: storage, layout manager and a container whose width follows the view.
  static Ref<TextView> create(const Rect& frame);
  // A view showing `container`, which belongs to a layout manager of a text storage.
  // setTextContainer(nullptr) lets go of it (the view then shows nothing).
  static Ref<TextView> create(const Rect& frame, TextContainer* container);
  void initWithFrame(const Rect& frame) override;
  void initWithFrameTextContainer(const Rect& frame, TextContainer* container);

  // The text system.
  TextContainer* textContainer() const { return m_container.get(); }
  void setTextContainer(TextContainer* container);
  LayoutManager* layoutManager() const;
  TextStorage* textStorage() const;
  // The container's origin in the view's bounds (the inset unless a subclass places it).
  virtual Point textContainerOrigin() const;
  Size textContainerInset() const { return m_inset; }
  void setTextContainerInset(Size inset);

  // The text.
  QString string() const;
  // Replaces the whole text (typing attributes for a plain string); no undo, no delegate.
  void setString(const QString& string);
  void setAttributedString(const AttributedString& string);
  // Programmatic change: no checks, no undo.
  void replaceCharactersInRange(Range range, const QString& string);
  void replaceCharactersInRange(Range range, const AttributedString& string);

  // Settings.
  bool isEditable() const { return m_editable; }
  void setEditable(bool editable);
  bool isSelectable() const { return m_selectable || m_editable; }
  void setSelectable(bool selectable) { m_selectable = selectable; }
  bool isRichText() const { return m_richText; }
  void setRichText(bool rich) { m_richText = rich; }
  // A field editor ends editing on Return, Tab and Backtab instead of inserting them.
  bool isFieldEditor() const { return m_fieldEditor; }
  void setFieldEditor(bool flag) { m_fieldEditor = flag; }
  // Pictures are never taken in; the setting is kept.
  bool importsGraphics() const { return m_importsGraphics; }
  void setImportsGraphics(bool flag) { m_importsGraphics = flag; }
  // The font of the selection's start (else the typing font); setting it changes the whole text and the typing attributes.
  Ref<Font> font() const;
  void setFont(Font* font);
  // The alignment of the first paragraph; setting it changes every paragraph and the typing attributes.
  TextAlignment alignment() const;
  void setAlignment(TextAlignment alignment);
  // How the last editing session ended (Return, Tab, Backtab with a field editor; Other when it lost the focus).
  int textMovement() const { return m_textMovement; }
  bool allowsUndo() const { return m_allowsUndo; }
  void setAllowsUndo(bool flag) { m_allowsUndo = flag; }
  bool drawsBackground() const { return m_drawsBackground; }
  void setDrawsBackground(bool flag);
  Color* backgroundColor() const { return m_backgroundColor.get(); }
  void setBackgroundColor(Color* color);
  Color* insertionPointColor() const { return m_insertionPointColor.get(); }
  void setInsertionPointColor(Color* color);
  Color* selectedTextBackgroundColor() const { return m_selectionColor.get(); }
  void setSelectedTextBackgroundColor(Color* color);
  // Spelling is never checked; the setting is kept (the menu toggles it, owners carry it on).
  bool isContinuousSpellCheckingEnabled() const { return m_continuousSpellChecking; }
  void setContinuousSpellCheckingEnabled(bool enabled) { m_continuousSpellChecking = enabled; }
  // The view's height follows the text (a document view in a scroll view).
  bool isVerticallyResizable() const { return m_verticallyResizable; }
  void setVerticallyResizable(bool flag);
  Size minSize() const { return m_minSize; }
  void setMinSize(Size size) { m_minSize = size; }
  void sizeToFit();
  bool usesRuler() const { return m_usesRuler; }
  void setUsesRuler(bool flag) { m_usesRuler = flag; }

  TextViewDelegate* delegate() const { return m_delegate; }
  void setDelegate(TextViewDelegate* delegate) { m_delegate = delegate; }

  // Selection.
  Range selectedRange() const { return m_selection; }
  std::vector<Range> selectedRanges() const { return {m_selection}; }
  void setSelectedRange(Range range) { setSelectedRange(range, SelectionAffinity::Downstream, false); }
  virtual void setSelectedRange(Range range, SelectionAffinity affinity, bool stillSelecting);
  SelectionAffinity selectionAffinity() const { return m_affinity; }
  SelectionGranularity selectionGranularity() const { return m_granularity; }
  // The range a click or drag of the granularity selects for the proposed range.
  virtual Range selectionRangeForProposedRange(Range proposed, SelectionGranularity granularity);
  // The range a triple click at the character selects: its paragraph.
  virtual Range rangeForTripleClickAtIndex(size_t index);
  // The word around the character (the whitespace run when it is white space).
  Range wordRangeAtIndex(size_t index) const;
  bool mouseIsDown() const { return m_mouseIsDown; }

  // Typing attributes: what typed text gets.
  virtual Attributes typingAttributes() const { return m_typingAttributes; }
  virtual void setTypingAttributes(const Attributes& attributes);

  // Editing as the user does it.
  void insertText(const QString& text);
  // Inserts in place of `replacement` (the selection when NotFound), through the checks and undo.
  virtual void insertText(const AttributedString& text, Range replacement);
  // Whether the edit may happen: editable, and the delegate agrees. None: attributes only.
  virtual bool shouldChangeTextInRange(Range range, const QString* replacement);
  virtual void didChangeText();
  // Ends the current typing burst: the next keystroke starts a new undo step.
  void breakUndoCoalescing();

  // Commands: what a key binding or menu action names; the delegate may take them first.
  virtual bool doCommandBySelector(const QString& selector);
  // The command names the keys of the event stand for (empty: text to insert).
  static QString commandForKeyEvent(const Event& event, bool fieldEditor);
  void interpretKeyEvents(Event& event);

  // Geometry, in bounds coordinates.
  Rect caretRectForCharacterIndex(size_t index);
  size_t characterIndexForPoint(Point pointInBounds);
  std::vector<Rect> selectionRectsForCharacterRange(Range range);
  void scrollRangeToVisible(Range range);

  // Display.
  void drawRect(const Rect& dirtyRect) override;
  virtual void drawViewBackgroundInRect(const Rect& rect);
  virtual void drawSelectionInRect(const Rect& rect);
  virtual void drawTextInRect(const Rect& rect);
  virtual void drawMarkedTextInRect(const Rect& rect);
  virtual void drawInsertionPointInRect(const Rect& rect, Color* color, bool on);
  bool isFlipped() const override { return true; }
  bool isOpaque() const override;
  void setFrame(const Rect& frame) override;
  void setBounds(const Rect& bounds) override;
  // A short-lived highlight over a range (a find result); empty hides it.
  void showFindIndicatorForRange(Range range);
  Range findIndicatorRange() const { return m_findIndicator; }

  // Responder.
  bool acceptsFirstResponder() const override { return isSelectable(); }
  bool becomeFirstResponder() override;
  // A shown font panel shows the font of the selection (the typing font at a caret).
  void updateFontPanel();
  bool resignFirstResponder() override;
  void keyDown(Event& event) override;
  void mouseDown(Event& event) override;
  void mouseUp(Event&) override {}
  void resetCursorRects() override;
  bool validateUserInterfaceItem(const QString& action, Object* item) override;
  UndoManager* undoManager() const override;
  bool isFirstResponder() const;

  // Pasteboard.
  virtual QStringList writablePasteboardTypes() const;
  virtual QStringList readablePasteboardTypes() const;
  virtual bool writeSelectionToPasteboard(Pasteboard& pasteboard, const QString& type);
  virtual bool readSelectionFromPasteboard(Pasteboard& pasteboard, const QString& type);
  // Text from outside, made safe: NUL and other controls but tab and line ends dropped,
  // unpaired surrogates replaced by U+FFFD.
  static QString sanitizedText(const QString& text);
  static void sanitizeAttributedText(MutableAttributedString& text);

  // Input methods.
  void setMarkedText(const QString& text, Range selectedRange) override;
  void insertCommittedText(const QString& text) override;
  void unmarkText() override;
  bool hasMarkedText() const override { return !m_markedText.isEmpty(); }
  const QString& markedText() const { return m_markedText; }
  Rect inputMethodCursorRect() override;
  QString inputMethodSurroundingText() override;
  size_t inputMethodCursorPosition() override;
  bool acceptsInputMethod() const override { return m_editable; }

  // Actions (the responder chain's names; see describe()).
  void moveLeft(Object*);
  void moveRight(Object*);
  void moveUp(Object*);
  void moveDown(Object*);
  void moveWordLeft(Object*);
  void moveWordRight(Object*);
  void moveToBeginningOfLine(Object*);
  void moveToEndOfLine(Object*);
  void moveToBeginningOfParagraph(Object*);
  void moveToEndOfParagraph(Object*);
  void moveToBeginningOfDocument(Object*);
  void moveToEndOfDocument(Object*);
  void moveLeftAndModifySelection(Object*);
  void moveRightAndModifySelection(Object*);
  void moveUpAndModifySelection(Object*);
  void moveDownAndModifySelection(Object*);
  void moveWordLeftAndModifySelection(Object*);
  void moveWordRightAndModifySelection(Object*);
  void moveToBeginningOfLineAndModifySelection(Object*);
  void moveToEndOfLineAndModifySelection(Object*);
  void moveToBeginningOfDocumentAndModifySelection(Object*);
  void moveToEndOfDocumentAndModifySelection(Object*);
  void pageUp(Object*);
  void pageDown(Object*);
  void pageUpAndModifySelection(Object*);
  void pageDownAndModifySelection(Object*);
  void selectAll(Object*);
  void selectWord(Object*);
  void selectParagraph(Object*);
  void deleteBackward(Object*);
  void deleteForward(Object*);
  void deleteWordBackward(Object*);
  void deleteWordForward(Object*);
  void deleteToBeginningOfLine(Object*);
  void deleteToEndOfLine(Object*);
  void insertNewline(Object*);
  void insertLineBreak(Object*);
  void insertNewlineIgnoringFieldEditor(Object*);
  void insertTab(Object*);
  void insertBacktab(Object*);
  void insertTabIgnoringFieldEditor(Object*);
  void cancelOperation(Object*);
  void copySelection(Object*);
  void cut(Object*);
  void paste(Object*);
  void pasteAsPlainText(Object*);
  void pasteAsRichText(Object*);
  void deleteSelection(Object*);  // the "delete:" action
  void toggleContinuousSpellChecking(Object*);

  template <class B> static void describe(B& b) {
    b.action("moveLeft:", &TextView::moveLeft);
    b.action("moveRight:", &TextView::moveRight);
    b.action("moveUp:", &TextView::moveUp);
    b.action("moveDown:", &TextView::moveDown);
    b.action("moveWordLeft:", &TextView::moveWordLeft);
    b.action("moveWordRight:", &TextView::moveWordRight);
    b.action("moveToBeginningOfLine:", &TextView::moveToBeginningOfLine);
    b.action("moveToEndOfLine:", &TextView::moveToEndOfLine);
    b.action("moveToBeginningOfParagraph:", &TextView::moveToBeginningOfParagraph);
    b.action("moveToEndOfParagraph:", &TextView::moveToEndOfParagraph);
    b.action("moveToBeginningOfDocument:", &TextView::moveToBeginningOfDocument);
    b.action("moveToEndOfDocument:", &TextView::moveToEndOfDocument);
    b.action("moveLeftAndModifySelection:", &TextView::moveLeftAndModifySelection);
    b.action("moveRightAndModifySelection:", &TextView::moveRightAndModifySelection);
    b.action("moveUpAndModifySelection:", &TextView::moveUpAndModifySelection);
    b.action("moveDownAndModifySelection:", &TextView::moveDownAndModifySelection);
    b.action("moveWordLeftAndModifySelection:", &TextView::moveWordLeftAndModifySelection);
    b.action("moveWordRightAndModifySelection:", &TextView::moveWordRightAndModifySelection);
    b.action("moveToBeginningOfLineAndModifySelection:", &TextView::moveToBeginningOfLineAndModifySelection);
    b.action("moveToEndOfLineAndModifySelection:", &TextView::moveToEndOfLineAndModifySelection);
    b.action("moveToBeginningOfDocumentAndModifySelection:", &TextView::moveToBeginningOfDocumentAndModifySelection);
    b.action("moveToEndOfDocumentAndModifySelection:", &TextView::moveToEndOfDocumentAndModifySelection);
    b.action("pageUp:", &TextView::pageUp);
    b.action("pageDown:", &TextView::pageDown);
    b.action("pageUpAndModifySelection:", &TextView::pageUpAndModifySelection);
    b.action("pageDownAndModifySelection:", &TextView::pageDownAndModifySelection);
    b.action("selectAll:", &TextView::selectAll);
    b.action("selectWord:", &TextView::selectWord);
    b.action("selectParagraph:", &TextView::selectParagraph);
    b.action("deleteBackward:", &TextView::deleteBackward);
    b.action("deleteForward:", &TextView::deleteForward);
    b.action("deleteWordBackward:", &TextView::deleteWordBackward);
    b.action("deleteWordForward:", &TextView::deleteWordForward);
    b.action("deleteToBeginningOfLine:", &TextView::deleteToBeginningOfLine);
    b.action("deleteToEndOfLine:", &TextView::deleteToEndOfLine);
    b.action("insertNewline:", &TextView::insertNewline);
    b.action("insertLineBreak:", &TextView::insertLineBreak);
    b.action("insertNewlineIgnoringFieldEditor:", &TextView::insertNewlineIgnoringFieldEditor);
    b.action("insertTab:", &TextView::insertTab);
    b.action("insertBacktab:", &TextView::insertBacktab);
    b.action("insertTabIgnoringFieldEditor:", &TextView::insertTabIgnoringFieldEditor);
    b.action("cancelOperation:", &TextView::cancelOperation);
    b.action("copy:", &TextView::copySelection);
    b.action("cut:", &TextView::cut);
    b.action("paste:", &TextView::paste);
    b.action("pasteAsPlainText:", &TextView::pasteAsPlainText);
    b.action("pasteAsRichText:", &TextView::pasteAsRichText);
    b.action("delete:", &TextView::deleteSelection);
    b.action("toggleContinuousSpellChecking:", &TextView::toggleContinuousSpellChecking);
  }

 protected:
  // Replaces the range with the text as the user's edit: undo registered (typing
  // coalesced when `typing`), selection after the new text, didChangeText.
  void replaceAsUser(Range range, const AttributedString& text, bool typing, const QString& actionName = {});
  // Deletes the range as the user: checks, undo, selection.
  void deleteRangeAsUser(Range range, bool backward);
  // Moves the caret or extends the selection to `index`.
  void moveTo(size_t index, bool extend);
  // The caret's end of the selection when extending (the end the user moves).
  size_t selectionMovingEnd() const;
  size_t previousCaretStop(size_t index) const;
  size_t nextCaretStop(size_t index) const;
  size_t previousWordStart(size_t index) const;
  size_t nextWordEnd(size_t index) const;
  size_t lineStartOf(size_t index);
  size_t lineEndOf(size_t index);
  size_t verticalMove(size_t index, int lines);
  void updateFrameForText();

 private:
  friend class TextViewUndo;
  void setUpOwnTextSystem();
  void trackViewWidth();
  // The characters of the lines that meet a rect (bounds coordinates).
  Range characterRangeInRect(const Rect& rect);
  void selectionChanged(Range old);
  void setNeedsDisplayForSelection();
  void ensureUndoState();
  void finishEditingIfNeeded(int movement = TextMovementOther);
  void trackMouse(Event& event);
  void pasteFromPasteboard(Pasteboard& pasteboard, bool plainOnly);
  UndoManager* editUndoManager() const;

  Ref<TextContainer> m_container;
  Ref<TextStorage> m_ownStorage;     // held when the view made its own text system
  Ref<LayoutManager> m_ownManager;
  Size m_inset{0, 0};
  Range m_selection{0, 0};
  SelectionAffinity m_affinity = SelectionAffinity::Downstream;
  SelectionGranularity m_granularity = SelectionGranularity::Character;
  size_t m_anchor = 0;  // the fixed end while extending with the keys
  double m_goalX = -1;  // the column kept by vertical moves
  Attributes m_typingAttributes;
  TextViewDelegate* m_delegate = nullptr;
  Ref<Color> m_backgroundColor, m_insertionPointColor, m_selectionColor;
  Range m_findIndicator{0, 0};
  QString m_markedText;
  Range m_markedSelection{0, 0};
  bool m_editable = true, m_selectable = true, m_richText = true, m_fieldEditor = false, m_allowsUndo = true;
  bool m_drawsBackground = true, m_verticallyResizable = false, m_usesRuler = false;
  bool m_continuousSpellChecking = false;
  bool m_mouseIsDown = false;
  bool m_importsGraphics = false;
  int m_textMovement = TextMovementOther;
  bool m_inTypingEdit = false;  // the selection moves with an edit: the typing burst goes on
  bool m_keepGoalX = false;  // a vertical move keeps its column
  bool m_editing = false;  // changed since it became first responder
  Size m_minSize{0, 0};
  struct Typing;  // the open typing burst of the undo (TextView+Undo.cpp)
  std::shared_ptr<Typing> m_typing;
};

}  // namespace vg
