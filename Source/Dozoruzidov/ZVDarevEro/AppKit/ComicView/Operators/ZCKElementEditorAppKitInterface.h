// The editors' platform side on the canvas: conversions through the comic view
// controller, redisplay of the canvas, read-outs, ruler echoes and cursor rectangles;
// and the factory that makes an editor with such an interface per selected element.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"

namespace vg {

class Cursor;
class ZCKComicViewController;

class ZCKElementEditorAppKitInterface : public ZCKElementEditorInterface {
  VG_OBJECT(ZCKElementEditorAppKitInterface, ZCKElementEditorInterface)

 public:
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
};

class ZCKElementEditorAppKitFactory {
 public:
  static Ref<ZCKElementEditor> editorForElement(Element* element, ZCKElementEditorDelegate* delegate);
  static std::vector<Ref<ZCKElementEditor>> editorsForElements(const std::vector<Element*>& elements,
                                                               ZCKElementEditorDelegate* delegate);
};

}  // namespace vg
