// The selection tool the canvas uses: it takes the canvas's presses through the
// responder chain, dispatches them by the state the hit decision chose, runs the rubber
// band, move and guideline loops, follows the document selection with new editors,
// answers the neutral tool's hooks from the modifier keys and draws the band.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionTool.h"
#include "Platform/UI/Events/Event.h"

namespace vg {

class ZCKComicViewController;
class ZVRulerView;

// The read-out beside a manual guide while it is dragged.
class ZCKSelectionAppKitToolGuidelineDecoration : public ZCKOperatorTextDecoration {
  VG_OBJECT(ZCKSelectionAppKitToolGuidelineDecoration, ZCKOperatorTextDecoration)

 public:
  double guidelineOffset() const { return m_guidelineOffset; }
  void setGuidelineOffset(double offset) { m_guidelineOffset = offset; }
  QString text() const override;

 private:
  double m_guidelineOffset = 0;
};

// The key-value observing context of the tool's observation of the selection.
extern const char ZCKSelectionToolSelectionObserving[];

class ZCKSelectionAppKitTool : public ZCKSelectionTool, public ZCKToolAppKitInterface {
  VG_OBJECT(ZCKSelectionAppKitTool, ZCKSelectionTool)

 public:
  static Ref<ZCKSelectionAppKitTool> create(ZCKComicViewController* controller);
  ~ZCKSelectionAppKitTool() override;
  void initWithComicViewController(ZCKNSBaseComicViewController* controller) override;
  ZCKComicViewController* comicViewController() const;
  Event* currentEvent() const { return m_currentEvent.get(); }
  void setCurrentEvent(Event* event) { m_currentEvent = Ref<Event>(event); }

  // Presses reach the tool through the canvas's responder chain. A middle-button drag
  // on the selection duplicates it and drags the copies, as an Option-drag does.
  void mouseDown(Event& event) override;
  void otherMouseDown(Event& event) override;
  // Keys go to the editors' interfaces: arrows to every editor, the rest to the active
  // (or only) editor; what they leave passes on.
  void keyDown(Event& event) override;
  void flagsChanged(Event& event) override;

  bool modifyingSelection() const override;
  bool allowDraggingOfUnselectedElements() const override { return true; }
  bool shouldLockDragDirection() const override { return false; }
  bool shouldSnapDrag() const override;
  void updateDroppingContext(Element* panel) override;

  Object* controller() const override;
  bool isRespondingToUserInput() const override;
  bool isEditingText() const override;
  Rect displayRectForDecorationText(const QString& text, Point point) const override;
  void displayDecorationText(const QString& text, Point point) override;
  bool rulersVisible() const override;
  void beginEchoingRectToRulers(const Rect& rect) override;
  void continueEchoingRectToRulers(const Rect& rect) override;
  void stopEchoingRectToRulers() override;
  void resetCursorRects() override;
  void setEditors(std::vector<Ref<ZCKElementEditor>> editors) override;
  void willBeSelected() override;
  void willBeDeselected() override;
  void revealReshapeAffordances() override;
  Point centerOfMovement() const override;
  bool hasCenteredOrigin() const;
  Point correctPointForCenteredOrigin(Point point) const;
  void drawRect(const Rect& rect) override;
  void drawDragSelectionInRect(const Rect& rect);

  // Answers to the editors.
  View* comicViewForOperator(ZCKOperator* op) const override;
  ZCKSmartGuideLiner* smartGuideLinerForOperator(ZCKOperator* op) const override;
  ZCKSmartGridSnapper* smartGridSnapperForOperator(ZCKOperator* op) const override;
  bool isOperatorRespondingToUserInput(ZCKOperator* op) const override;
  bool bubbleEditorShouldMoveBalloon(ZCKElementEditor* editor) override;
  bool elementEditorShouldReplaceExistingImageInPanel(ZCKElementEditor* editor, Element* panel, bool* cancel,
                                                     bool imageAlreadyClipped) override;

  // Following the selection.
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;
  void activateEditorForSelection();
  // The canvas's chain becomes canvas, then the responders in reverse order.
  void replaceResponders(const std::vector<Responder*>& responders);

  // The loops.
  void processDragSelection(Event& event);
  void processMoveSelectedElements(Event& event, bool duplicateFirst = false);
  void processDragGuideline(Event& event);
  void processDragGuidelineInRuler(Event& event, ZVRulerView* ruler, size_t index);
  // The rubber band's temporary selection of the rectangle (view coordinates).
  void selectElementsInRect(const Rect& rect);
  const std::vector<Element*>& dragSelectedElements() const { return m_dragSelectedElements; }
  const std::vector<Ref<ZCKElementEditor>>& dragSelectedEditors() const { return m_dragSelectedEditors; }
  Rect dragSelectionArea() const { return m_dragSelectionArea; }
  uint64_t clickCount() const { return m_clickCount; }

 private:
  void updateDragSelectedEditor(std::vector<Ref<ZCKElementEditor>> editors);
  void handOffToAffordance(Event& event);
  Point locationInCanvas(const Event& event) const;

  std::vector<Ref<ZCKElementEditor>> m_dragSelectedEditors;
  // While a band's selection is made: its editors, taken on by the new selection.
  std::vector<Ref<ZCKElementEditor>> m_editorsToReuse;
  std::vector<Element*> m_dragSelectedElements;
  Rect m_dragSelectionArea = RectZero;
  int32_t m_currentAxisRestriction = 0;
  Point m_currentAxisDownPoint = ZVPointInvalid;
  uint64_t m_clickCount = 0;
  Ref<Event> m_currentEvent;
  WeakRef<Object> m_observed;  // the document view controller whose selection the tool follows
};

}  // namespace vg
