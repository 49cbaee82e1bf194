// One node of an editable path: a point with an incoming and an outgoing Bezier
// handle and a type that says which handles are in use. Immutable and mutable
// variants: copying a PathNode answers the node itself.
#pragma once
#include <cstdint>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class MutablePathNode;
class ZVAffineTransform;

// The two low bits say which control points are in use.
enum PathNodeType : int32_t {
  PathNodeCorner = 0,
  PathNodeSemiCurveIn = 1,   // control point 1, the incoming handle
  PathNodeSemiCurveOut = 2,  // control point 2, the outgoing handle
  PathNodeFullCurve = 3,
};

// "Corner", "SemiCurveIn", "SemiCurveOut", "FullCurve"; null outside 0 to 3.
QString PathNodeTypeName(int32_t type);

class PathNode : public Object {
  VG_OBJECT(PathNode, Object)

 public:
  PathNode() = default;
  // A corner node at the point: both control points there, colinear, not dirty.
  static Ref<PathNode> nodeWithPoint(Point p);
  PathNode& initWithPoint(Point p);

  int32_t type() const { return m_type; }
  Point location() const { return m_location; }
  bool colinear() const { return m_colinear; }
  Point controlPoint1() const { return m_cp1; }
  Point controlPoint2() const { return m_cp2; }
  bool dirty() const { return m_dirty; }
  void setDirty(bool dirty) { m_dirty = dirty; }

  // The node itself.
  Ref<Object> copy() const override;
  // A new mutable node with the same values, not dirty.
  Ref<Object> mutableCopy() const override;
  Ref<MutablePathNode> mutableCopyNode() const;
  // A mutable copy with the two control points exchanged; the type is kept.
  Ref<MutablePathNode> copyWithFlippedControlPoints() const;

  bool isEqual(const Object* other) const override;
  // Type and colinear equal, the three points each within 0.001.
  bool isEqualToPathNode(const PathNode* other) const;
  size_t hash() const override;
  QString description() const override;

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 protected:
  friend class MutablePathNode;
  // Copies every value but the dirty flag.
  void assignValuesFrom(const PathNode& other);

  int32_t m_type = PathNodeCorner;
  Point m_location;
  bool m_colinear = true;
  Point m_cp1;
  Point m_cp2;
  bool m_dirty = false;
};

class MutablePathNode : public PathNode {
  VG_OBJECT(MutablePathNode, PathNode)

 public:
  MutablePathNode() = default;
  static Ref<MutablePathNode> nodeWithPoint(Point p);

  // Store the value; an effective change sets the dirty flag (points compared exactly).
  void setType(int32_t type);
  void setLocation(Point p);
  void setColinear(bool colinear);
  void setControlPoint1(Point p);
  void setControlPoint2(Point p);

  // A plain PathNode with the same values.
  Ref<Object> copy() const override;

  // A change to a full curve also turns colinear on.
  void changeType(int32_t type);
  // Turning colinear on makes control point 2 the mirror image of control point 1.
  void changeColinear(bool colinear);
  // Moves the node with both control points.
  void changeLocation(Point p);
  // Sets control point 1; on a colinear node control point 2 follows: mirrored when
  // symmetric, else turned about the node by the same angle at its own distance.
  void changeControlPoint1KeepingControlPoint2Symmetric(Point p, bool symmetric);
  void changeControlPoint2KeepingControlPoint1Symmetric(Point p, bool symmetric);
  void offsetByDelta(Point delta);
  // None leaves the node unchanged.
  void transformUsingAffineTransform(const ZVAffineTransform* transform);
};

}  // namespace vg
