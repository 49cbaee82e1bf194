// The editable node path of the model: an ordered list of nodes, open or closed,
// that converts itself to and from the kit's Bezier path. Its Bezier form is built
// lazily and handed out without copying. Immutable and mutable variants: copying
// a Path answers the path itself.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

class MutablePath;
class ZVAffineTransform;
class ZVBezierPath;

class Path : public Object {
  VG_OBJECT(Path, Object)

 public:
  // An empty open path, not editable.
  Path();

  // Four plain nodes at the rect's corners, closed.
  Path& initWithRect(const Rect& rect);
  // Two nodes of the path's node class, open.
  Path& initWithStartPointEndPoint(Point start, Point end);
  // PathNode for a path, MutablePathNode for a mutable path.
  virtual const Class& pathNodeClass() const { return PathNode::staticClass(); }

  const std::vector<Ref<PathNode>>& nodes() const { return m_nodes; }
  bool closed() const { return m_closed; }
  bool editable() const { return m_editable; }

  // Collection accessors of "nodes"; an index outside the list is refused.
  void insertObjectInNodesAtIndex(PathNode* node, size_t index);
  void removeObjectFromNodesAtIndex(size_t index);

  // Neighbours by identity; closed paths wrap; none past an open end or for a stranger.
  PathNode* nodeAfterNode(const PathNode* node) const;
  PathNode* nodeBeforeNode(const PathNode* node) const;

  // Exactly two corner nodes.
  bool isStraightLine() const;
  Rect bounds() const;
  // The Bezier form's control-point bounds; an open path ending in a node with an
  // incoming handle adds the span from that node to its control point 2.
  Rect controlPointBounds() const;
  bool isUnderPoint(Point p) const;
  // A new path from a transformed copy of the Bezier form; the receiver is unchanged.
  Ref<MutablePath> applyTransform(const ZVAffineTransform* transform) const;
  int64_t indexForNewNodeAtLocation(Point) const { return 0; }

  // Angles in degrees of the direction leaving the node toward the next node, and
  // arriving back toward the previous node. A missing neighbour reads as the origin.
  float angleLeadingFromNode(const PathNode* node) const;
  float angleLeadingToNode(const PathNode* node) const;

  bool isEqual(const Object* other) const override;
  // Node counts, closed flags and the nodes pairwise; editable does not count.
  bool isEqualToPath(const Path* other) const;
  size_t hash() const override { return m_nodes.size() * 2 + (m_closed ? 1 : 0); }
  QString description() const override;

  // The path itself.
  Ref<Object> copy() const override;
  // A new mutable path of mutable copies of the nodes.
  Ref<Object> mutableCopy() const override;
  Ref<MutablePath> mutableCopyPath() const;

  // The Bezier form, rebuilt when a node, the node list or the closed flag changed.
  // The cached object itself: callers copy it before changing it.
  Ref<ZVBezierPath> bezierPath() const;

  // A new mutable path of mutable nodes from the first subpath of the Bezier path.
  static Ref<MutablePath> pathFromBezierPath(const ZVBezierPath* path);
  // One path per subpath, in order.
  static std::vector<Ref<MutablePath>> pathsFromBezierPath(const ZVBezierPath* path);
  // A closed path of corner nodes from an old panel template's eight point slots;
  // the count picks the slots (three at least, all eight from 8 on).
  static Ref<MutablePath> pathFromLegacyPointArrayCount(const Point points[8], unsigned count);

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 protected:
  friend class MutablePath;
  // Whether the Bezier form must be rebuilt; clears every node's dirty flag.
  bool checkDirty() const;
  void dropCachedPath() const { m_cachedPath = nullptr; }
  void copyContentsFrom(const Path& other, bool mutableNodes);

  std::vector<Ref<PathNode>> m_nodes;
  bool m_closed = false;
  bool m_editable = false;
  mutable Ref<ZVBezierPath> m_cachedPath;
  mutable bool m_cacheDirty = false;
};

class MutablePath : public Path {
  VG_OBJECT(MutablePath, Path)

 public:
  MutablePath() = default;
  const Class& pathNodeClass() const override { return MutablePathNode::staticClass(); }

  // A plain Path of plain copies of the nodes.
  Ref<Object> copy() const override;

  void setEditable(bool editable) { m_editable = editable; }
  // Also drops the cached Bezier form.
  void setClosed(bool closed);
  void insertNodeAtIndex(PathNode* node, size_t index) { insertObjectInNodesAtIndex(node, index); }
  void addNode(PathNode* node) { insertObjectInNodesAtIndex(node, m_nodes.size()); }
  // Removes the node (by identity); nothing when it is not in the path.
  void deleteNode(const PathNode* node);
  // Whether the path keeps at least two nodes after a deletion.
  bool canDeleteNode(const PathNode*) const { return m_nodes.size() > 2; }

  // The editing operations change mutable nodes only; plain nodes are left as they are.
  void offsetByDelta(Point delta);
  void transformUsingAffineTransform(const ZVAffineTransform* transform);
  // Makes the node a full curve with handles parallel to the line between its
  // neighbours. The end node of an open path uses itself for its missing neighbour.
  void convertNodeToFullCurve(PathNode* node);
  // Every node not yet a full curve converted, in order.
  void smooth();
  // Every node made a corner; handles and colinear flags are kept.
  void sharpen();
};

}  // namespace vg
