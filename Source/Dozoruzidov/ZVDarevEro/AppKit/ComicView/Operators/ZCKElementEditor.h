// Element editors: one operator per selected element, made by the editor factories for
// the selection tool, which is their delegate. This is the editors' moving, geometry and
// state; their handles come with their affordances.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class Element;
class Error;
class ImageHandle;
class ZCKElementEditor;
class ZCKElementEditorInterface;

// The editors' questions to their delegate (the selection tool).
class ZCKElementEditorDelegate : public ZCKOperatorDelegate {
 public:
  virtual Page* pageForElementEditor(ZCKElementEditor* editor) = 0;
  virtual bool isMultipleSelectionForElementEditor(ZCKElementEditor* editor) = 0;
  virtual bool elementEditorSelectionIncludesAnyOfElements(ZCKElementEditor* editor,
                                                          const std::vector<Element*>& elements) = 0;
  virtual bool bubbleEditorShouldMoveBalloon(ZCKElementEditor* editor) = 0;
  virtual bool isSelectionTemporaryForElementEditor(ZCKElementEditor* editor) = 0;
  virtual bool elementEditorShouldKeepImageTopmostDuringDrag(ZCKElementEditor* editor) = 0;
  virtual bool elementEditorShouldShowMidpointHandles(ZCKElementEditor* editor) = 0;
  virtual bool elementEditorShouldPresentVarietyAffordanceForElement(ZCKElementEditor* editor, Element* element) = 0;
  virtual bool elementEditorShouldReplaceExistingImageInPanel(ZCKElementEditor* editor, Element* panel, bool* cancel,
                                                             bool imageAlreadyClipped) = 0;
  virtual void elementEditorDidCreateShape(ZCKElementEditor* editor, Element* shape) = 0;
  // A picture handle for data an editor takes in (a picture dropped on a panel).
  virtual Ref<ImageHandle> createImageHandleForElementEditor(ZCKElementEditor* editor, const QByteArray& data,
                                                             const QString& extension, Ref<Error>* error) = 0;
  virtual Ref<ImageHandle> createImageHandleForElementEditor(ZCKElementEditor* editor, const QByteArray& data,
                                                             bool isVector, Ref<Error>* error) = 0;
};

class ZCKElementEditor : public ZCKOperator {
  VG_OBJECT(ZCKElementEditor, ZCKOperator)

 public:
  // States: 0 inactive, 1 idle, 2 selected, 3 moving, 4 resizing, 5 rotating,
  // 6 interacting through an affordance.
  enum State : int64_t { Inactive = 0, Idle = 1, Selected = 2, Moving = 3, Resizing = 4, Rotating = 5, Interacting = 6 };

  virtual void initWithElement(Element* element);
  Element* element() const { return m_element.get(); }
  int64_t state() const { return m_state; }
  // The platform interface as an editor interface (none without one).
  ZCKElementEditorInterface* editorInterface() const;
  void changeState(int64_t state) { m_state = state; }
  ZCKElementEditorDelegate* elementEditorDelegate() const { return dynamic_cast<ZCKElementEditorDelegate*>(delegate()); }
  // The element's page, or the delegate's for an element not on a page yet.
  Page* page() const;

  bool isMoving() const { return m_state == Moving; }
  bool isResizing() const { return m_state == Resizing; }
  bool isReshaping() const;

  // Geometry of the element, in its page's coordinates.
  Point center() const override;
  Rect frame() const override;
  double editingAngle() const override;
  Size editingSize() const override;

  void wasSelected() override;
  void wasDeactivated() override;
  // A text element just made opens its text editor.
  void wasActivated() override;
  void endEditing() override;
  virtual bool startMove(Point point);
  void moveToPoint(Point point) override { moveToPointWithSubElements(point, true); }
  void moveToPointWithSubElements(Point point, bool withSubElements);
  bool drag(Point point) override;
  // A text element opens its in-place text editor; NO for a locked element.
  bool doubleHit(Point point) override;
  // Asked when the user types with the element selected: a text element opens its text
  // editor and answers YES; locked elements and other kinds answer NO.
  virtual bool isPreparedToReceiveText();
  // The element's own containsPoint (page coordinates).
  bool containsPoint(Point point) const override;
  bool isResponsibleForElement(const Element* element) const { return element == m_element.get(); }
  // What a drag of this editor moves.
  virtual Element* elementForDrag() const { return m_element.get(); }
  ZCKOperatorAffordance* reshapeAffordance() { return affordanceWithTag(ZCKEditorReshapeAffordanceTag); }

  Point translatePointToOperator(Point point) const override;
  Point translatePointFromOperator(Point point) const override;

  // Until the handles draw the selection, the editor outlines its element.
  void drawRect(const Rect& rect) override;

 protected:
  Ref<Element> m_element;
  int64_t m_state = Inactive;
};

// Editors of bubbles and balloons: a primary bubble drags its whole balloon.
class ZCKBubbleEditor : public ZCKElementEditor {
  VG_OBJECT(ZCKBubbleEditor, ZCKElementEditor)

 public:
  Element* elementForDrag() const override;
  bool doubleHit(Point point) override;
};

// The platform side of an editor with the base answers; the AppKit interface replaces them.
class ZCKElementEditorInterface : public Object, public ZCKOperatorInterface {
  VG_OBJECT(ZCKElementEditorInterface, Object)

 public:
  virtual void initWithOperator(ZCKElementEditor* editor) { m_operator = WeakRef<ZCKElementEditor>(editor); }
  ZCKElementEditor* editor() const { return m_operator.lock().get(); }

  Rect extent() const override;
  Rect editingBounds() const override { return RectZero; }
  Rect adjustExtentIfNeeded(const Rect& rect) const override { return rect; }
  void endEditing() override {}
  void reset() override { m_downPoint = m_currPoint = m_lastPoint = ZVPointInvalid; }
  void saveGraphicsState() override;
  void restoreGraphicsState() override;
  void needsDisplayInRect(const Rect&) override {}
  void display() override;
  Rect convertRectToPage(const Rect& rect, const Page*) const override { return rect; }
  Point convertPointToPage(Point point, const Page*) const override { return point; }
  Rect convertRectFromPage(const Rect& rect, const Page*) const override { return rect; }
  Point convertPointFromPage(Point point, const Page*) const override { return point; }
  Page* pageAtPoint(Point) const override { return nullptr; }
  Point bestLocationForDecorationType(int64_t) const override { return {0, 0}; }
  Rect displayRectForDecorationText(const QString&, Point) const override { return RectZero; }
  void displayDecorationText(const QString&, Point) override {}
  bool rulersVisible() const override { return false; }
  void beginEchoingRectToRulers(const Rect&) override {}
  void continueEchoingRectToRulers(const Rect&) override {}
  void stopEchoingRectToRulers() override {}
  float handlePadding() const override { return 0; }
  bool isTextEditing() const override { return false; }
  virtual float nudgeFactor() const { return 1; }
  virtual void resetCursorRects() {}
  // In-place text editors; nothing without a platform.
  virtual void presentTextEditorForElement(Element*) {}
  virtual void presentLetteringTextEditorForElement(Element*) {}

 protected:
  Point m_downPoint = ZVPointInvalid;
  Point m_currPoint = ZVPointInvalid;
  Point m_lastPoint = ZVPointInvalid;

 private:
  WeakRef<ZCKElementEditor> m_operator;
};

class ZCKElementEditorFactory {
 public:
  static const Class& editorClassForElement(const Element* element);
  // A new editor of that class with the delegate set and no platform interface.
  static Ref<ZCKElementEditor> editorForElement(Element* element, ZCKElementEditorDelegate* delegate);
};

}  // namespace vg
