// Where a lettering is and what it covers, hit testing, and the transforms that carry
// its envelope or layout path along.
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Contour.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/LetteringPathOps.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPath+Merge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics3DKit/Extrusion/ZV3DPathRenderer.h"

namespace vg {

using namespace lettering;

namespace {
// Carries the lettering through edits and transforms, and answers which area it covers. An edit
// replaces the envelope or the layout path, marks the glyph cache stale and then calls
// updateGeometry(), which derives centre and size for the current layout mode. Extents and hit
// tests go the other way and start from the placed glyphs, which are built on demand. The cached
// outlines are relative to the centre, so they are offset by it before they meet page coordinates.
const QString PathKey = QStringLiteral("path"), LayoutPathKey = QStringLiteral("layoutPath");

Rect offsetRect(Rect r, Point by) {
  r.origin.x += by.x;
  r.origin.y += by.y;
  return r;
}
}  // namespace

void Lettering::updateGeometry() {
  // Mode 0 is shape mode; any other value is treated as line mode here.
  if (effectiveStyleValue(StyleLetteringLayoutMode).toInt() == 0) updateShapeGeometry();
  else updatePathGeometry();
}

void Lettering::replacePath(const Path* path) {
  willChangeValueForKey(PathKey);
  beginTransaction(kZCKLetteringTransactionPath);
  // The rest of the code counts on six nodes. Null or a path with another number of nodes keeps
  // the present envelope, though the refresh and the notifications still run.
  if (path && path->nodes().size() == 6) m_path = path->mutableCopyPath();
  m_needsCachedPathRebuild = true;
  updateGeometry();
  endTransaction();
  didChangeValueForKey(PathKey);
}

void Lettering::replaceLayoutPath(const ZVBezierPath* path) {
  willChangeValueForKey(LayoutPathKey);
  beginTransaction(kZCKLetteringTransactionPath);
  // A null or empty path keeps the present one.
  if (path && !path->isEmpty()) m_layoutPath = path->copyPath();
  m_needsCachedPathRebuild = true;
  updateGeometry();
  endTransaction();
  didChangeValueForKey(LayoutPathKey);
}

void Lettering::applyTransformToSubElements(const ZVAffineTransform* t, bool) {
  if (!t) return;
  if (effectiveStyleValue(StyleLetteringLayoutMode).toInt() != 0 && m_layoutPath) {
    // The layout path is transformed together with one vertical bar per scale point, so that the
    // glyph heights follow the same transform as the path.
    Ref<ZVBezierPath> combined = t->transformBezierPath(combinedLayoutPath().get());
    std::vector<Ref<ZVBezierPath>> pieces = combined->subpaths();
    // The bars of the scale points come last, one each; the layout path before them.
    size_t bars = m_scalePoints.size();
    // With no piece left over for the layout path itself nothing is changed.
    if (pieces.size() <= bars) return;
    Ref<ZVBezierPath> layout = ZVBezierPath::bezierPath();
    for (size_t i = 0; i + bars < pieces.size(); ++i) layout->appendBezierPath(pieces[i].get());
    std::vector<Point> points = m_scalePoints;
    size_t first = pieces.size() - bars;
    // The bar's new length is the new height: a bar of 40 under a scale of 2 gives 80, and a pure
    // rotation keeps 40. The x of the point stays, being a share of the path's length. With 5
    // pieces and 3 bars, `first` is 2.
    for (size_t i = 0; i < bars; ++i) points[i].y = pieces[first + i]->length();
    willChangeValueForKey(LayoutPathKey);
    m_layoutPath = layout;
    setScalePoints(points);
    m_needsCachedPathRebuild = true;
    updateGeometry();
    didChangeValueForKey(LayoutPathKey);
    return;
  }
  if (!m_path) return;
  Ref<MutablePath> moved = m_path->mutableCopyPath();
  moved->transformUsingAffineTransform(t);
  willChangeValueForKey(PathKey);
  m_path = moved;
  m_needsCachedPathRebuild = true;
  updateGeometry();
  didChangeValueForKey(PathKey);
}

void Lettering::moveToPointWithSubElements(Point p, bool) {
  Ref<ZVAffineTransform> t = ZVAffineTransform::transform();
  // The move is expressed as a translation from the present centre: from (10,10) to (30,15) it is
  // (20,5).
  t->translateXByYBy(p.x - center().x, p.y - center().y);
  applyTransform(t.get());
}

void Lettering::resizeToSizeWithSubElements(Size s, bool) {
  // An axis of no extent cannot be scaled to a size: it is left as it is.
  double sx = size().width != 0 ? s.width / size().width : 1;
  double sy = size().height != 0 ? s.height / size().height : 1;
  // Scaling around the centre keeps the element in place. A width of 200 brought to 100 gives a
  // factor of 0.5.
  applyTransform(ZVAffineTransform::transformToScaleXByYByAroundPoint(sx, sy, center()).get());
}

Rect Lettering::layoutPathBounds() {
  // A null rectangle stands for bounds not known yet. Laying the glyphs out along the path fills
  // it in; in shape mode it can stay null, and callers have to allow for that.
  if (RectIsNull(m_layoutPathBounds)) transformedGlyphs();
  return m_layoutPathBounds;
}

// The line-mode rectangle of the placed glyphs in page space; the frame when there are none.
Rect Lettering::shapeOrLineExtentRect() const {
  // self() is needed in this const method because asking for the bounds may rebuild the glyph
  // cache.
  Rect placed = self().layoutPathBounds();
  return RectIsNull(placed) ? frame() : offsetRect(placed, center());
}

Rect Lettering::extent() const {
  Rect r = effectiveStyleValue(StyleLetteringLayoutMode).toInt() == 1 ? shapeOrLineExtentRect() : frame();
  return ZVBoundsOfRotatedRect(angle(), r);
}

Rect Lettering::strokedExtent() const {
  Rect r = Assembly::strokedExtent();
  if (!effectiveStyleValue(Style3DEnabled).toBool()) return r;
  ZV3DPathRenderer* renderer = self().threeDRenderer();
  // With 3D enabled glyphOutlinePath() returns the merged path, so the renderer gets the same
  // outline here as it would from draw3DEffectWithPathContext(), whichever runs first.
  if (!renderer->path()) renderer->setPath(strokedPathForPath(self().glyphOutlinePath()->copyPath().get()));
  Rect b = renderer->bounds();
  if (RectIsNull(b) || RectIsEmpty(b)) return r;
  // The renderer's bounds are relative to the centre. They are moved to page space first and
  // rotated after that, because the rotation is around the centre in page space.
  b = offsetRect(b, center());
  if (angle() != 0) b = ZVBoundsOfRotatedRectAroundPoint(angle(), center(), b);
  return RectUnion(r, b);
}

// The simple outline is a rectangle; the full outline of shape mode is the envelope.
Ref<ZVBezierPath> Lettering::outlinePathSimple(bool simple) const {
  if (effectiveStyleValue(StyleLetteringLayoutMode).toInt() != 0) return ZVBezierPath::bezierPathWithRect(shapeOrLineExtentRect());
  if (!m_path) return ZVBezierPath::bezierPathWithRect(frame());
  if (!simple) return m_path->bezierPath()->copyPath();
  return ZVBezierPath::bezierPathWithRect(m_path->controlPointBounds());
}

Ref<ZVBezierPath> Lettering::envelopePath() const {
  Ref<ZVBezierPath> outline = outlineBezierPaths(self().transformedGlyphs());
  translatePath(*outline, center().x, center().y);
  return outline;
}

Ref<ZVBezierPath> Lettering::glyphOutlinePath() {
  if (effectiveStyleValue(StyleLetteringJoined).toBool() || effectiveStyleValue(Style3DEnabled).toBool())
    return mergedPath();
  Ref<ZVBezierPath> all = ZVBezierPath::bezierPath();
  all->setLineJoinStyle(effectiveStyleValue(StyleStrokeJoinStyle).toInt());
  for (const Ref<ZVBezierPath>& glyph : transformedGlyphs()) {
    // Outlines without width or height are left out, as they are when the glyphs are drawn one by
    // one.
    Rect b = glyph->bounds();
    if (b.size.width != 0 && b.size.height != 0) all->appendBezierPath(glyph.get());
  }
  return all;
}

Ref<Element> Lettering::outlineContour() {
  auto contour = make<Contour>();
  contour->setAngle(angle());
  // The copy is essential: glyphOutlinePath() may return the cached merged path, and translating
  // that in place would shift every later use of it.
  Ref<ZVBezierPath> outline = glyphOutlinePath()->copyPath();
  translatePath(*outline, center().x, center().y);
  contour->replacePath(outline.get());
  return contour;
}

bool Lettering::containsPointWithinClipPath(Point p, bool withinClipPath) const {
  // A cheap rejection by the rotated extent, before any outline is built.
  if (!RectContainsPoint(extent(), p)) return false;
  Point q = convertPointToElement(p);
  bool hit = false;
  if (effectiveStyleValue(StyleLetteringLayoutMode).toInt() == 1) {
    // The layout path is in page space and takes q as it is; the glyph outlines are relative to
    // the centre, so the centre is subtracted first.
    hit = (m_layoutPath && m_layoutPath->isStrokeHitByPoint(q)) ||
          self().glyphOutlinePath()->containsPoint({q.x - center().x, q.y - center().y});
  } else {
    Ref<ZVBezierPath> o = outlinePath();
    // With no outline or null bounds the extent test above decides alone, and the point counts as
    // a hit.
    hit = !o || RectIsNull(o->bounds()) || o->containsPoint(q) || o->isStrokeHitByPoint(q);
  }
  if (!hit || !withinClipPath) return hit;
  // The panel test takes the original page point, not the one converted to the element.
  return insidePanelOutline(p);
}

}  // namespace vg
