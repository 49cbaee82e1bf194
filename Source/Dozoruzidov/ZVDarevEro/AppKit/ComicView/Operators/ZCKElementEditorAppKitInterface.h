// The editors' platform side on the canvas: conversions through the comic view
// controller, redisplay of the canvas, read-outs, ruler echoes and cursor rectangles;
// and the factory that makes an editor with such an interface per selected element.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVAppKit/NibControllers/ZVDateEditorPanelController.h"
#include "Dozoruzidov/ZVAppKit/Text/ZVTextView.h"

namespace vg {

class Cursor;
class Event;
class PathNode;
class UndoManager;
class ZCKBaseDocumentViewController;
class ZCKComicViewController;
class ZCKTextView;
class ZVObjectController;

// The affordance classes of other kinds of handles, each filled in its own file.
void registerResizeAndReshapeAffordanceClasses();
void registerTailAndParameterAffordanceClasses();

class ZCKElementEditorAppKitInterface : public ZCKElementEditorInterface,
                                        public ZVTextViewDelegate,
                                        public ZVDateEditorPanelDelegate {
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
  void reset() override;
  // 10 while Shift is held.
  float nudgeFactor() const override;
  // Cursor rectangles of the editor's enabled affordances; a page rectangle is
  // converted to the canvas.
  void resetCursorRects() override;
  void addCursorRect(const Rect& pageRect, Cursor* cursor);
  void invalidateCursorRects();
  void selectElement(Element* element) override;
  void reselectElement(Element* element) override;
  int64_t addTrackingRect(const Rect& pageRect, Responder* owner, void* userData, bool assumeInside);
  void removeTrackingRect(int64_t tag);
  Point convertEventToPointInView(const Event& event) const;
  bool isRespondingToUserInput() const;
  int64_t downCount() const { return m_downCount; }

  // The class registry, filled once when the first AppKit interface is made.
  static void initializeAffordanceRegistry();

  // Keys and modifiers of the editor; gestures on its element.
  bool keyDown(Event& event);
  void keyUp(Event& event);
  void flagsChanged(Event& event);
  bool magnify(Event& event);
  bool rotate(Event& event);
  void endGesture();

  // Path-node handles of the reshape affordances, a constant 7 screen points.
  float zoomLevel() const;
  Size pathNodeHandleSize() const;
  Rect pathNodeHandleRectAtPoint(Point point) const;
  void drawPathNode(const PathNode& node, Page* page, bool selected);
  void drawLocationHandleForNode(const PathNode& node, Page* page, bool selected);
  void drawBezierHandlesForNode(const PathNode& node, Page* page);
  void addCursorRectsForPathNode(const PathNode& node, Page* page, bool selected);
  void addPathNodeCursorInRect(const Rect& pageRect);
  void drawCPHandleAtPoint(Point point);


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
  bool keyDownForText(Event& event) override;
  void superviewFrameChanged();
  void textDidChange(TextView& view) override;
  bool textViewDoCommandBySelector(TextView& view, const QString& selector) override;
  Range textViewWillChangeSelection(TextView& view, Range old, Range proposed) override;
  void textViewDidChangeSelection(TextView& view, Range old) override;
  void textViewTypingAttributesDidChange(TextView& view, const Attributes& attributes) override;
  UndoManager* undoManagerForTextView(TextView& view) override;
  // The spelling switch carries over to the next text editor; a double-clicked date
  // token opens the date editor panel, whose changes replace the token.
  void continuousSpellCheckToggledInTextView(ZVTextView& view) override;
  void textViewDoubleClickedOnTokenAtPointAtIndex(ZVTextView& view, const Value& token, Point point, size_t index) override;
  void dateFormatDidChangeForDateEditor(ZVDateEditorPanelController& editor) override;
  void dateEditorPanelDidClose(ZVDateEditorPanelController&) override {}

 private:
  int64_t m_downCount = 0;
  void showTextView();
  void closeTextView(bool commit);

  Ref<ZCKTextView> m_textView;
  Ref<UndoManager> m_textViewUndoMananger;
  Ref<ZVObjectController> m_textSelectionController;
  bool m_selectionNoticeOpen = false;
};

class ZCKElementEditorAppKitFactory {
 public:
  // An outline-only editor draws its element's outline and has no handles (a rubber
  // band's editors, many at once).
  static Ref<ZCKElementEditor> editorForElement(Element* element, ZCKElementEditorDelegate* delegate,
                                                bool outlineOnly = false);
  static Ref<ZCKElementEditor> outlineEditorForElement(Element* element, ZCKElementEditorDelegate* delegate) {
    return editorForElement(element, delegate, true);
  }
  static std::vector<Ref<ZCKElementEditor>> editorsForElements(const std::vector<Element*>& elements,
                                                               ZCKElementEditorDelegate* delegate);
};

}  // namespace vg
