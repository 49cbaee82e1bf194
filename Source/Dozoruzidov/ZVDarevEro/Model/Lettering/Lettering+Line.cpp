// Line mode: the glyphs set along the layout path, stretched to its length and
// scaled by the height profile of the scale points.
#include <algorithm>
#include <cmath>
#include <cfloat>

#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/LetteringPathOps.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"

namespace vg {

using namespace lettering;

namespace {
// Sets the glyphs along the layout path, with heights taken from the scale points. In a scale
// point x is a share of the path's length and y a height. combinedLayoutPath() turns these points
// into vertical bars, so that bounds and transforms take in the heights as well as the path. The
// editing methods change the points and mark the glyph cache stale; the next request for outlines
// then runs _transformedGlyphsAlongPath(), which shapes each glyph around its own line and carries
// it to its point on the path, relative to the centre.
const QString IsLineModeKey = QStringLiteral("isLineMode");

std::vector<Point> sortedByX(std::vector<Point> points) {
  // The stable sort keeps points of equal x in their given order, which decides the height where
  // the profile jumps.
  std::stable_sort(points.begin(), points.end(), [](Point a, Point b) { return a.x < b.x; });
  return points;
}
}  // namespace

void Lettering::changeLayoutMode(int mode) {
  willChangeValueForKey(IsLineModeKey);
  setValueForKey(Value(mode), StyleLetteringLayoutMode);
  didChangeValueForKey(IsLineModeKey);
  if (mode == 1 && !m_layoutPath) {
    Rect f = frame();
    setLayoutPath(ZVBezierPath::bezierPathWithLineFromTo({f.minX(), RectGetMidY(f)}, {f.maxX(), RectGetMidY(f)}));
    double h = f.size.height;
    setScalePoints({{0, h}, {0.5, h}, {1, h}});
  }
  m_needsGlyphRebuild = true;
  updateGeometry();
}

void Lettering::changeScalePointValueAtIndexToPoint(size_t index, Point p) {
  if (index >= m_scalePoints.size()) return;
  std::vector<Point> points = m_scalePoints;
  // The list is not sorted again here, so indices stay valid while a point is dragged; the profile
  // lookup sorts its own copy.
  points[index] = p;
  setScalePoints(points);
  m_needsCachedPathRebuild = true;
  updateGeometry();
}

void Lettering::insertScalePointValue(Point p) {
  std::vector<Point> points = m_scalePoints;
  points.push_back(p);
  setScalePoints(sortedByX(points));
  m_needsCachedPathRebuild = true;
}

void Lettering::removeScalePointValueAtIndex(size_t index) {
  if (index >= m_scalePoints.size()) return;
  double x = m_scalePoints[index].x;
  // Points at exactly 0 or 1 stay, because the profile needs its ends to cover the whole path.
  if (x == 0 || x == 1) return;
  std::vector<Point> points = m_scalePoints;
  points.erase(points.begin() + ptrdiff_t(index));
  setScalePoints(points);
  m_needsCachedPathRebuild = true;
}

Ref<ZVBezierPath> Lettering::combinedLayoutPath() const {
  // applyTransformToSubElements() relies on this order: the layout path first, then one bar per
  // scale point in the order of m_scalePoints.
  Ref<ZVBezierPath> combined = m_layoutPath ? m_layoutPath->copyPath() : ZVBezierPath::bezierPath();
  double len = m_layoutPath ? m_layoutPath->length() : 0;
  for (Point s : m_scalePoints) {
    Point p = m_layoutPath ? m_layoutPath->pointAt(s.x * len) : center();
    // The bar is centred on the path: a height of 40 at y = 100 runs from 80 to 120. Without a
    // layout path the bars stand at the centre.
    combined->moveToPoint({p.x, p.y - s.y / 2});
    combined->lineToPoint({p.x, p.y + s.y / 2});
  }
  return combined;
}

void Lettering::updatePathGeometry() {
  Rect b = combinedLayoutPath()->bounds();
  if (!RectIsNull(b)) {
    Point c = centerOf(b);
    // The cached outlines are relative to the centre, so a new centre makes them stale.
    if (c != center()) {
      setCenter(c);
      m_needsCachedPathRebuild = true;
    }
    if (b.size != size()) {
      setSize(b.size);
      m_needsCachedPathRebuild = true;
    }
  }
  // The unused envelope is moved along, the counterpart of what synchronizePathGeometry() does in
  // shape mode.
  synchronizeShapeGeometry();
}

void Lettering::synchronizeShapeGeometry() {
  if (!m_path) return;
  Rect b = m_path->bounds();
  if (RectIsNull(b)) return;
  Point c = centerOf(b);
  if (c == center()) return;
  Ref<MutablePath> moved = m_path->mutableCopyPath();
  moved->offsetByDelta({center().x - c.x, center().y - c.y});
  setPath(moved);
}

// The profile is the polyline through (100 x, y) of the scale points in ascending x;
// a vertical ray at x0 meets it where x0 lies within a segment, the last such segment
// counting. Without a meeting the scale is 1.
double Lettering::_profileHeightAtSlotCenter(double x0) const {
  std::vector<Point> profile = sortedByX(m_scalePoints);
  double height = 1;
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    double xa = 100 * profile[i].x, xb = 100 * profile[i + 1].x;
    // Both ends belong to the segment, so at a shared point the later segment wins. With the
    // points (0,40), (0.5,80) and (1,40), x0 = 25 lies in the first segment, t is 0.5 and the
    // height 60.
    if (x0 < std::min(xa, xb) || x0 > std::max(xa, xb)) continue;
    // A segment without width takes the height of its second point.
    double t = xb != xa ? (x0 - xa) / (xb - xa) : 1;
    height = profile[i].y + t * (profile[i + 1].y - profile[i].y);
  }
  return height;
}

std::vector<Ref<ZVBezierPath>> Lettering::_transformedGlyphsAlongPath() {
  if (!m_layoutPath) changeLayoutMode(1);
  std::vector<Ref<ZVBezierPath>> result;
  Ref<ZVBezierPath> placed = ZVBezierPath::bezierPath();
  float runningTilt = m_tilt;
  float referenceArea = 0;
  const double len = m_layoutPath->length();
  const bool align = effectiveStyleValue(StyleLetteringLayoutAlignWithPath).toBool();
  uint64_t slots = 1;
  for (const GlyphInfo& info : m_glyphsInfo) slots = std::max<uint64_t>(slots, info.glyphLineIndex + 1);
  // The longest line sets the number of slots, at least 1, so the division holds without glyphs.
  // Four slots are 25 wide with their centres at 12.5, 37.5, 62.5 and 87.5.
  const float slotWidth = 100.0f / float(slots);
  const Point c = center();
  const double glyphsMiddle = RectIsNull(m_glyphsBounds) ? 0 : RectGetMidY(m_glyphsBounds);

  for (size_t i = 0; i < m_glyphsInfo.size(); ++i) {
    const GlyphInfo& info = m_glyphsInfo[i];
    if (!info.glyphPath || info.glyphPath->isPoint()) continue;
    const Rect& used = info.usedRect;
    Ref<ZVBezierPath> outline = info.glyphPath->copyPath();
    // Each line is stretched to the path's length by its own used width.
    double lineWidth = used.size.width + double(10.0f * m_spread);
    // A path of 300 and a line width of 150 stretch the glyphs by 2. A spread of 5 raises the
    // width to 200 and the stretch falls to 1.5, so glyphs get narrower while their places on the
    // path stay. A width of 0 means no stretch.
    double stretch = lineWidth != 0 ? std::fabs(len / lineWidth) : 1;
    if (!std::isfinite(stretch)) stretch = 1;
    scalePathAbout(*outline, stretch, 1, centerOf(outline->bounds()));
    // Brings the middle of the glyph's line to y = 0, the axis around which the shear and the
    // height scaling work.
    translatePath(*outline, 0, -RectGetMidY(used));
    if (m_skew != 0) shearPathX(*outline, m_skew / -10.0f);
    double x0 = double(info.glyphLineIndex) * slotWidth + slotWidth / 2;
    // The profile height is the glyph's height; taken as it stands, so the glyph keeps
    // standing upright in page space.
    double v = _profileHeightAtSlotCenter(x0);
    if (used.size.height > 0) scalePathAbout(*outline, 1, v / used.size.height, {0, 0});
    if (m_tilt != 0) {
      rotatePathAbout(*outline, runningTilt, centerOf(outline->bounds()));
      runningTilt = -runningTilt;
    }
    Point d = _deviationForGlyphOnLine(info);
    if (d.x != 0 || d.y != 0) translatePath(*outline, d.x, d.y);
    double pos = info.relativeXOffset * len;
    // The turn is around the glyph's own x on the line's axis, so it has to happen before the
    // glyph is moved to the path.
    if (align) rotatePathAbout(*outline, m_layoutPath->angleAt(pos), {info.actualXOffset, 0});
    // Puts the line back at its distance from the middle of all glyphs. Line middles of 25 and 75
    // around 50 give -25 and 25. Coming after the turn, this separates the lines vertically on the
    // page, not across the path.
    translatePath(*outline, 0, RectGetMidY(used) - glyphsMiddle);
    Point p = m_layoutPath->pointAt(pos);
    // Replaces the glyph's own x by the point on the path and makes the result relative to the
    // centre.
    translatePath(*outline, p.x - (info.actualXOffset + c.x), p.y - c.y);
    outline = windLike(outline, referenceArea);
    placed->appendBezierPath(outline.get());
    // Reverse text order, the same as in shape mode.
    result.insert(result.begin(), outline);
  }
  // Kept for layoutPathBounds(), on which the line-mode extent rests.
  m_layoutPathBounds = placed->bounds();
  return result;
}

}  // namespace vg
