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

class Notification;
class Path;
class ZCKElementEditorAppKitInterface;
class ZCKElementEditorInterface;

class ZCKElementEditor : public ZCKOperator {
  VG_OBJECT(ZCKElementEditor, ZCKOperator)

 public:
  // States: 0 inactive, 1 idle, 2 selected, 3 moving, 4 resizing, 5 rotating,
  // 6 interacting through an affordance.
  enum State : int64_t { Inactive = 0, Idle = 1, Selected = 2, Moving = 3, Resizing = 4, Rotating = 5, Interacting = 6 };

  ~ZCKElementEditor() override;
  virtual void initWithElement(Element* element);
  Element* element() const { return m_element.get(); }
  int64_t state() const { return m_state; }
  void changeState(int64_t state) { m_state = state; }
  ZCKElementEditorDelegate* elementEditorDelegate() const { return dynamic_cast<ZCKElementEditorDelegate*>(delegate()); }
  ZCKElementEditorInterface* editorInterface() const;
  ZCKElementEditorAppKitInterface* editorAppKitInterface() const;
  // The element's page, or the delegate's for an element not on a page yet.
  Page* page() const;
  // Builds the affordances for the element's locked state and follows its changes.
  void setPlatformInterface(ZCKOperatorInterface* platformInterface, Object* owner = nullptr) override;
  // The interface's next responder: the selection tool.
  Responder* naturalNextResponder() const override;

  bool isMoving() const { return m_state == Moving; }
  bool isResizing() const { return m_state == Resizing; }
  virtual bool isReshaping() const;
  // 1 while resizing by gesture, the resize handle's mode while a handle drives, else 0.
  int64_t resizingMode();

  // Geometry of the element, in its page's coordinates.
  Point center() const override;
  Rect frame() const override;
  double editingAngle() const override;
  Size editingSize() const override;
  bool canDrawBottomMidAffordances() const override;

  // Affordance sets. An outline-only editor (a rubber band's, set before its interface)
  // has none: it outlines its element until the band's selection is made.
  bool isOutlineOnly() const { return m_outlineOnly; }
  void setOutlineOnly(bool outlineOnly) { m_outlineOnly = outlineOnly; }
  void updateEditorForLockedElement();
  void updateEditorForUnlockedElement();
  // The locked or the unlocked set, as the element is now.
  void rebuildAffordances();
  virtual void updateAffordancesForLockedElement();
  virtual void updateAffordancesForUnlockedElement();
  virtual void elementWillChange(const Notification& note);
  virtual void elementChanged(const Notification& note);
  // New affordances of the registry's classes (none when the slot is empty or the
  // delegate refuses); the caller tags and adds them.
  Ref<ZCKOperatorAffordance> newResizeAffordance();
  Ref<ZCKOperatorAffordance> newRotationAffordance();
  virtual Ref<ZCKOperatorAffordance> newReshapeAffordance();
  virtual Ref<ZCKOperatorAffordance> newReshapeLetteringAffordance();
  Ref<ZCKOperatorAffordance> newLockedAffordance();
  Ref<ZCKOperatorAffordance> newImageParameterAffordance();
  Ref<ZCKOperatorAffordance> newSmartShapeAffordance();
  Ref<ZCKOperatorAffordance> newBalloonTailAffordance();
  Ref<ZCKOperatorAffordance> newBubbleVarietyAffordance();
  Ref<ZCKOperatorAffordance> newConnectingTailAffordance();
  Ref<ZCKOperatorAffordance> newDrawShapeAffordance();
  Ref<ZCKOperatorAffordance> newInstantAlphaAffordance();
  virtual ZCKOperatorAffordance* reshapeAffordance() { return affordanceWithTag(ZCKEditorReshapeAffordanceTag); }

  // State.
  void wasActivated() override;
  void wasSelected() override;
  void wasDeactivated() override;
  void beginEditing() override;
  void endEditing() override;
  void updatePanelMembershipWithPoint(Point point) override;
  virtual bool startMove(Point point);
  virtual bool startRotate(Point point);
  virtual bool startResize(Point point);

  // Changes of the element; a locked element refuses them.
  void moveToPoint(Point point) override { moveToPointWithSubElements(point, true); }
  virtual void moveToPointWithSubElements(Point point, bool withSubElements);
  void resizeToSize(Size size) override { resizeToSizeWithSubElements(size, true); }
  virtual void resizeToSizeWithSubElements(Size size, bool withSubElements);
  virtual bool resizeSubElements() const { return true; }
  // Sets the element's absolute angle.
  void rotateByDegrees(float degrees) override;
  void rotateElementByDegrees(Element* element, float degrees);
  bool drag(Point point) override;
  bool pinch(double factor) override;
  bool doubleHit(Point point) override;
  ZCKOperatorAffordance* doubleHitAffordance(Point viewPoint) override;
  // Arrow keys: 0 up, 1 down, 2 left, 3 right.
  bool nudge(int direction) override;
  virtual bool shouldNudgeSubElements() { return true; }
  bool isPreparedToReceiveText() override;
  // The element's own containsPoint (page coordinates).
  bool containsPoint(Point point) const override;
  bool isResponsibleForElement(const Element* element) const { return element == m_element.get(); }
  // What a drag of this editor moves.
  virtual Element* elementForDrag() const { return m_element.get(); }

  // The contour the reshape handles edit: a copy of the user contour, or none.
  virtual Ref<Path> reshapingPath() const;
  virtual void replaceReshapingPath(const Path* path);

  void beginRulerDecoration() override;
  void continueRulerDecoration() override;
  void endRulerDecoration() override;

  Point translatePointToOperator(Point point) const override;
  Point translatePointFromOperator(Point point) const override;

  void establishDrawingRotation() override;
  // No handles while the element moves.
  void drawAlignedAffordances() override;
  void drawUnalignedAffordances() override;
  // Without handle affordances the editor outlines its element.
  void drawRect(const Rect& rect) override;

 protected:
  Ref<Element> m_element;
  int64_t m_state = Inactive;
  bool m_outlineOnly = false;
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
  virtual bool reshapingAlwaysAvailable() const { return false; }
  virtual void resetCursorRects() {}
  virtual void selectElement(Element*) {}
  virtual void reselectElement(Element*) {}
  // In-place text editing, which the AppKit interface opens over the canvas.
  virtual void presentTextEditorForElement(Element*) {}
  virtual void presentLetteringTextEditorForElement(Element*) {}
  // A typed key while the element is selected; whether it was taken.
  virtual bool keyDownForText(Event&) { return false; }
  Point downPoint() const { return m_downPoint; }
  Point currPoint() const { return m_currPoint; }
  Point lastPoint() const { return m_lastPoint; }

  // The affordance class per kind of handle, shared by every editor; the AppKit
  // interface fills it when it is first used.
  static const Class* captionThreadAffordanceClass();
  static void setCaptionThreadAffordanceClass(const Class* cls);
  static const Class* drawShapeAffordanceClass();
  static void setDrawShapeAffordanceClass(const Class* cls);
  static const Class* imageParameterAffordanceClass();
  static void setImageParameterAffordanceClass(const Class* cls);
  static const Class* lockedAffordanceClass();
  static void setLockedAffordanceClass(const Class* cls);
  static const Class* reshapeContourAffordanceClass();
  static void setReshapeContourAffordanceClass(const Class* cls);
  static const Class* reshapeLetteringAffordanceClass();
  static void setReshapeLetteringAffordanceClass(const Class* cls);
  static const Class* reshapeLetteringPathAffordanceClass();
  static void setReshapeLetteringPathAffordanceClass(const Class* cls);
  static const Class* reshapeLineAffordanceClass();
  static void setReshapeLineAffordanceClass(const Class* cls);
  static const Class* resizeAffordanceClass();
  static void setResizeAffordanceClass(const Class* cls);
  static const Class* smartShapeAffordanceClass();
  static void setSmartShapeAffordanceClass(const Class* cls);
  static const Class* balloonTailAffordanceClass();
  static void setBalloonTailAffordanceClass(const Class* cls);
  static const Class* bubbleVarietyAffordanceClass();
  static void setBubbleVarietyAffordanceClass(const Class* cls);
  static const Class* connectingTailAffordanceClass();
  static void setConnectingTailAffordanceClass(const Class* cls);
  static const Class* rotationAffordanceClass();
  static void setRotationAffordanceClass(const Class* cls);
  static const Class* instantAlphaAffordanceClass();
  static void setInstantAlphaAffordanceClass(const Class* cls);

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
  static ZCKOperatorExtension* extensionForElementEditor(ZCKElementEditor*) { return nullptr; }
  // A new editor of that class with the delegate set and no platform interface.
  static Ref<ZCKElementEditor> editorForElement(Element* element, ZCKElementEditorDelegate* delegate);
};

}  // namespace vg
