// Shape mode: the six-node envelope, its upkeep, and the mapping of glyph outlines
// from the glyphs' frame into it.
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/LetteringEnvelopeMap.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/LetteringPathOps.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"

namespace vg {

using namespace lettering;

namespace {

// Keeps the shape-mode envelope, a closed path of six nodes, and bends the glyph outlines into it.
// Nodes 0 to 2 run along the top row and 3 to 5 back along the bottom, so 1 and 4 are the row
// middles. After an edit updateShapeGeometry() first settles the nodes, then takes centre and size
// from the envelope's bounds, and last moves the layout path to the same centre. The glyph
// outlines are made separately, by offsetting each glyph in its own frame and then mapping it
// through the envelope.
Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point mul(Point a, double k) { return {a.x * k, a.y * k}; }
Point mid(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// The top row curve (0) or the bottom row curve (1) of a set of deform points.
std::array<Point, 4> rowCurve(const DeformPoints& p, int row) {
  // Points 0 to 3 are the corners and 4 and 5 the row middles. Both rows are read from left to
  // right, the bottom one from point 3 to point 2.
  Point from = row == 0 ? p[0] : p[3], to = row == 0 ? p[1] : p[2], middle = row == 0 ? p[4] : p[5];
  // k is how far the middle lies off the straight chord, and both inner control points are shifted
  // by it. From (0,0) to (100,0) with the middle at (50,20), k is (0,20) and the control points
  // are (30,20) and (70,20).
  Point k = sub(middle, mid(from, to));
  Point span = sub(to, from);
  return {from, add(add(from, mul(span, 0.3)), k), add(add(from, mul(span, 0.7)), k), to};
}

// Needs a path whose nodes are MutablePathNode; for another node type the cast gives null.
MutablePathNode* mutableNode(const MutablePath& path, size_t i) {
  return dynamic_cast<MutablePathNode*>(path.nodes()[i].get());
}

}  // namespace

Point Lettering::_deformPointInFrameUsingDeformPointsTangent(Point p, const Rect& frame, const DeformPoints& points,
                                                             Point* tangent) {
  // The height within the frame just picks a row, without blending: v below 0.5 takes the top
  // curve, 0.5 and above the bottom one. The horizontal share is the curve parameter, and a frame
  // without extent gives 0.
  double v = frame.size.height > 0 ? (p.y - frame.origin.y) / frame.size.height : 0;
  double t = frame.size.width > 0 ? (p.x - frame.origin.x) / frame.size.width : 0;
  std::array<Point, 4> c = rowCurve(points, v < 0.5 ? 0 : 1);
  if (tangent) *tangent = cubicTangentThird(c, t);
  return cubicPoint(c, t);
}

void Lettering::setPathFromDeformPoints(const DeformPoints& p) {
  m_path = envelopeFromDeformPoints(p);
  // Set by hand because m_path is replaced already: _updateNodes() compares with the new path and
  // would miss this change.
  m_needsCachedPathRebuild = true;
  updateGeometry();
}

Ref<MutablePath> Lettering::envelopeFromDeformPoints(const DeformPoints& p) const {
  const Rect unit = makeRect(0, 0, 100, 100);
  Point t1, t4;
  // In this 100 by 100 frame x = 50 gives t = 0.5, while y = 0 and y = 100 select the top and the
  // bottom row. The results are the two middle nodes.
  Point n1 = _deformPointInFrameUsingDeformPointsTangent({50, 0}, unit, p, &t1);
  Point n4 = _deformPointInFrameUsingDeformPointsTangent({50, 100}, unit, p, &t4);

  auto corner = [](Point at, int32_t type) {
    Ref<MutablePathNode> node = MutablePathNode::nodeWithPoint(at);
    node->setType(type);
    node->setColinear(false);
    return node;
  };
  auto middle = [](Point at, Point cp1, Point cp2) {
    Ref<MutablePathNode> node = MutablePathNode::nodeWithPoint(at);
    node->setControlPoint1(cp1);
    node->setControlPoint2(cp2);
    node->setColinear(true);
    node->setType(PathNodeFullCurve);
    return node;
  };
  auto envelope = make<MutablePath>();
  envelope->addNode(corner(p[0], PathNodeSemiCurveOut).get());
  envelope->addNode(middle(n1, sub(n1, mul(t1, 0.5)), add(n1, mul(t1, 0.5))).get());
  envelope->addNode(corner(p[1], PathNodeSemiCurveIn).get());
  envelope->addNode(corner(p[2], PathNodeSemiCurveOut).get());
  // The nodes pass the bottom row from right to left but its tangent points from left to right, so
  // the signs are the reverse of those at the top middle node.
  envelope->addNode(middle(n4, add(n4, mul(t4, 0.5)), sub(n4, mul(t4, 0.5))).get());
  envelope->addNode(corner(p[3], PathNodeSemiCurveIn).get());
  envelope->setClosed(true);
  // Deform points are relative to the centre, while the envelope is kept in page space.
  envelope->offsetByDelta(center());
  return envelope;
}

void Lettering::_updateNodes() {
  if (!m_path || m_path->nodes().size() != 6) return;
  // The work is done on a copy, so that the old path is still there to compare with at the end.
  Ref<MutablePath> edited = m_path->mutableCopyPath();
  MutablePathNode* n[6];
  for (size_t i = 0; i < 6; ++i) n[i] = mutableNode(*edited, i);
  constexpr double Third = 0.333333;
  // Unless the user has placed it, the middle node returns to the midpoint of its corners, its
  // handles a third of the way towards them. Corners at x 0 and 90 give a node at 45 with handles
  // near 30 and 60.
  if (!m_topNodeIsEdited) {
    Point at = mid(n[0]->location(), n[2]->location());
    n[1]->setLocation(at);
    n[1]->setControlPoint1(add(at, mul(sub(n[0]->location(), at), Third)));
    n[1]->setControlPoint2(add(at, mul(sub(n[2]->location(), at), Third)));
  }
  if (!m_bottomNodeIsEdited) {
    Point at = mid(n[5]->location(), n[3]->location());
    n[4]->setLocation(at);
    // Along the closed path node 3 comes before node 4, so control point 2 is the one facing node
    // 5.
    n[4]->setControlPoint2(add(at, mul(sub(n[5]->location(), at), Third)));
    n[4]->setControlPoint1(add(at, mul(sub(n[3]->location(), at), Third)));
  }
  // The corner handles depend on the middle handles and must follow them. Each lies halfway from
  // its corner to the nearest middle handle: corner 0 and handle 30 give 15.
  n[0]->setControlPoint2(mid(n[0]->location(), n[1]->controlPoint1()));
  n[2]->setControlPoint1(mid(n[2]->location(), n[1]->controlPoint2()));
  n[5]->setControlPoint1(mid(n[5]->location(), n[4]->controlPoint2()));
  n[3]->setControlPoint2(mid(n[3]->location(), n[4]->controlPoint1()));
  // An envelope that comes out unchanged leaves the glyph cache valid.
  if (!edited->isEqualToPath(m_path.get())) m_needsCachedPathRebuild = true;
  m_path = edited;
}

Point Lettering::deformPoint(Point p) const { return LetteringEnvelopeMap(*this).map(p); }

Ref<ZVBezierPath> Lettering::deformBezierPath(const ZVBezierPath* path) const {
  if (!path) return nullptr;
  return LetteringEnvelopeMap(*this).mapPath(*path);
}

std::vector<Ref<ZVBezierPath>> Lettering::_transformedGlyphsWithinShape() {
  std::vector<Ref<ZVBezierPath>> result;
  LetteringEnvelopeMap map(*this);
  float runningTilt = m_tilt;
  float referenceArea = 0;
  for (size_t i = 0; i < m_glyphsInfo.size(); ++i) {
    const GlyphInfo& info = m_glyphsInfo[i];
    if (!info.glyphPath || info.glyphPath->isPoint()) continue;
    Ref<ZVBezierPath> outline = info.glyphPath->copyPath();
    if (m_tilt != 0) {
      rotatePathAbout(*outline, runningTilt, centerOf(outline->bounds()));
      // The tilt alternates from one visible glyph to the next, for example 10, -10, 10. Glyphs
      // skipped above do not take a turn.
      runningTilt = -runningTilt;
    }
    // The offset is applied before the mapping, so that it bends with the envelope.
    Point d = _deviationForGlyphInShape(info);
    if (d.x != 0 || d.y != 0) translatePath(*outline, d.x, d.y);
    outline = windLike(map.mapPath(*outline), referenceArea);
    // Inserting at the front gives reverse text order: the last glyph is drawn first and earlier
    // glyphs lie over later ones.
    result.insert(result.begin(), outline);
  }
  return result;
}

void Lettering::updateShapeGeometry() {
  _updateNodes();
  if (!m_path) return;
  Rect b = m_path->bounds();
  // An envelope without bounds leaves centre and size as they were.
  if (RectIsNull(b)) return;
  Point c = centerOf(b);
  if (c != center()) setCenter(c);
  if (b.size != size()) setSize(b.size);
  synchronizePathGeometry();
}

// Keeps the layout path centred on the element although shape mode does not use it, so that a
// switch to line mode finds it in place. The path is moved as a copy and set anew only when the
// centres differ.
void Lettering::synchronizePathGeometry() {
  if (!m_layoutPath) return;
  Point c = centerOf(m_layoutPath->bounds());
  if (c == center()) return;
  Ref<ZVBezierPath> moved = m_layoutPath->copyPath();
  translatePath(*moved, center().x - c.x, center().y - c.y);
  setLayoutPath(moved);
}

}  // namespace vg
