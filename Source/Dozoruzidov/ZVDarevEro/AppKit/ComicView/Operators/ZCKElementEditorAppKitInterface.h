// The editors' platform side on the canvas: conversions through the comic view
// controller, redisplay of the canvas, read-outs, ruler echoes and cursor rectangles;
// and the factory that makes an editor with such an interface per selected element.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Platform/UI/Text/TextViewDelegate.h"

namespace vg {

class Cursor;
class Event;
class UndoManager;
class ZCKBaseDocumentViewController;
class ZCKComicViewController;
class ZCKTextView;
class ZVObjectController;

class ZCKElementEditorAppKitInterface : public ZCKElementEditorInterface, public TextViewDelegate {
  VG_OBJECT(ZCKElementEditorAppKitInterface, ZCKElementEditorInterface)

 public:
  ZCKElementEditorAppKitInterface();
  ~ZCKElementEditorAppKitInterface() override;
  void initWithOperator(ZCKElementEditor* editor) override;
  ZCKComicViewController* comicViewController() const;
  View* comicView() const;
  // The selection tool.
  Responder* interfaceNextResponder() const;

  Rect editingBounds() const override;
  void needsDisplayInRect(const Rect& pageRect) override;
  Rect extent() const override;
  Rect convertRectToPage(const Rect& rect, const Page* page) const override;
  Point convertPointToPage(Point point, const Page* page) const override;
  Rect convertRectFromPage(const Rect& rect, const Page* page) const override;
  Point convertPointFromPage(Point point, const Page* page) const override;
  Page* pageAtPoint(Point viewPoint) const override;
  Point bestLocationForDecorationType(int64_t type) const override;
  Rect displayRectForDecorationText(const QString& text, Point point) const override;
  void displayDecorationText(const QString& text, Point point) override;
  bool rulersVisible() const override;
  void beginEchoingRectToRulers(const Rect& rect) override;
  void continueEchoingRectToRulers(const Rect& rect) override;
  void stopEchoingRectToRulers() override;
  // 10 while Shift is held.
  float nudgeFactor() const override;
  // Cursor rectangles of the editor's enabled affordances; a page rectangle is
  // converted to the canvas.
  void resetCursorRects() override;
  void addCursorRect(const Rect& pageRect, Cursor* cursor);
  void invalidateCursorRects();
  void selectElement(Element* element);
  void reselectElement(Element* element);

  // In-place text editing (ZCKElementEditorAppKitInterface+TextEditing.cpp). A held text
  // view is the text-editing state.
  bool isTextEditing() const override;
  ZCKTextView* textView() const { return m_textView.get(); }
  // The open text view when it answers the selection keys, else none.
  Object* controller() const;
  ZCKBaseDocumentViewController* documentViewController() const;
  void presentTextEditorForElement(Element* element) override;
  void presentLetteringTextEditorForElement(Element* element) override;
  void commitEdits();
  void abandonEdits();
  // Commits a text view that is still on the canvas, then redraws the editor.
  void endEditing() override;
  // A key other than the interface's own while the element is selected: to the open text
  // view, or to the one the editor opens for it. Answers whether a new view took it.
  bool keyDownForText(Event& event);
  void superviewFrameChanged();
  void textDidChange(TextView& view) override;
  bool textViewDoCommandBySelector(TextView& view, const QString& selector) override;
  Range textViewWillChangeSelection(TextView& view, Range old, Range proposed) override;
  void textViewDidChangeSelection(TextView& view, Range old) override;
  void textViewTypingAttributesDidChange(TextView& view, const Attributes& attributes) override;
  UndoManager* undoManagerForTextView(TextView& view) override;

 private:
  void showTextView();
  void closeTextView(bool commit);

  Ref<ZCKTextView> m_textView;
  Ref<UndoManager> m_textViewUndoMananger;
  Ref<ZVObjectController> m_textSelectionController;
  bool m_selectionNoticeOpen = false;
};

class ZCKElementEditorAppKitFactory {
 public:
  static Ref<ZCKElementEditor> editorForElement(Element* element, ZCKElementEditorDelegate* delegate);
  static std::vector<Ref<ZCKElementEditor>> editorsForElements(const std::vector<Element*>& elements,
                                                               ZCKElementEditorDelegate* delegate);
};

}  // namespace vg
