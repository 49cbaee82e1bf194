// Node editing on the canvas: working copies of an element's node paths, a selection
// of nodes and one active node whose control points can be dragged. A press selects
// nodes (or a whole path by its stroke) and may add a node on the stroke; drags move
// nodes, control points or a whole path; nodes are deleted, aligned and nudged. Every
// change is written straight back into the model through `pathsHaveReshaped`.
// Hit points are element coordinates (page coordinates with the element's rotation
// undone); drag points are page coordinates.
#pragma once
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class Element;
class MutablePath;
class MutablePathNode;
class PathNode;
class ZCKElementEditor;
class ZVBezierPath;

// A node's address: its path in the cached array, then its place in that path.
struct ZCKNodeIndexPath {
  size_t path = 0;
  size_t node = 0;
  auto operator<=>(const ZCKNodeIndexPath&) const = default;
};

class ZCKEditorReshapeAffordance : public ZCKOperatorAffordance {
  VG_OBJECT(ZCKEditorReshapeAffordance, ZCKOperatorAffordance)

 public:
  enum HandleType : int64_t { NodeHandle = 0, ControlPoint1Handle = 1, ControlPoint2Handle = 2 };
  enum Change : int64_t { LocationChanged = 0, ControlPoint1Changed = 1, ControlPoint2Changed = 2, KindChanged = 3 };

  void initWithOperator(ZCKOperator* op) override;
  ZCKElementEditor* editor() const;
  Element* element() const;
  bool isValid() const override;
  bool isReshaping() const override { return isValid(); }
  bool drawsHandlesDuringInteraction() const override { return true; }
  // "Add Node" for a press that added a node, else "Reshape".
  QString undoActionName() const override;

  // The editable paths: fresh copies from the model (hook), the working copies kept
  // until the next refresh, and those copies handed over (the cache is dropped).
  virtual std::vector<Ref<MutablePath>> reshapeablePaths() const { return {}; }
  virtual void pathsHaveReshaped() {}
  std::vector<Ref<MutablePath>>& cachedPaths();
  void refreshCache() { m_cachedPaths.reset(); }
  std::vector<Ref<MutablePath>> reshapedPaths();
  // Each node of fresh reshapeable paths, path by path, with whether it is selected.
  void forEachReshapeableNode(const std::function<void(const PathNode* node, bool selected)>& visit) const;
  void editorDidEndEditing() override { refreshCache(); }
  Ref<ZVBezierPath> bezierPath();

  virtual Size sizeForHandleType(int64_t) const { return {0, 0}; }
  Rect rectForHandleTypeAtPoint(int64_t type, Point point) const;
  Rect extent() const override;

  // Hooks answered from the modifier keys by the canvas subclass.
  virtual bool shouldToggleSelection() const { return false; }
  virtual bool shouldAddNewNode() const { return false; }
  virtual bool keepControlPointsColinear() const { return true; }
  virtual bool keepControlPointsSymmetric() const { return false; }
  virtual bool canEditHandlesOfNodeAtIndexPath(const ZCKNodeIndexPath&) const { return true; }
  virtual void nodeAtIndexPathDidChange(const ZCKNodeIndexPath&, int64_t) {}

  bool hitTest(Point elementPoint) override;
  bool addNewNode(Point elementPoint);
  MutablePathNode* activeNode();
  MutablePath* activePath();
  MutablePathNode* pathNodeAtIndexPath(const ZCKNodeIndexPath& indexPath);
  std::vector<MutablePathNode*> selectedPathNodes();
  void toggleNodeAtIndexPath(const ZCKNodeIndexPath& indexPath);
  const std::set<ZCKNodeIndexPath>& selectedIndexPaths() const { return m_selectedIndexPaths; }
  std::optional<ZCKNodeIndexPath> activeIndexPath() const { return m_activeIndexPath; }
  int64_t handleType() const { return m_handleType; }

  void beginDrag(Point pagePoint) override;
  void continueDrag(Point pagePoint) override;
  virtual void continueDragOfNode(Point pagePoint);
  virtual void continueDragOfPath(Point pagePoint);

  // Actions reaching the affordance through the responder chain.
  // delete: removes the selected nodes of the active path.
  virtual void deleteNodes(Object* sender);
  // delete: with no node selected is refused, so the key that sent it beeps.
  bool validateUserInterfaceItem(const QString& action, Object* item) override;
  bool alignSelection(int64_t alignment) override;
  bool nudgeSelection(int direction) override;
  void moveUp(Object*) { nudgeSelection(0); }
  void moveDown(Object*) { nudgeSelection(1); }
  void moveLeft(Object*) { nudgeSelection(2); }
  void moveRight(Object*) { nudgeSelection(3); }
  template <class B> static void describe(B& b) {
    b.action("delete:", &ZCKEditorReshapeAffordance::deleteNodes);
    b.action("moveUp:", &ZCKEditorReshapeAffordance::moveUp);
    b.action("moveDown:", &ZCKEditorReshapeAffordance::moveDown);
    b.action("moveLeft:", &ZCKEditorReshapeAffordance::moveLeft);
    b.action("moveRight:", &ZCKEditorReshapeAffordance::moveRight);
  }

  void draw() override;
  virtual void strokePath(MutablePath*) {}
  virtual void drawHandles() {}

 protected:
  void updateSelectionTogglingIndex(bool toggle);
  MutablePathNode* unselectedNodeInPath(size_t pathIndex);
  std::vector<MutablePathNode*> selectedNodesInPath(size_t pathIndex);
  bool indexPathExists(const ZCKNodeIndexPath& indexPath);
  void redisplayEditor();
  // Converts page points to element coordinates and back; identity without an element.
  Point convertPointToElement(Point pagePoint) const;
  Point convertPointFromElement(Point elementPoint) const;
  // Keeps `anchor` (element coordinates before the change) where it was on the page
  // while the model recomputes the element's frame.
  void writeBackKeepingAnchor(Point anchor);

  std::optional<std::vector<Ref<MutablePath>>> m_cachedPaths;
  std::set<ZCKNodeIndexPath> m_selectedIndexPaths;
  std::optional<ZCKNodeIndexPath> m_activeIndexPath;
  int64_t m_handleType = NodeHandle;
  // A node to add where the press hit the stroke: added when the press's undo step
  // begins (beginDrag), so that the addition is undone with it.
  std::optional<Point> m_pendingInsertion;
  bool m_insertedThisPress = false;
};

}  // namespace vg
