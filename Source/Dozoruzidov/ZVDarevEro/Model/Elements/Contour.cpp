/*
 * Gives an element an optional path of its own and makes the frame follow it. Without a path,
 * geometry calls fall through to Element. With one, moving and resizing become affine transforms
 * of a copy of the path, which replacePath stores before updateGeometry takes center and size from
 * its bounds. The path is archived as a string, while decoding also takes path objects.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Contour.h"

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ElementKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathTextForm.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(Contour)

namespace {
const QString PathKey = QStringLiteral("path");
}

void Contour::describe(ClassBuilder<Contour>& b) {
  addElementClassMethods<Contour>(b);
}

Value Contour::valueForKey(const QString& key) const {
  return key == ElementKey::path ? Value(m_path) : Element::valueForKey(key);
}

void Contour::setValueForKey(const Value& value, const QString& key) {
  if (key == ElementKey::path) return setPath(value.as<ZVBezierPath>());
  Element::setValueForKey(value, key);
}

// Built on the first call and then shared, so path changes join the undoable properties of
// Element.
const KeySet& Contour::otherUndoableProperties() {
  static const KeySet keys = Element::otherUndoableProperties() | KeySet{ElementKey::path};
  return keys;
}

void Contour::setPath(const ZVBezierPath* path) {
  announce(ElementKey::path, [&] { m_path = path ? path->copyPath() : nullptr; });
}

// Freezes the current outline as the contour's own path. An existing path is never overwritten,
// and an open outline is closed first.
void Contour::makeContourEditable() {
  if (m_path) return;
  Ref<ZVBezierPath> outline = outlinePath();
  if (!outline) return;
  if (!outline->isClosed()) outline->closePath();
  setPath(outline.get());
}

void Contour::replacePath(const ZVBezierPath* path) {
  willChangeValueForKey(ElementKey::path);
  m_path = path ? path->copyPath() : nullptr;
  // Runs before the did-change call, so observers told of the new path already find the matching
  // frame. For a null path it returns at once and the last frame stays.
  updateGeometry();
  didChangeValueForKey(ElementKey::path);
}

void Contour::smoothPath() {
  if (!m_path) return;
  Ref<MutablePath> editable = Path::pathFromBezierPath(m_path.get());
  editable->smooth();
  replacePath(editable->bezierPath().get());
}

void Contour::sharpenPath() {
  if (!m_path) return;
  Ref<MutablePath> editable = Path::pathFromBezierPath(m_path.get());
  editable->sharpen();
  replacePath(editable->bezierPath().get());
}

// Bounds from (10, 20) to (50, 40) give center (30, 30) and size 40 by 20. The comparisons keep
// the setters from being called when nothing changed.
void Contour::updateGeometry() {
  if (!m_path) return;
  Rect b = m_path->bounds();
  Point c = ZVCenterOfRect(b);
  if (c != center()) setCenter(c);
  if (b.size != size()) setSize(b.size);
}

// Only an open path needs its own test. With fill on, its inside counts as a hit, except for a
// straight line, which has no inside and is tested by its stroke. The panel test gets the
// unconverted point because insidePanelOutline applies the panel's own rotation.
bool Contour::containsPointWithinClipPath(Point p, bool withinClipPath) const {
  if (!m_path || m_path->isClosed()) return Element::containsPointWithinClipPath(p, withinClipPath);
  Point local = convertPointToElement(p);
  Ref<ZVBezierPath> outline = outlinePath();
  if (!outline) return false;
  bool hit;
  if (effectiveStyleValue(StyleFillEnabled).toBool())
    hit = outline->isStraightLine() ? outline->isStrokeHitByPoint(local) : outline->containsPoint(local);
  else
    hit = outline->isStrokeHitByPoint(local);
  return hit && (!withinClipPath || insidePanelOutline(p));
}

void Contour::applyTransform(const ZVAffineTransform* t) {
  if (!m_path) return Element::applyTransform(t);
  if (!t) return;
  // Work on a copy, so that the old path is still in place when replacePath announces the change.
  Ref<ZVBezierPath> moved = m_path->copyPath();
  moved->transformUsingAffineTransform(t->transformStruct());
  replacePath(moved.get());
}

void Contour::moveToPoint(Point p) {
  if (!m_path) return Element::moveToPoint(p);
  auto t = ZVAffineTransform::transform();
  // From center (30, 30) to (50, 25) the path shifts by (20, -5).
  t->translateXByYBy(p.x - center().x, p.y - center().y);
  applyTransform(t.get());
}

void Contour::resizeToSize(Size s) {
  if (!m_path) return Element::resizeToSize(s);
  if (size().width == 0 || size().height == 0) return;  // no finite scale from an empty frame
  // Scaling around the center keeps it in place: going from 40 to 60 wide uses the factor 1.5.
  applyTransform(
      ZVAffineTransform::transformToScaleXByYByAroundPoint(s.width / size().width, s.height / size().height, center())
          .get());
}

void Contour::encodeWithCoder(Coder& coder) const {
  Element::encodeWithCoder(coder);
  if (m_path) coder.encodeObjectForKey(Value(NSStringFromZVBezierPath(m_path.get())), PathKey);
}

Ref<Object> Contour::initWithCoder(Coder& coder) {
  Element::initWithCoder(coder);
  Value stored = coder.decodeObjectForKey(PathKey);
  Ref<ZVBezierPath> path;
  if (auto* editable = stored.as<Path>()) path = editable->bezierPath();
  else if (auto* bezier = stored.as<ZVBezierPath>()) path = bezier->copyPath();
  else if (stored.isString()) path = ZVBezierPathFromString(stored.string());
  // A missing or empty path leaves m_path unset, so the contour behaves as a plain element with
  // its decoded frame.
  if (path && !path->isEmpty()) m_path = path;
  // Where there is a path, its bounds replace the frame that Element decoded.
  updateGeometry();
  return Ref<Object>(this);
}

Ref<Object> Contour::copy() const {
  Ref<Object> made = Element::copy();
  // Each contour needs its own path object, or editing one would change the other. The path is
  // stored directly because Element::copy has already set center and size.
  if (auto* c = dynamic_cast<Contour*>(made.get()); c && m_path) c->m_path = m_path->copyPath();
  return made;
}

}  // namespace vg
