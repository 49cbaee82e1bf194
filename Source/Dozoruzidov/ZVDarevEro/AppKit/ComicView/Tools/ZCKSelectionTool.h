// The canvas's default tool: one element editor per selected element, the meaning of a
// press (handle, guide, element, empty canvas), the moving step of a drag and the
// editors' policy answers. It never changes the selection itself: it asks its delegate,
// and the selection comes back to it as new editors.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKTool.h"

namespace vg {

class Balloon;
class ZCKBaseDocumentViewController;
class ZCKNSBaseComicViewController;
class ZCKSelectionTool;

// The comic view controller's answers to the selection tool.
class ZCKSelectionToolDelegate : public ZCKToolDelegate {
 public:
  virtual std::vector<Page*> pagesForSelectionTool(ZCKSelectionTool* tool) const = 0;
  virtual std::vector<Element*> selectedElementsForSelectionTool(ZCKSelectionTool* tool) const = 0;
  virtual std::vector<Element*> selectedMainElementsForSelectionTool(ZCKSelectionTool* tool) const = 0;
  virtual std::vector<Element*> unlockedSelectedElementsForSelectionTool(ZCKSelectionTool* tool, Page* page) const = 0;
  virtual void selectionToolDidClearSelection(ZCKSelectionTool* tool) = 0;
  virtual void selectionToolSelectedElement(ZCKSelectionTool* tool, Element* element) = 0;
  virtual void selectionToolExtendedSelectionWithElement(ZCKSelectionTool* tool, Element* element) = 0;
  virtual void selectionToolDeselectedElement(ZCKSelectionTool* tool, Element* element) = 0;
  virtual void selectionToolDidRemoveHorizontalGuideAtIndex(ZCKSelectionTool* tool, size_t index) = 0;
  virtual void selectionToolDidRemoveVerticalGuideAtIndex(ZCKSelectionTool* tool, size_t index) = 0;
  virtual bool selectionToolShouldPresentVarietyAffordanceForElement(ZCKSelectionTool* tool, Element* element) const = 0;
};

// The read-out of the moved elements' origin beside the pointer.
class ZCKSelectionToolMovingDecoration : public ZCKOperatorTextDecoration {
  VG_OBJECT(ZCKSelectionToolMovingDecoration, ZCKOperatorTextDecoration)

 public:
  ZCKSelectionTool* tool() const;
  QString text() const override;
};

class ZCKSelectionTool : public ZCKCoreGraphicsTool, public ZCKElementEditorDelegate {
  VG_OBJECT(ZCKSelectionTool, ZCKCoreGraphicsTool)

 public:
  // What the current press does.
  enum State : int64_t { Idle = 0, RubberBand = 1, Guideline = 2, EditorsIdle = 3, Moving = 4, Handle = 5 };

  virtual void initWithComicViewController(ZCKNSBaseComicViewController* controller);
  // Held weakly: the controller owns the tool.
  ZCKNSBaseComicViewController* baseComicViewController() const;
  ZCKBaseDocumentViewController* baseDocumentViewController() const;
  ZCKSelectionToolDelegate* selectionToolDelegate() const { return dynamic_cast<ZCKSelectionToolDelegate*>(delegate()); }

  int64_t state() const { return m_state; }
  void setState(int64_t state) { m_state = state; }
  const std::vector<Ref<ZCKElementEditor>>& editors() const { return m_editors; }
  // Deactivates the old editors, stores the new ones and activates them; state 3 or 0.
  virtual void setEditors(std::vector<Ref<ZCKElementEditor>> editors);
  void redisplayEditors();
  ZCKElementEditor* activeEditor() const { return m_activeEditor.get(); }
  void setActiveEditor(ZCKElementEditor* editor) { m_activeEditor = Ref<ZCKElementEditor>(editor); }
  // The origin of the moved elements after the last moving step (page coordinates).
  virtual Point centerOfMovement() const { return m_movingOrigin; }

  void willBeSelected() override {}
  void willBeDeselected() override;
  void zoomLevelChanged() override;

  // Press handling, view points.
  bool hit(Point viewPoint) override;
  bool doubleHit(Point viewPoint) override;

  std::vector<Element*> subelementsAtPointOnPage(Point pagePoint, Page* page) const;
  ZCKElementEditor* draggableEditorAtPoint(Point viewPoint) const;
  std::vector<Ref<ZCKElementEditor>> editorsToDragOnPage(Page* page) const;
  // One moving step from the last point to the current one.
  void movePrimaryEditorAndOtherSelectedEditors(ZCKElementEditor* primary,
                                                const std::vector<Ref<ZCKElementEditor>>& editors);
  ZCKElementEditor* activeBubbleEditor() const;
  bool editorsAreMoving() const;
  bool isMovingBubbleForBalloon(const Balloon* balloon) const;

  Rect extent() const override;
  bool isRespondingToUserInput() const override;
  bool isMoving() const override { return m_state == Moving; }
  bool isResizing() const override;
  bool isResizingWhileKeepingAspectRatio() const override;
  bool isReshaping() const override;
  Rect adjustRedisplayExtentForElement(const Rect& rect, Element* element) const override;
  bool align(int64_t alignment) override;
  void moveUp(Object* sender);
  void moveDown(Object* sender);
  void moveLeft(Object* sender);
  void moveRight(Object* sender);
  virtual void revealReshapeAffordances();

  // Hooks the platform subclass answers from the keyboard and the canvas.
  virtual bool modifyingSelection() const { return false; }
  virtual bool allowDraggingOfUnselectedElements() const { return false; }
  virtual bool shouldLockDragDirection() const { return false; }
  virtual bool shouldSnapDrag() const { return true; }
  virtual void updateDroppingContext(Element*) {}

  // The editors' questions (operator and editor delegate).
  bool operatorShouldProvideAffordanceOfClass(ZCKOperator* op, const Class& cls) override;
  bool operatorShouldProvideDecorationOfClass(ZCKOperator* op, const Class& cls) override;
  bool operatorShouldProvideExtendedAction(ZCKOperator* op, const QString& action) override;
  void beginUndoGroupingForOperator(ZCKOperator*) override;
  void endUndoGroupingForOperator(ZCKOperator*) override;
  ZCKSmartGuideLiner* smartGuideLinerForOperator(ZCKOperator*) const override { return nullptr; }
  ZCKSmartGridSnapper* smartGridSnapperForOperator(ZCKOperator*) const override { return nullptr; }
  // The canvas zoom, so handles keep their size on screen.
  float scaleForOperator(ZCKOperator*) const override;
  bool isOperatorRespondingToUserInput(ZCKOperator*) const override { return false; }
  View* comicViewForOperator(ZCKOperator*) const override { return nullptr; }
  Page* pageForElementEditor(ZCKElementEditor* editor) override;
  bool isMultipleSelectionForElementEditor(ZCKElementEditor* editor) override;
  bool elementEditorSelectionIncludesAnyOfElements(ZCKElementEditor* editor,
                                                  const std::vector<Element*>& elements) override;
  bool bubbleEditorShouldMoveBalloon(ZCKElementEditor*) override { return true; }
  bool isSelectionTemporaryForElementEditor(ZCKElementEditor*) override { return m_state == RubberBand; }
  bool elementEditorShouldKeepImageTopmostDuringDrag(ZCKElementEditor*) override { return true; }
  bool elementEditorShouldShowMidpointHandles(ZCKElementEditor*) override { return true; }
  bool elementEditorShouldPresentVarietyAffordanceForElement(ZCKElementEditor* editor, Element* element) override;
  bool elementEditorShouldReplaceExistingImageInPanel(ZCKElementEditor*, Element*, bool*, bool) override { return true; }
  void elementEditorDidCreateShape(ZCKElementEditor*, Element*) override {}
  // None: the selection tool makes no picture handles.
  Ref<ImageHandle> createImageHandleForElementEditor(ZCKElementEditor*, const QByteArray&, const QString&,
                                                     Ref<Error>*) override;
  Ref<ImageHandle> createImageHandleForElementEditor(ZCKElementEditor*, const QByteArray&, bool, Ref<Error>*) override;

  template <class B> static void describe(B& b) {
    b.action("moveUp:", &ZCKSelectionTool::moveUp);
    b.action("moveDown:", &ZCKSelectionTool::moveDown);
    b.action("moveLeft:", &ZCKSelectionTool::moveLeft);
    b.action("moveRight:", &ZCKSelectionTool::moveRight);
  }

 protected:
  bool isSelected(const Element* element) const;
  void willReplaceEditors();
  void didReplaceEditors();
  // Stores editors without the replacement bookkeeping.
  void storeEditors(std::vector<Ref<ZCKElementEditor>> editors) { m_editors = std::move(editors); }

  int64_t m_state = Idle;
  std::vector<Ref<ZCKElementEditor>> m_editors;
  Ref<ZCKElementEditor> m_activeEditor;
  Point m_currPoint = ZVPointInvalid;
  Point m_downPoint = ZVPointInvalid;
  Point m_lastPoint = ZVPointInvalid;
  Point m_movingOrigin = ZVPointInvalid;
  WeakRef<ZCKNSBaseComicViewController> m_baseComicViewController;
};

}  // namespace vg
