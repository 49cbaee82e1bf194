/*
 * Turns a path into painted wall faces, lazily: a setter that changes the shape or shading calls
 * invalidate, and the next draw rebuilds. A build fixes the offset and far-end transform, finds
 * the path's orientation and walks its elements; segments pass through addLine and addBezierCurve
 * to addFace, which culls and colours, and _sortFaces then orders the survivors. Culling, light
 * and sorting all multiply by the sign in m_normalDirection, so it must be nonzero before the
 * first addFace. Painting relies on order alone, with later drawing covering earlier.
 */
#include "Dozoruzidov/ZVGraphics3DKit/Extrusion/ZV3DPathRenderer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "Dozoruzidov/ZVFoundation/ZVObjectAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGraphicsContextQueries.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(ZV3DPathRenderer)

namespace {

constexpr double Pi = std::numbers::pi;
// Corner test of the edge lines: 5 degrees.
constexpr float CornerThreshold = 0.08726646259971647f;
constexpr float RadiansPerDegree = float(Pi / 180);
constexpr int64_t MaxSilhouetteSamples = 100000;

Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point3D sub3(Point3D a, Point3D b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3D cross3(Point3D a, Point3D b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot3(Point3D a, Point3D b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3D at(Point p, float z) { return {float(p.x), float(p.y), z}; }

// The normal of a quad's plane: (b − a) × (d − a).
Point3D quadNormal(const ZVFlatQuad& q) { return cross3(sub3(q.b, q.a), sub3(q.d, q.a)); }

// ZVAngleBetweenPoints gives degrees; both angle tests run in radians.
float angleInRadians(Point t, Point reference) { return float(ZVAngleBetweenPoints(t, reference)) * RadiansPerDegree; }

// Shifts the angle so that its sign flips where the tangent runs along the extrusion, in either
// direction. An angle of 0.1 gives about -3.04 and -0.1 gives about 3.04, while angles just below
// and above pi give small negative and positive values. Adding twoPi first keeps fmod's result
// from going negative for angles above -twoPi.
float signedSilhouetteAngle(float a) {
  constexpr float twoPi = float(2 * Pi);
  return std::fmod(a + twoPi, twoPi) - float(Pi);
}

// Even-odd test in x and y only: counts the edges crossed by a ray from p towards larger x, and an
// odd count means inside. z plays no part, because overlap matters only as seen on the page.
bool strictlyInside(Point3D p, const ZVFlatQuad& q) {
  const Point3D edges[4][2] = {{q.a, q.d}, {q.a, q.b}, {q.b, q.c}, {q.c, q.d}};
  int count = 0;
  for (const auto& e : edges) {
    Point3D u = e[0], v = e[1];
    // Both comparisons are strict, so a horizontal edge is skipped and the division by v.y - u.y
    // below cannot be by zero.
    bool between = (u.y < p.y && p.y < v.y) || (v.y < p.y && p.y < u.y);
    if (!between) continue;
    float x = u.x + (p.y - u.y) / (v.y - u.y) * (v.x - u.x);
    if (p.x < x) ++count;
  }
  return count % 2 == 1;
}

Rect quadBounds(const ZVFlatQuad& q) {
  float minX = std::min({q.a.x, q.b.x, q.c.x, q.d.x}), maxX = std::max({q.a.x, q.b.x, q.c.x, q.d.x});
  float minY = std::min({q.a.y, q.b.y, q.c.y, q.d.y}), maxY = std::max({q.a.y, q.b.y, q.c.y, q.d.y});
  return makeRect(minX, minY, maxX - minX, maxY - minY);
}

// Exact comparison, z included. Neighbouring walls meet at common corners, and such a touch must
// not count as one face overlapping the other.
bool isCornerOf(Point3D p, const ZVFlatQuad& q) { return p == q.a || p == q.b || p == q.c || p == q.d; }

// The first corner of `inner` strictly inside `outer`'s outline and not one of its corners.
bool hasCornerInside(const ZVFlatQuad& inner, const ZVFlatQuad& outer) {
  for (Point3D p : {inner.a, inner.b, inner.c, inner.d})
    if (strictlyInside(p, outer) && !isCornerOf(p, outer)) return true;
  return false;
}

// +1 when every corner of `corners` lies on the normal's side of the plane (or on it),
// −1 when every one lies on the other side, else 0.
int sideOfPlane(const ZVFlatQuad& corners, const ZVFlatQuad& plane) {
  Point3D n = quadNormal(plane);
  bool negative = false, positive = false;
  for (Point3D p : {corners.a, corners.b, corners.c, corners.d}) {
    float s = dot3(n, sub3(p, plane.a));
    negative |= s < 0;
    positive |= s > 0;
  }
  // Corners that all lie in the plane set neither flag and so answer 1.
  if (!negative) return 1;
  if (!positive) return -1;
  return 0;
}

bool sameColor(const Ref<Color>& a, const Ref<Color>& b) { return a == b || (a && b && a->isEqual(b.get())); }

// A null colour leaves the context's fill and stroke colours as they were, so the next drawing
// uses whatever was set before.
void useColor(GraphicsContext& context, const Ref<Color>& color) {
  if (!color) return;
  context.setFillColor(color->rgba());
  context.setStrokeColor(color->rgba());
}

}  // namespace

// Per-build values: the extrusion offset and the far-end transform.
struct ZV3DPathRenderer::Build {
  Point off;
  AffineTransform far;
  float farDepth = 0;
  Point farPoint(Point p) const { return PointApplyAffineTransform(add(p, off), far); }
};

// With m_dX = 20 and m_depth = 0.5 the offset is 10 in x and farDepth is 50. A perspective of 0
// gives s = 1, a far end of equal size; towards 1 it shrinks to a point. The scaling centre is the
// middle of the bounds moved by the offset, which is why farPoint must add off before applying
// far: for bounds from 0 to 100, offset 10 and s = 0.5, x = 0 goes to 10 and then to 35 around the
// centre 60.
ZV3DPathRenderer::Build ZV3DPathRenderer::makeBuild() const {
  Build build;
  build.off = {float(m_dX * m_depth), float(m_dY * m_depth)};
  float s = float(std::cos(m_perspective * Pi * 0.5));
  Rect r = m_path->bounds();
  Point centre = add({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}, build.off);
  build.far = ZVAffineTransform::transformToScaleXByYByAroundPoint(s, s, centre)->transformStruct();
  build.farDepth = 100 * m_depth;
  return build;
}

// RectNull marks the bounds as not yet computed; bounds() tests for it.
ZV3DPathRenderer::ZV3DPathRenderer()
    : m_shadingColor(zvColorInCalibratedRGBColorspace(*Color::calibratedRGB(1, 0, 0))), m_cachedBounds(RectNull) {}
ZV3DPathRenderer::~ZV3DPathRenderer() = default;

Ref<ZV3DPathRenderer> ZV3DPathRenderer::create() { return make<ZV3DPathRenderer>(); }

// The path is compared, not watched. After editing the same path object in place, setting it again
// returns early here, so the caller must call invalidate itself.
void ZV3DPathRenderer::setPath(const Ref<ZVBezierPath>& path) {
  if (path == m_path || (path && m_path && path->isEqual(m_path.get()))) return;
  m_path = path;
  invalidate();
}

// NaN never equals itself, so a setter given NaN invalidates on every call.
#define VG_REBUILDING_SETTER(name, member, type) \
  void ZV3DPathRenderer::name(type value) {      \
    if (member == value) return;                 \
    member = value;                              \
    invalidate();                                \
  }
VG_REBUILDING_SETTER(setDX, m_dX, float)
VG_REBUILDING_SETTER(setDY, m_dY, float)
VG_REBUILDING_SETTER(setLightAngle, m_lightAngle, float)
VG_REBUILDING_SETTER(setPerspective, m_perspective, float)
VG_REBUILDING_SETTER(setDepth, m_depth, float)
VG_REBUILDING_SETTER(setUseShading, m_useShading, bool)
#undef VG_REBUILDING_SETTER

void ZV3DPathRenderer::setShadingColor(const Ref<Color>& color) {
  // Converting before comparing puts both colours in one colour space, and addFace relies on it
  // when it reads components 0 to 2 as red, green and blue. A null or unconvertible colour is
  // ignored and the old one stays.
  Ref<Color> calibrated = color ? zvColorInCalibratedRGBColorspace(*color) : nullptr;
  if (!calibrated || sameColor(calibrated, m_shadingColor)) return;
  m_shadingColor = calibrated;
  invalidate();
}

// m_colorLock covers the front and edge colours only. The getters copy the reference under the
// lock, so the caller's colour stays alive if another thread replaces it. Neither setter
// invalidates, since faces take their colour from m_shadingColor.
Ref<Color> ZV3DPathRenderer::color() const {
  std::lock_guard lock(m_colorLock);
  return m_color;
}

void ZV3DPathRenderer::setColor(const Ref<Color>& color) {
  std::lock_guard lock(m_colorLock);
  m_color = color;
}

Ref<Color> ZV3DPathRenderer::edgesColor() const {
  std::lock_guard lock(m_colorLock);
  return m_edgesColor;
}

void ZV3DPathRenderer::setEdgesColor(const Ref<Color>& color) {
  std::lock_guard lock(m_colorLock);
  m_edgesColor = color;
}

void ZV3DPathRenderer::invalidate() {
  m_faces.clear();
  m_hasFaces = false;
  m_cachedBounds = RectNull;
  // Zero asks the next build to work out the orientation. A direction given through
  // setNormalDirection therefore lasts only until the next invalidate, and should be set after the
  // other properties.
  m_normalDirection = 0;
}

Rect ZV3DPathRenderer::bounds() {
  if (!RectIsNull(m_cachedBounds)) return m_cachedBounds;
  // Without a path the result is the zero rectangle grown by 2, that is (-2, -2, 4, 4).
  Rect r = RectZero;
  if (m_path) {
    float f = float(std::cos(m_perspective * Pi * 0.2));
    r = m_path->bounds();
    r.origin.x += m_dX * m_depth * f;
    r.origin.y += m_dY * m_depth * f;
  }
  m_cachedBounds = RectInset(r, -2, -2);
  return m_cachedBounds;
}

// Sums the cross products of successive points, which gives twice the enclosed area with a sign;
// curves count by their end points alone. The square (0,0), (1,0), (1,1), (0,1) sums to -2 when
// closed, so the answer is -1. A tie, an empty path or none also gives -1, never 0, so _buildFaces
// always gets a usable sign.
float ZV3DPathRenderer::orientationOfPath(const ZVBezierPath* path) {
  float sum = 0, positive = 0, negative = 0;
  Point current, start;
  auto term = [&](Point to) {
    sum += float(current.y * to.x - to.y * current.x);
    current = to;
  };
  const ZVBezierPathElementStruct* elements = path ? path->elements() : nullptr;
  for (int64_t i = 0; path && i < path->elementCount(); ++i) {
    const ZVBezierPathElementStruct& e = elements[i];
    switch (e.type) {
      case ZVMoveToBezierPathElement: current = start = e.points[0]; break;
      case ZVLineToBezierPathElement: term(e.points[0]); break;
      case ZVCurveToBezierPathElement: term(e.points[2]); break;
      case ZVClosePathBezierPathElement:
        term(start);
        if (sum > 0) positive += sum;
        else negative -= sum;
        sum = 0;
        current = start = Point{};
        break;
      default: break;
    }
  }
  return positive > negative ? 1 : -1;
}

// Adds a front-to-back line at p when the outline turns there by more than the threshold. An
// invalid previousTangent means that no segment precedes p, so there is no corner to judge yet.
void ZV3DPathRenderer::addLine(Build& build, Point p, Point previousTangent, Point tangent, ZV3DFace* face,
                               ZV3DFace* previousFace) {
  if (!m_showEdges || !ZVPointIsValid(previousTangent)) return;
  // Written as a negated test so that a NaN angle also adds no line.
  if (!(std::fabs(angleInRadians(tangent, previousTangent)) > CornerThreshold)) return;
  Ref<ZVLine> line = ZVLine::create(p, build.farPoint(p));
  // Both neighbours hold the line, so it is still drawn when addFace drops one of them.
  face->addLine(line);
  if (previousFace) previousFace->addLine(line);
}

// Makes one or more walls from a curve and returns the face of the last piece. The face passed in
// goes to the first piece, because addLine may already have put a corner line on it; further
// pieces get new faces.
Ref<ZV3DFace> ZV3DPathRenderer::addBezierCurve(Build& build, Ref<ZVBezierCurve> curve, Ref<ZV3DFace> face,
                                               Ref<ZV3DFace> previousFace, bool split) {
  // Halving: with shading every curved wall is cut into pieces of at most 5 units.
  double length = curve->arcLength();
  // A face has a single colour, so a curved wall needs short pieces for its shade to change
  // gradually. A curve of length 18 is halved to 9 and then 4.5, giving four pieces.
  if (m_useShading && !curve->isStraight() && std::isfinite(length) &&
      (length > 5 || length - curve->distanceFromStartToEnd() > 5)) {
    float u = 0;
    curve->pointAtArcLengthNormalParameter(float(length / 2), nullptr, &u);
    // A split at either end would leave a piece as long as the original, and the recursion would
    // not end.
    if (u > 0 && u < 1) {
      std::vector<Ref<ZVBezierCurve>> halves = curve->splitAtParameter(u);
      Ref<ZV3DFace> first = addBezierCurve(build, halves[0], face, previousFace, split);
      return addBezierCurve(build, halves[1], ZV3DFace::create(), first, split);
    }
  }
  // Silhouette split: the wall turns from facing one way to the other where the signed
  // angle between the tangent and the extrusion changes sign. Each split continues on
  // the remaining part in this loop rather than by recursion.
  while (split) {
    length = curve->arcLength();
    // The length is capped before the conversion, as a double beyond the integer's range cannot be
    // converted. A length that is not finite gives 0 and no split.
    int64_t n = std::isfinite(length) ? int64_t(std::min(length, double(INT32_MAX))) : 0;
    if (n < 2) break;
    // One sample per unit of length; curves longer than MaxSilhouetteSamples units are
    // sampled that many times, evenly, so that a huge outline cannot stall the build.
    float step = n > MaxSilhouetteSamples ? float(n) / float(MaxSilhouetteSamples) : 1.0f;
    if (n > MaxSilhouetteSamples) n = MaxSilhouetteSamples;
    Point p0 = curve->pointForParameter(0);
    // The extrusion direction is taken from the point to its own far point, because with
    // perspective it differs along the curve.
    float previous = signedSilhouetteAngle(angleInRadians(curve->tangentForParameter(0), sub(build.farPoint(p0), p0)));
    bool didSplit = false;
    for (int64_t i = 1; i < n; ++i) {
      float u = 0;
      Point pi = curve->pointAtArcLengthNormalParameter(float(i) * step, nullptr, &u);
      Point qi = build.farPoint(pi);
      float current = signedSilhouetteAngle(angleInRadians(curve->tangentForParameter(u), sub(qi, pi)));
      if (previous * current < 0) {
        if (!(u > 0 && u < 1)) break;
        // Made whether or not m_showEdges is set; paintFace checks the flag before drawing. The
        // line belongs to both sides of the split, like a corner line.
        Ref<ZVLine> line = ZVLine::create(pi, qi);
        Ref<ZV3DFace> next = ZV3DFace::create();
        face->addLine(line);
        next->addLine(line);
        std::vector<Ref<ZVBezierCurve>> parts = curve->splitAtParameter(u);
        // No sign change was found before u, so the first part needs no further search and is
        // passed with split off. The loop goes on with the rest of the curve and its new face.
        previousFace = addBezierCurve(build, parts[0], face, previousFace, false);
        curve = parts[1];
        face = next;
        didSplit = true;
        break;
      }
      previous = current;
    }
    if (!didSplit) break;
  }
  Point start = curve->from(), end = curve->to();
  Ref<ZVBezierPath> wall = ZVBezierPath::bezierPath();
  wall->moveToPoint(start);
  wall->curveToPointControlPoint1ControlPoint2(end, curve->tanFrom(), curve->tanTo());
  wall->lineToPoint(build.farPoint(end));
  // The far edge runs backwards, from end to start, so its control points are swapped.
  // Transforming control points affinely gives exactly the transformed curve.
  wall->curveToPointControlPoint1ControlPoint2(build.farPoint(start), build.farPoint(curve->tanTo()),
                                               build.farPoint(curve->tanFrom()));
  wall->closePath();
  addFace({at(start, 0), at(end, 0), at(build.farPoint(end), build.farDepth), at(build.farPoint(start), build.farDepth)},
          wall, face.get());
  return face;
}

// Only faces that pass the orientation test enter m_faces; for the others no path, colour or quad
// is set. Take the square running (0,0), (1,0), (1,1), (0,1), orientation -1, extruded by (1,1):
// its bottom edge has n.z = 1 and is dropped, its top edge has n.z = -1 and is kept.
void ZV3DPathRenderer::addFace(const ZVFlatQuad& quad, const Ref<ZVBezierPath>& path, ZV3DFace* face) {
  if (!path || path->isEmpty()) return;
  path->setLineJoinStyle(2);
  Point3D n = quadNormal(quad);
  if (!(n.z * m_normalDirection > 0)) return;  // turned away or of no area
  face->setPath(path);
  if (m_useShading) {
    float theta = m_lightAngle * RadiansPerDegree;
    // The light lies in the drawing plane. Multiplying it by the orientation cancels the flip that
    // the path's direction gives to n, so the shade does not depend on which way the outline runs.
    Point3D light{std::sin(theta) * m_normalDirection, -std::cos(theta) * m_normalDirection, 0};
    float cosine = dot3(light, n) / (std::sqrt(dot3(light, light)) * std::sqrt(dot3(n, n)));
    // Rounding can carry the cosine just past ±1, where acos is NaN.
    float k = float(std::acos(std::clamp(std::isnan(cosine) ? 0.0f : cosine, -1.0f, 1.0f)) / Pi);
    face->setColor(zvColorWithCalibratedRedGreenBlueAlpha(m_shadingColor->component(0) * k,
                                                          m_shadingColor->component(1) * k,
                                                          m_shadingColor->component(2) * k, 1));
  } else {
    face->setColor(m_shadingColor);
  }
  face->setQuad(quad);
  m_faces.push_back(Ref<ZV3DFace>(face));
}

void ZV3DPathRenderer::_buildFaces() {
  m_faces.clear();
  // Set even when there is no path, so that draw does not build again each time; setting a path
  // later clears it through invalidate.
  m_hasFaces = true;
  if (!m_path) return;
  Build build = makeBuild();
  if (m_normalDirection == 0) m_normalDirection = orientationOfPath(m_path.get());

  Point current, start;
  Point previousTangent = ZVPointInvalid, firstTangent = ZVPointInvalid;
  Ref<ZV3DFace> previousFace, firstFace;
  const ZVBezierPathElementStruct* elements = m_path->elements();
  for (int64_t i = 0; i < m_path->elementCount(); ++i) {
    const ZVBezierPathElementStruct& e = elements[i];
    Ref<ZV3DFace> face = ZV3DFace::create();
    switch (e.type) {
      case ZVMoveToBezierPathElement: current = start = e.points[0]; continue;
      case ZVLineToBezierPathElement: {
        Point d = sub(e.points[0], current);
        addLine(build, current, previousTangent, d, face.get(), previousFace.get());
        // A straight edge keeps one tangent direction, so it is not searched for a silhouette.
        face = addBezierCurve(build, ZVBezierCurve::bezierCurveWithStraightLineFromTo(current, e.points[0]), face,
                              previousFace, false);
        previousTangent = d;
        current = e.points[0];
        break;
      }
      case ZVCurveToBezierPathElement: {
        Ref<ZVBezierCurve> curve =
            ZVBezierCurve::bezierCurveWithPointFromTanFromTanToTo(current, e.points[0], e.points[1], e.points[2]);
        addLine(build, current, previousTangent, curve->tangentForParameter(0), face.get(), previousFace.get());
        addBezierCurve(build, curve, face, previousFace, true);
        previousTangent = curve->tangentForParameter(1);
        current = e.points[2];
        break;
      }
      case ZVClosePathBezierPathElement: {
        Point d = sub(start, current);
        addLine(build, current, previousTangent, d, face.get(), previousFace.get());
        // The start point is a corner too, but its line has to wait until the closing edge's
        // direction is known. It is shared with firstFace, kept since the first segment for this
        // purpose.
        addLine(build, start, d, firstTangent, face.get(), firstFace.get());
        Ref<ZVBezierPath> wall = ZVBezierPath::bezierPath();
        wall->moveToPoint(current);
        wall->lineToPoint(start);
        wall->lineToPoint(build.farPoint(start));
        wall->lineToPoint(build.farPoint(current));
        wall->closePath();
        // If the outline had already returned to its start, this quad has no area and addFace
        // drops it.
        addFace({at(current, 0), at(start, 0), at(build.farPoint(start), build.farDepth),
                 at(build.farPoint(current), build.farDepth)},
                wall, face.get());
        // Forgetting the faces and tangents keeps the next subpath from forming a corner with this
        // one.
        previousFace = firstFace = nullptr;
        previousTangent = firstTangent = ZVPointInvalid;
        current = start;
        continue;
      }
      default: previousTangent = ZVPointInvalid; break;
    }
    if (!firstFace) {
      if (!ZVPointIsValid(firstTangent)) firstTangent = previousTangent;
      firstFace = face;
    }
    previousFace = face;
  }
  _sortFaces();
}

// Faces that do not overlap on the page have no order and give 0; the bounds test settles that
// cheaply for distant pairs. Otherwise the corners of the overlapping face are placed against the
// other's plane, and the sign is reversed when they are g's corners, so that both cases describe g
// relative to f.
int ZV3DPathRenderer::relationOfFaceToFace(const ZV3DFace* g, const ZV3DFace* f) {
  const ZVFlatQuad &gq = g->quad(), &fq = f->quad();
  if (!RectIntersectsRect(quadBounds(gq), quadBounds(fq))) return 0;
  if (hasCornerInside(gq, fq)) return -sideOfPlane(gq, fq);
  if (hasCornerInside(fq, gq)) return sideOfPlane(fq, gq);
  return 0;
}

void ZV3DPathRenderer::_sortFaces() {
  // Depth first: a face is placed after every not yet placed face that lies behind it.
  // An explicit stack keeps long chains of faces off the call stack.
  std::vector<Ref<ZV3DFace>> sorted;
  sorted.reserve(m_faces.size());
  struct Visit {
    size_t face, next;
  };
  std::vector<Visit> stack;
  for (size_t root = 0; root < m_faces.size(); ++root) {
    // Faces already marked done never reach the sorted list, so the sort needs freshly built
    // faces.
    if (m_faces[root]->done()) continue;
    // Marking a face on entry, not on completion, ends the search when faces overlap in a cycle.
    m_faces[root]->setDone(true);
    stack.push_back({root, 0});
    while (!stack.empty()) {
      Visit& visit = stack.back();
      const ZV3DFace* f = m_faces[visit.face].get();
      bool descended = false;
      while (visit.next < m_faces.size()) {
        size_t gi = visit.next++;
        ZV3DFace* g = m_faces[gi].get();
        if (g->done()) continue;
        // Kept faces have normals whose z has the orientation's sign, so for orientation 1 the
        // normal's side is the far side. If g's corners lie there, the relation is -1 and g is
        // placed first. For orientation -1 both signs flip and the product is the same.
        if (float(relationOfFaceToFace(g, f)) * m_normalDirection == -1) {
          g->setDone(true);
          stack.push_back({gi, 0});
          // The push may move the stack's storage and leave visit dangling, so the outer loop
          // fetches it again. Its next index has already advanced, and the scan resumes from
          // there.
          descended = true;
          break;
        }
      }
      if (descended) continue;
      sorted.push_back(m_faces[visit.face]);
      stack.pop_back();
    }
  }
  m_faces = std::move(sorted);
}

// Edge lines go down first, so the face's own fill and stroke are painted over them.
void ZV3DPathRenderer::paintFace(const ZV3DFace& face) const {
  GraphicsContext* context = ZVGetCurrentGraphicsContext();
  if (!context || !face.path()) return;
  if (m_showEdges && !face.lines().empty()) {
    Ref<ZVBezierPath> lines = ZVBezierPath::bezierPath();
    for (const Ref<ZVLine>& line : face.lines()) {
      lines->moveToPoint(line->from());
      lines->lineToPoint(line->to());
    }
    lines->setLineWidth(1);
    useColor(*context, edgesColor());
    lines->stroke();
  }
  face.path()->setLineWidth(1);
  useColor(*context, face.color());
  // The first fill covers whole pixels, so the background does not show through the seams between
  // neighbouring faces; the antialiased fill and stroke then smooth the outline.
  context->setShouldAntialias(false);
  face.path()->fill();
  context->setShouldAntialias(true);
  face.path()->fill();
  face.path()->stroke();
}

void ZV3DPathRenderer::draw() {
  std::lock_guard lock(m_faceLock);
  GraphicsContext* context = ZVGetCurrentGraphicsContext();
  if (!m_hasFaces) _buildFaces();
  if (!context || !m_path) return;
  Ref<Color> edges = edgesColor();
  if (m_showEdges) {
    Build build = makeBuild();
    // Works on a copy because the transforms alter the path. Translation comes before scaling, as
    // in farPoint; the other order would part the far outline from the walls.
    Ref<ZVBezierPath> far = m_path->copyPath();
    far->transformUsingAffineTransform(AffineTransformMakeTranslation(build.off.x, build.off.y));
    far->transformUsingAffineTransform(build.far);
    far->setLineWidth(2);
    useColor(*context, edges);
    far->stroke();
  }
  for (const Ref<ZV3DFace>& face : m_faces) paintFace(*face);
  if (m_showEdges) {
    m_path->setLineWidth(2);
    useColor(*context, edges);
    m_path->stroke();
    m_path->setLineWidth(1);
  }
  // The front comes last and hides any wall painted beneath it; without a colour it stays
  // unfilled.
  if (Ref<Color> front = color()) {
    useColor(*context, front);
    m_path->fill();
  }
}

}  // namespace vg
