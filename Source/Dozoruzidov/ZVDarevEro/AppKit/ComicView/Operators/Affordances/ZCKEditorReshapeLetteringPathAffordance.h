// The layout path of a lettering in line mode and its scale points: path nodes and the
// active node's control points are dragged (anchored for a rotated lettering), nodes
// are inserted on the path and deleted (never the ends); scale points slide along the
// path between 5 % and 95 % of its length, their magnitude bars change the glyph height
// there, and scale points are inserted and deleted (never the ends). Every change goes
// straight back to the lettering. Hit points are in the lettering's frame, drag points
// page points.
#pragma once
#include <optional>
#include <set>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class Lettering;
class MutablePath;
class MutablePathNode;
class ZCKElementEditor;

// Section 0 addresses layout-path nodes, section 1 scale points.
struct ZCKLetteringIndexPath {
  size_t section = 0;
  size_t item = 0;
  auto operator<=>(const ZCKLetteringIndexPath&) const = default;
};

class ZCKEditorReshapeLetteringPathAffordance : public ZCKOperatorAffordance {
  VG_OBJECT(ZCKEditorReshapeLetteringPathAffordance, ZCKOperatorAffordance)

 public:
  // 0 node, 1 and 2 its control points, 3 a scale point's place, 4 its magnitude.
  enum HandleType : int64_t { NodeHandle = 0, ControlPoint1 = 1, ControlPoint2 = 2, ScaleLocation = 3, ScaleMagnitude = 4 };

  void initWithOperator(ZCKOperator* op) override;
  ZCKElementEditor* editor() const;
  Lettering* lettering() const;
  bool isReshaping() const override { return true; }
  bool drawsHandlesDuringInteraction() const override { return true; }
  QString undoActionName() const override { return QStringLiteral("Reshape"); }

  // A fresh copy of the layout path whose ends have usable handles.
  Ref<MutablePath> reshapingPath() const;
  Rect extent() const override;
  virtual Size sizeForHandleType(int64_t) const { return {0, 0}; }
  virtual Rect rectForHandleTypeAtPoint(int64_t type, Point point) const;
  // The scale point shown as a temporary full-curve node: on the path, its control
  // points half the magnitude above and below.
  Ref<MutablePathNode> pathNodeForScaleValue(Point value) const;
  bool scaleIndexIsMoveable(size_t index) const;

  bool indexPathIsSelected(const ZCKLetteringIndexPath& ip) const { return m_selectedIndexPaths.count(ip) > 0; }
  void addIndexPathToSelection(const ZCKLetteringIndexPath& ip) { m_selectedIndexPaths.insert(ip); }
  void removeIndexPathFromSelection(const ZCKLetteringIndexPath& ip) { m_selectedIndexPaths.erase(ip); }
  void setSelectionToIndexPath(const ZCKLetteringIndexPath& ip) { m_selectedIndexPaths = {ip}; }
  void clearSelection();
  const std::set<ZCKLetteringIndexPath>& selectedIndexPaths() const { return m_selectedIndexPaths; }
  std::optional<ZCKLetteringIndexPath> activeIndexPath() const;
  int64_t handleType() const { return m_handleType; }

  virtual bool shouldAddNewNode() const { return false; }
  virtual bool shouldToggleSelection() const { return false; }
  virtual bool addNewNode(Point) { return false; }
  bool addNewPathNode(Point framePoint);
  bool addNewScaleNode(Point framePoint);
  virtual void nodeAtIndexPathDidChange(const ZCKLetteringIndexPath&, int64_t) {}

  bool hitTest(Point framePoint) override;
  void continueDrag(Point pagePoint) override;
  void continueDragOfPathNode(Point pagePoint);
  void continueDragOfScalePoint(Point pagePoint);
  void deleteItem(Object* sender);
  template <class B> static void describe(B& b) { b.action("delete:", &ZCKEditorReshapeLetteringPathAffordance::deleteItem); }

  void draw() override;
  virtual void strokePath(MutablePath*) {}
  virtual void drawHandles() {}

 protected:
  void updateSelectionTogglingIndex(bool toggle);
  bool hits(int64_t type, Point at, Point p) const;
  void redisplayEditor();
  void writeLayoutPath(MutablePath* path);

  std::set<ZCKLetteringIndexPath> m_selectedIndexPaths;
  std::optional<ZCKLetteringIndexPath> m_activeIndexPath;
  int64_t m_handleType = NodeHandle;
};

}  // namespace vg
