// Extents, paths, hit testing and transforms of a plain element.
#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPath+Merge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

float Element::aspectRatio() const {
  // A zero height answers 1 instead of dividing by zero; 40 by 20 gives 2.
  return m_size.height == 0 ? 1.0f : float(m_size.width / m_size.height);
}

// The upright box around the rotated frame: 40 by 20 turned by 90 degrees becomes 20 by 40.
Rect Element::extent() const { return ZVBoundsOfRotatedRect(m_angle, frame()); }

// Sets the path's stroke attributes from the style and answers the path to measure or
// stroke: a copy with the end-point figures appended when the element has end points.
Ref<ZVBezierPath> Element::strokeSetUpPath(ZVBezierPath* path, bool* enabled) const {
  *enabled = effectiveStyleValue(StyleStrokeEnabled).toBool();
  // Still the caller's own path object, so the attributes set below change that path. With the
  // stroke disabled it comes back untouched, keeping whatever line width the caller gave it.
  Ref<ZVBezierPath> result(path);
  if (!*enabled) return result;
  double width = effectiveStyleValue(StyleStrokeWidth).toFloat();
  // Outlines that are not compact add up: width 2 with 3 outlines makes 6, while compact ones stay
  // within 2.
  if (!effectiveStyleValue(StyleStrokeOutlineCompact).toBool())
    width *= effectiveStyleValue(StyleStrokeOutlineCount).toInt();
  path->setLineWidth(width);
  if (Value v = effectiveStyleValue(StyleStrokeJoinStyle)) path->setLineJoinStyle(v.toInt());
  if (Value v = effectiveStyleValue(StyleStrokeCapStyle)) path->setLineCapStyle(v.toInt());
  if (Value v = effectiveStyleValue(StyleStrokeMiterLimit)) path->setMiterLimit(v.toFloat());
  if (hasEndpoints()) {
    // Copied after the attributes are set, so the copy carries them, and so that the end-point
    // figures do not end up in the caller's path.
    result = path->copyPath();
    if (auto left = leftEndPointPathOfType(effectiveStyleValue(StyleStrokeLeftEndPoint).toInt()))
      result->appendBezierPath(left.get());
    if (auto right = rightEndPointPathOfType(effectiveStyleValue(StyleStrokeRightEndPoint).toInt()))
      result->appendBezierPath(right.get());
  }
  return result;
}

Rect Element::strokedExtent() const {
  Ref<ZVBezierPath> outline = outlinePathSimple(true);
  if (!outline) return extent();
  // A hairline that remains in force when the stroke is disabled, since strokeSetUpPath then sets
  // no width.
  outline->setLineWidth(0.1);
  bool enabled = false;
  Ref<ZVBezierPath> measured = strokeSetUpPath(outline.get(), &enabled);
  Rect r = measured->strokedBounds();
  if (RectIsEmpty(r)) return extent();
  // The stroke is measured unrotated and then turned around the element's center, because end
  // points can make the measured box lopsided and its own middle the wrong pivot.
  if (m_angle != 0) r = ZVBoundsOfRotatedRectAroundPoint(m_angle, m_center, r);
  return r;
}

Rect Element::styledExtent() {
  // An empty rect means nothing is cached. The cached value is used only while the comic tracks
  // undo; a detached element measures afresh on every call.
  if (!RectIsEmpty(m_cachedStyledExtent))
    if (ComicBase* c = comic(); c && c->undoTrackingIsActive()) return m_cachedStyledExtent;
  Rect r = strokedExtent();
  if (effectiveStyleValue(StyleShadowEnabled).toBool()) {
    double dx = effectiveStyleValue(StyleShadowXOffset).toFloat();
    double dy = effectiveStyleValue(StyleShadowYOffset).toFloat();
    double blur = effectiveStyleValue(StyleShadowBlurRadius).toFloat();
    Rect shadow = r;
    shadow.origin.x += dx;
    // A positive offset moves the shadow towards smaller y: 3 takes an origin of 100 to 97. The
    // negative inset then widens it by the blur radius on every side, so a radius of 4 adds 8 to
    // the width.
    shadow.origin.y -= dy;
    shadow = RectInset(shadow, -blur, -blur);
    r = RectUnion(r, shadow);
  }
  m_cachedStyledExtent = r;
  return r;
}

Rect Element::extentOfElementsInArray(const std::vector<Element*>& elements) {
  // The null rect adds nothing to a union, whereas a zero rect would pull the result towards the
  // origin. An empty list therefore answers the null rect.
  Rect u = RectNull;
  for (Element* e : elements)
    if (e) u = RectUnion(u, e->extent());
  return u;
}

Rect Element::styledExtentOfElementsInArray(const std::vector<Element*>& elements) {
  Rect u = RectNull;
  for (Element* e : elements) {
    if (!e) continue;
    Rect r = e->styledExtent();
    // A clipped element counts only as far as its panel's extent; if it lies wholly outside, it
    // adds nothing.
    if (e->isClipped()) r = RectIntersection(r, e->panel()->extent());
    u = RectUnion(u, r);
  }
  return u;
}

Ref<ZVBezierPath> Element::outlinePathSimple(bool) const { return ZVBezierPath::bezierPathWithRect(frame()); }

Ref<ZVBezierPath> Element::clippingPath() const {
  Ref<ZVBezierPath> outline = outlinePath();
  if (m_angle == 0 || !outline) return outline;
  // Outlines are kept unrotated, so the rotation is applied here to get the path as it lies on the
  // page.
  return ZVAffineTransform::transformToRotateByDegreesAroundPoint(m_angle, m_center)->transformBezierPath(outline.get());
}

Ref<ZVBezierPath> Element::envelopePathWithMargin(double margin) const {
  Rect r = RectInset(strokedExtent(), -margin, -margin);
  Ref<ZVBezierPath> p = envelopePath();
  if (!p) return nullptr;
  Rect b = ZVBoundsOfRotatedRectAroundPoint(m_angle, m_center, p->bounds());
  double dw = r.size.width - b.size.width, dh = r.size.height - b.size.height;
  // A stroke grows a shape by half its width on each side, so the missing total can serve directly
  // as line width. If the padded extent is 110 wide and the envelope 90, a line of 20 adds 10 left
  // and right. Taking the larger difference covers both directions.
  double w = dw > dh ? dw : dh;
  Ref<ZVBezierPath> stroked = p->copyPath();
  stroked->setLineWidth(w);
  stroked->setMiterLimit(5);
  return outlineBezierPaths({stroked->strokedPath()});
}

Ref<ZVBezierPath> Element::strokedPathForPath(ZVBezierPath* path) const {
  if (!path) return nullptr;
  bool enabled = false;
  Ref<ZVBezierPath> result = strokeSetUpPath(path, &enabled);
  if (!enabled) return Ref<ZVBezierPath>(path);
  // Lines wider than 1 are turned into the outline of their stroke; thinner ones come back as the
  // path itself, carrying the stroke attributes.
  return path->lineWidth() > 1 ? result->strokedPath() : result;
}

// Rotates back around the center, so the point can be tested against the unrotated outline.
// convertPointFromElement is the inverse.
Point Element::convertPointToElement(Point p) const {
  if (m_angle == 0) return p;
  return PointApplyAffineTransform(p, zvdetail::rotationAroundPoint(-m_angle, m_center));
}

Point Element::convertPointFromElement(Point p) const {
  if (m_angle == 0) return p;
  return PointApplyAffineTransform(p, zvdetail::rotationAroundPoint(m_angle, m_center));
}

Ref<ZVAffineTransform> Element::rotationTransformWithAngle(double degrees) const {
  // Null stands for no rotation, so callers must check for it.
  if (degrees == 0) return nullptr;
  return ZVAffineTransform::transformToRotateByDegreesAroundPoint(degrees, m_center);
}

bool Element::containsPointWithinClipPath(Point p, bool withinClipPath) const {
  // A cheap rejection before any path is built. It also means that a stroke reaching beyond the
  // extent is not hit out there.
  if (!RectContainsPoint(extent(), p)) return false;
  Point local = convertPointToElement(p);
  Ref<ZVBezierPath> outline = outlinePathSimple(true);
  bool hit = outline && (outline->containsPoint(local) || outline->isStrokeHitByPoint(local));
  if (!withinClipPath || !hit) return hit;
  return insidePanelOutline(p);
}

bool Element::insidePanelOutline(Point p) const {
  if (!isClipped()) return true;
  Panel* clip = panel();
  Ref<ZVBezierPath> clipOutline = clip->outlinePath();
  // The point is converted for the panel, whose rotation may differ from the element's. A clipped
  // element whose panel has no outline is never hit.
  return clipOutline && clipOutline->containsPoint(clip->convertPointToElement(p));
}

void Element::applyFrameTransform(const ZVAffineTransform* t) {
  // A null transform yields an empty rect, which puts the center at the origin and makes the size
  // zero. The angle is left alone in either case.
  Rect f = t ? t->transformRect(frame()) : Rect{};
  Point c = ZVCenterOfRect(f);
  if (c != m_center) setCenter(c);
  if (f.size != m_size) setSize(f.size);
}

void Element::applyTransform(const ZVAffineTransform* t) { applyFrameTransform(t); }

void Element::setWidth(double w) {
  // Keeps the corner of the extent in place while the size changes. Unrotated, with center 30 and
  // width going from 40 to 60, the left edge slips from 10 to 0 if the center holds, and moving
  // the center to 40 brings it back. Measuring the extent makes this work for rotated elements
  // too.
  Point before = extent().origin;
  resizeToSize({w, m_size.height});
  Point after = extent().origin;
  moveToPoint({m_center.x + before.x - after.x, m_center.y + before.y - after.y});
}

void Element::setHeight(double h) {
  Point before = extent().origin;
  resizeToSize({m_size.width, h});
  Point after = extent().origin;
  moveToPoint({m_center.x + before.x - after.x, m_center.y + before.y - after.y});
}

// Moves by the gap between the wanted and present edge: with the edge at 10 and the center at 30,
// asking for 0 moves the center to 20.
void Element::setExtentX(double x) { moveToPoint({m_center.x + x - extentX(), m_center.y}); }
void Element::setExtentY(double y) { moveToPoint({m_center.x, m_center.y + y - extentY()}); }

}  // namespace vg
