// Operators edit the canvas interactively: every tool and every element editor is one.
// An operator holds ordered affordances (handles that take drags) and decorations
// (badges and read-outs), one active affordance, a platform interface that does all
// that is window-bound and a delegate that answers policy questions. Points are in the
// coordinates of the operator's page unless a comment says otherwise.
#pragma once
#include <QString>
#include <cstdint>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Responder/Responder.h"

namespace vg {

class Class;
class Cursor;
class Event;
class Page;
class View;
class ZCKOperator;
class ZCKSmartGridSnapper;
class ZCKSmartGuideLiner;
class ZCKUnitsFormatter;

// Four-character codes of affordances and decorations.
constexpr int64_t ZCKFourCharCode(const char (&c)[5]) {
  return (int64_t(uint8_t(c[0])) << 24) | (int64_t(uint8_t(c[1])) << 16) | (int64_t(uint8_t(c[2])) << 8) |
         int64_t(uint8_t(c[3]));
}
inline constexpr int64_t ZCKOperatorResizeAffordanceTag = ZCKFourCharCode("RSZR");
inline constexpr int64_t ZCKEditorRotationAffordanceTag = ZCKFourCharCode("ROTN");
inline constexpr int64_t ZCKEditorReshapeAffordanceTag = ZCKFourCharCode("RSHP");
inline constexpr int64_t ZCKEditorSmartShapeAffordanceTag = ZCKFourCharCode("SSHP");
inline constexpr int64_t ZCKEditorLockedAffordanceTag = ZCKFourCharCode("LCKD");
inline constexpr int64_t ZCKEditorReshapeLetteringPathAffordanceTag = ZCKFourCharCode("RSLP");
inline constexpr int64_t ZCKEditorBalloonTailAffordanceTag = ZCKFourCharCode("BTAL");
inline constexpr int64_t ZCKCaptionEditorThreadAffordanceTag = ZCKFourCharCode("CTHD");
inline constexpr int64_t ZCKElementEditorPinnedDecorationTag = ZCKFourCharCode("Pind");
inline constexpr int64_t CKEditorMatchSizeDecorationTag = ZCKFourCharCode("MtSz");
inline constexpr int64_t kZCKEditorInstantAlphaTag = ZCKFourCharCode("alfa");

// The platform side of an operator. Tools answer it themselves; element editors have
// an interface object of their own.
class ZCKOperatorInterface {
 public:
  virtual ~ZCKOperatorInterface() = default;
  // The operator's extent in canvas (view) coordinates.
  virtual Rect extent() const = 0;
  // The visible area of the canvas.
  virtual Rect editingBounds() const = 0;
  virtual Rect adjustExtentIfNeeded(const Rect& rect) const = 0;
  virtual void endEditing() = 0;
  virtual void reset() = 0;
  virtual void saveGraphicsState() = 0;
  virtual void restoreGraphicsState() = 0;
  // A page rectangle to redisplay, and drawing the operator now.
  virtual void needsDisplayInRect(const Rect& rect) = 0;
  virtual void display() = 0;
  virtual Rect convertRectToPage(const Rect& rect, const Page* page) const = 0;
  virtual Point convertPointToPage(Point point, const Page* page) const = 0;
  virtual Rect convertRectFromPage(const Rect& rect, const Page* page) const = 0;
  virtual Point convertPointFromPage(Point point, const Page* page) const = 0;
  virtual Page* pageAtPoint(Point viewPoint) const = 0;
  virtual Point bestLocationForDecorationType(int64_t type) const = 0;
  virtual Rect displayRectForDecorationText(const QString& text, Point point) const = 0;
  // Draws into the current graphics context.
  virtual void displayDecorationText(const QString& text, Point point) = 0;
  virtual bool rulersVisible() const = 0;
  virtual void beginEchoingRectToRulers(const Rect& rect) = 0;
  virtual void continueEchoingRectToRulers(const Rect& rect) = 0;
  virtual void stopEchoingRectToRulers() = 0;
  // Points added around every handle for hit tests, before division by the scale.
  virtual float handlePadding() const = 0;
  virtual bool isTextEditing() const = 0;
};

// The policy side of an operator: the comic view controller for tools, the selection
// tool for element editors.
class ZCKOperatorDelegate {
 public:
  virtual ~ZCKOperatorDelegate() = default;
  virtual bool operatorShouldProvideAffordanceOfClass(ZCKOperator* op, const Class& cls) = 0;
  virtual bool operatorShouldProvideDecorationOfClass(ZCKOperator* op, const Class& cls) = 0;
  virtual bool operatorShouldProvideExtendedAction(ZCKOperator* op, const QString& action) = 0;
  virtual void beginUndoGroupingForOperator(ZCKOperator* op) = 0;
  virtual void endUndoGroupingForOperator(ZCKOperator* op) = 0;
  virtual ZCKSmartGuideLiner* smartGuideLinerForOperator(ZCKOperator* op) const = 0;
  virtual ZCKSmartGridSnapper* smartGridSnapperForOperator(ZCKOperator* op) const = 0;
  virtual float scaleForOperator(ZCKOperator* op) const = 0;
  virtual bool isOperatorRespondingToUserInput(ZCKOperator* op) const = 0;
  virtual View* comicViewForOperator(ZCKOperator* op) const = 0;
};

// An operator's menu extension. The interfaces of this system make none.
class ZCKOperatorMenuInterface {
 public:
  virtual ~ZCKOperatorMenuInterface() = default;
  virtual std::vector<Ref<Object>> menuItems() const { return {}; }
  virtual void showMenu() {}
  virtual bool canPerformAction(const QString&, Object*) const { return false; }
};

class ZCKOperatorExtension : public Object, public ZCKOperatorMenuInterface {
  VG_OBJECT(ZCKOperatorExtension, Object)

 public:
  virtual void initWithOperator(ZCKOperator* op);
  ZCKOperator* operatorObject() const { return m_operator.lock().get(); }

 private:
  WeakRef<ZCKOperator> m_operator;
};

// A passive overlay: a badge or a read-out.
class ZCKOperatorDecoration : public Responder {
  VG_OBJECT(ZCKOperatorDecoration, Responder)

 public:
  virtual void initWithOperator(ZCKOperator* op);
  ZCKOperator* operatorObject() const { return m_operator.lock().get(); }
  virtual bool enabled() const { return m_enabled; }
  void setEnabled(bool enabled) { m_enabled = enabled; }
  int64_t type() const { return m_type; }
  void setType(int64_t type) { m_type = type; }
  int64_t tag() const { return m_tag; }
  void setTag(int64_t tag) { m_tag = tag; }
  Point location() const { return m_location; }
  void setLocation(Point location) { m_location = location; }
  // Read-outs exist only while the user drags.
  virtual bool dynamic() const { return false; }
  virtual Rect extent() const { return RectZero; }
  virtual void draw() {}
  QString description() const override;

 private:
  bool m_enabled = true;
  int64_t m_type = 0;
  int64_t m_tag = 0;
  Point m_location;
  WeakRef<ZCKOperator> m_operator;
};

// A text read-out beside the pointer, drawn by the operator's platform interface.
class ZCKOperatorTextDecoration : public ZCKOperatorDecoration {
  VG_OBJECT(ZCKOperatorTextDecoration, ZCKOperatorDecoration)

 public:
  ZCKOperatorTextDecoration();
  ~ZCKOperatorTextDecoration() override;
  // Lengths in the user's units; made on first use.
  ZCKUnitsFormatter* formatter() const;
  void setFormatter(ZCKUnitsFormatter* formatter);
  // A length through the formatter, as a single precision number.
  QString formattedLength(double points) const;
  bool dynamic() const override { return true; }
  virtual QString text() const { return QString(); }
  Rect textRect() const;
  Rect extent() const override { return textRect(); }
  void draw() override;

 private:
  mutable Ref<ZCKUnitsFormatter> m_formatter;
};

// An interactive handle. Its drag points are in operator coordinates and invalid
// while it is idle.
class ZCKOperatorAffordance : public ZCKOperatorDecoration {
  VG_OBJECT(ZCKOperatorAffordance, ZCKOperatorDecoration)

 public:
  void initWithOperator(ZCKOperator* op) override;
  bool isResponding() const;
  Point initialPoint() const { return m_initialPoint; }
  Point currentPoint() const { return m_currentPoint; }
  virtual bool hitTest(Point) { return false; }
  virtual bool doubleHitTest(Point) { return false; }
  virtual void beginDrag(Point point);
  virtual void continueDrag(Point point);
  virtual void endDrag(Point point);
  Rect extent() const override;
  virtual bool isValid() const { return true; }
  virtual bool isSecondary() const { return false; }
  virtual bool isReshaping() const { return false; }
  virtual bool drawsHandlesDuringInteraction() const { return false; }
  virtual bool isAlignedWithEditingAngle() const { return true; }
  virtual void validate();
  virtual void willBeRemoved() {}
  virtual void editorWillBeginEditing() {}
  virtual void editorDidEndEditing() {}
  virtual void modifiersChanged() {}
  virtual bool deleteSelection() { return false; }
  virtual bool alignSelection(int64_t) { return false; }
  virtual bool nudgeSelection(int) { return false; }
  // The affordance's own cursor rectangles (element editors with handles).
  virtual void resetCursorRects() {}
  // The resize handle's mode while it drives the editor; 0 for other handles.
  virtual int64_t mode() const { return 0; }
  // The angle a line affordance shows, in degrees.
  virtual double currentAngle() const { return 0; }
  // The name of the undo step a drag of this handle makes; empty for none.
  virtual QString undoActionName() const { return QString(); }
  Responder* naturalNextResponder() const override;

  // Hit rectangles: the handle grown by the interface's padding over the scale.
  Rect hitRectForHandleRect(const Rect& rect, double scale) const;
  bool handleRectContainsPoint(const Rect& rect, Point point, double scale) const;
  // The drawing scale of handles (the canvas zoom), 1 without a delegate.
  double operatorScale() const;
  // Bounds of a rectangle of the operator's unrotated frame turned by its editing angle.
  Rect rotatedRectForOperator(const Rect& rect) const;
  // A cursor over a page rectangle of the operator's page (element editors only).
  void addCursorRect(const Rect& pageRect, Cursor* cursor);
  // A text read-out of that class beside the pointer until the drag ends, when the
  // delegate allows it; the one already there otherwise.
  ZCKOperatorDecoration* addReadoutOfClass(const Class& cls);
  // The looped sound of a handle drag (muted by the preference).
  void startDragSound(unsigned type);
  void stopDragSound();
  // The application's current event, for modifier keys; may be null.
  static Event* currentEvent();

  // The modal tracking loop of a press on the handle.
  View* operatorView() const;
  Point convertEventToPointInView(const Event& event) const;
  void mouseDown(Event& event) override;
  void mouseDragged(Event& event) override;
  void mouseUp(Event& event) override;
  void flagsChanged(Event& event) override;

 protected:
  Point m_initialPoint = ZVPointInvalid;
  Point m_currentPoint = ZVPointInvalid;

 private:
  int m_dragSound = -1;
};

class ZCKOperator : public Responder {
  VG_OBJECT(ZCKOperator, Responder)

 public:
  ZCKOperator() = default;
  ~ZCKOperator() override;

  // Platform interface and delegate. The delegate is not owned; the interface is held
  // by `owner` when it is an object other than the operator.
  ZCKOperatorInterface* platformInterface() const { return m_platformInterface; }
  virtual void setPlatformInterface(ZCKOperatorInterface* platformInterface, Object* owner = nullptr);
  ZCKOperatorDelegate* delegate() const { return m_delegate; }
  virtual void setDelegate(ZCKOperatorDelegate* delegate) { m_delegate = delegate; }
  View* comicView() const;
  ZCKOperatorInterface* appKitInterface() const { return m_platformInterface; }
  ZCKOperatorExtension* extension() const { return m_extension.get(); }

  // Geometry; the base operator has none.
  virtual Point center() const { return {0, 0}; }
  virtual Rect frame() const { return RectZero; }
  virtual double editingAngle() const { return 0; }
  virtual Point editingCenter() const { return center(); }
  virtual Size editingSize() const { return frame().size; }
  virtual Rect editingFrame() const { return frame(); }
  virtual Point centerForRotation() const { return center(); }
  virtual Point centerForDrag() const { return center(); }
  virtual bool maintainAspectRatio() const { return false; }
  virtual bool canDrawBottomMidAffordances() const { return true; }
  virtual bool isTextEditor() const { return false; }
  virtual bool isValid() const { return true; }
  virtual Rect frameExpandedForAffordances() const;
  Rect frameWithoutDecorations() const { return frameExpandedForAffordances(); }
  Rect extentWithoutAffordances() const;
  // Frame, enabled affordances and decorations, in page coordinates passed through the
  // interface's adjustExtentIfNeeded; zero without an interface.
  virtual Rect extent() const;

  // Affordances, in drawing order; hit tests walk them from the last.
  const std::vector<Ref<ZCKOperatorAffordance>>& affordances();
  void validateAffordances();
  void addAffordance(ZCKOperatorAffordance* affordance);
  ZCKOperatorAffordance* affordanceWithTag(int64_t tag);
  void removeAffordance(ZCKOperatorAffordance* affordance);
  void removeAffordanceWithTag(int64_t tag);
  void removeAllAffordances();
  void removeSecondaryAffordances();
  // A new affordance of the class made for this operator, when the delegate provides it;
  // not yet in the list.
  Ref<ZCKOperatorAffordance> newAffordanceOfClass(const Class* cls);
  ZCKOperatorAffordance* activeAffordance() const { return m_activeAffordance.get(); }
  void setActiveAffordance(ZCKOperatorAffordance* affordance) { m_activeAffordance = Ref<ZCKOperatorAffordance>(affordance); }
  bool affordanceHandleContainsPoint(Point point);

  // Decorations, in drawing order.
  const std::vector<Ref<ZCKOperatorDecoration>>& decorations() const { return m_decorations; }
  void addDecoration(ZCKOperatorDecoration* decoration);
  ZCKOperatorDecoration* decorationWithTag(int64_t tag) const;
  void removeDecorationWithTag(int64_t tag);
  void removeAllDecorations();
  std::vector<ZCKOperatorDecoration*> dynamicDecorations() const;
  void removeDynamicDecorations();
  void updateDecorationsLocations();

  // Drawing: the interface redisplays the extent; drawRect draws affordances, then
  // decorations.
  virtual void setNeedsDisplay();
  virtual void drawRect(const Rect& rect);
  void draw() { drawRect(extent()); }
  virtual void establishDrawingRotation() {}
  virtual void drawAlignedAffordances();
  virtual void drawUnalignedAffordances();
  virtual void drawDecorations();

  // Interaction.
  virtual bool hit(Point point) { return containsPoint(point); }
  virtual bool doubleHit(Point) { return false; }
  virtual ZCKOperatorAffordance* hitAffordance(Point point);
  // A view point; the affordance that takes a double press, not made active.
  virtual ZCKOperatorAffordance* doubleHitAffordance(Point viewPoint);
  virtual bool drag(Point point);
  virtual bool pinch(double factor);
  virtual void rotateByDegrees(float) {}
  virtual void resizeToSize(Size) {}
  void resizeToSizeFlipped(Size size, bool, bool) { resizeToSize(size); }
  virtual bool nudge(int direction);
  virtual bool align(int64_t alignment);
  virtual bool containsPoint(Point point) const;
  virtual void moveToPoint(Point) {}

  // State.
  virtual void wasActivated() {}
  virtual void wasSelected() { setNeedsDisplay(); }
  virtual void wasDeactivated();
  virtual void beginEditing() {}
  virtual void endEditing();
  virtual void updatePanelMembershipWithPoint(Point) {}
  virtual void viewDidAutoscrollByDelta(Point) {}
  virtual bool isPreparedToReceiveText() { return false; }
  virtual void modifiersChanged();
  // Element editors echo their element on the rulers.
  virtual void beginRulerDecoration() {}
  virtual void continueRulerDecoration() {}
  virtual void endRulerDecoration() {}
  virtual bool isRespondingToUserInput() const;
  virtual bool validate();
  void close() { removeAllAffordances(); }

  // Coordinates.
  virtual Point translatePointToOperator(Point point) const { return point; }
  virtual Point translatePointFromOperator(Point point) const { return point; }
  Point rotatePointToOperator(Point point) const;
  Point rotatePointFromOperator(Point point) const;
  Point convertPointToOperator(Point point) const { return rotatePointToOperator(translatePointToOperator(point)); }
  Point convertPointFromOperator(Point point) const { return translatePointFromOperator(rotatePointFromOperator(point)); }

  // Drag bookkeeping.
  Point secondPoint() const { return m_secondPoint; }
  void setSecondPoint(Point point) { m_secondPoint = point; }
  Point currentPoint() const { return m_currentPoint; }
  Point previousPoint() const { return m_previousPoint; }

 protected:
  Point m_secondPoint;
  Point m_currentPoint;
  Point m_previousPoint;
  Point m_initialPoint;
  Point m_anchorPoint;

 private:
  std::vector<Ref<ZCKOperatorAffordance>> m_affordances;
  Ref<ZCKOperatorAffordance> m_activeAffordance;
  std::vector<Ref<ZCKOperatorDecoration>> m_decorations;
  ZCKOperatorInterface* m_platformInterface = nullptr;
  Ref<Object> m_platformInterfaceOwner;
  Ref<ZCKOperatorExtension> m_extension;
  ZCKOperatorDelegate* m_delegate = nullptr;
};

}  // namespace vg
