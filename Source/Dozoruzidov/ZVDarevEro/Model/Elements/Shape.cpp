/*
 * Draws the geometric shapes and lines of a comic and converts them to panels. A shape's outline
 * is computed from its frame, type, count and inset each time it is asked for, until the type
 * becomes User; from then on the stored contour is the outline and the other values no longer
 * shape it. Lines are User shapes from the start, and open contours are treated apart: they take
 * end points but neither clip nor become panels. The setters announce their changes, while
 * initialising, decoding and copying write the fields directly.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVDarevEro/Model/Paths/ZVBezierPath+Endpoints.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometryKeyedCoding.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(Shape)

namespace {
const QString TypeKey = QStringLiteral("type"), CountKey = QStringLiteral("count"), InsetKey = QStringLiteral("inset");
// Keeps sharp corners, such as the tips of a thin star, pointed instead of being cut off by the
// stroke's join.
constexpr double ShapeMiterLimit = 25.0;
// Star points and polygon sides beyond this draw nothing anyone can see.
constexpr int32_t MaxCount = 1000;
}  // namespace

void Shape::describe(ClassBuilder<Shape>& b) {
  // The property names must stay equal to TypeKey, CountKey and InsetKey, under which the setters
  // announce and the coder stores the same values.
  b.property("type", &Shape::type, &Shape::setType)
      .property("count", &Shape::count, &Shape::setCount)
      .property("inset", &Shape::inset, &Shape::setInset);
  addElementClassMethods<Shape>(b);
}

QStringList Shape::requiredStyleFragments() {
  return {StyleFragmentComposite, StyleFragmentFill, StyleFragmentTexture, StyleFragmentStroke, StyleFragmentShadow};
}

void Shape::adjustDefaultValuesInStyle(StyleDef& style) {
  style.changeValueForKey(styleGradientWithSingleColor(styleColorCalibratedRGB(0, 1, 0, 1)), StyleFillGradient);
  style.changeBoolValueForKey(true, StyleFillEnabled);
  style.changeValueForKey(styleColorCalibratedWhite(0.0, 1.0), StyleStrokeColor);
  style.changeFloatValueForKey(1.0f, StyleStrokeWidth);
  style.changeBoolValueForKey(true, StyleStrokeEnabled);
}

// The inset is undoable as well, but comes in through geometryProperties, where it belongs because
// it is edited like a dimension.
const KeySet& Shape::otherUndoableProperties() {
  static const KeySet keys = Contour::otherUndoableProperties() | KeySet{TypeKey, CountKey} | geometryProperties();
  return keys;
}

const KeySet& Shape::geometryProperties() {
  static const KeySet keys = Element::geometryProperties() | KeySet{InsetKey};
  return keys;
}

// The inset means something different for each type: a corner radius for rounded rectangles, a
// pair of lengths for arrows, an offset for stars. Types without a case keep the values the
// members already have.
Shape& Shape::initWithSizeStyleType(Size size, StyleDef* style, int32_t type) {
  initWithSizeStyle(size, style);
  m_type = type;
  switch (type) {
    case RoundedRectangle: m_inset.x = 10; break;
    case Arrow:
    case DoubleArrow: m_inset = {30, 30}; break;
    case Star: m_inset.x = 50; m_count = 5; break;
    case Polygon: m_count = 5; break;
    default: break;
  }
  return *this;
}

Ref<Shape> Shape::createWithSizeStyleType(Size size, StyleDef* style, int32_t type) {
  auto shape = make<Shape>();
  shape->initWithSizeStyleType(size, style, type);
  return shape;
}

// The line runs from (0, height) to (width, 0), so the left end point is its start and the right
// one its end. Kind 0 decorates the right end, kind 1 both, and any other kind neither. Fill is
// switched off on the shape itself, because an open line has no interior to paint.
Ref<Shape> Shape::createLineShapeTypeSizeAndStyle(int32_t lineKind, Size size, StyleDef* style) {
  Ref<Shape> shape = createWithSizeStyleType(size, style, User);
  auto line = ZVBezierPath::bezierPath();
  line->moveToPoint({0, size.height});
  line->lineToPoint({size.width, 0});
  shape->replacePath(line.get());
  shape->setValueForKey(Value(false), StyleFillEnabled);
  if (lineKind == 0) {
    shape->setValueForKey(Value(3), StyleStrokeRightEndPoint);
  } else if (lineKind == 1) {
    shape->setValueForKey(Value(3), StyleStrokeLeftEndPoint);
    shape->setValueForKey(Value(3), StyleStrokeRightEndPoint);
  }
  return shape;
}

QString Shape::nameOfType(int32_t type) {
  switch (type) {
    case Rectangle: return QStringLiteral("kShapeTypeRectangle");
    case RoundedRectangle: return QStringLiteral("kShapeTypeRoundedRectangle");
    case Oval: return QStringLiteral("kShapeTypeOval");
    case Triangle: return QStringLiteral("kShapeTypeTriangle");
    case RightTriangle: return QStringLiteral("kShapeTypeRightTriangle");
    case Arrow: return QStringLiteral("kShapeTypeArrow");
    case DoubleArrow: return QStringLiteral("kShapeTypeDoubleArrow");
    case Diamond: return QStringLiteral("kShapeTypeDiamond");
    case Star: return QStringLiteral("kShapeTypeStar");
    case Polygon: return QStringLiteral("kShapeTypePolygon");
    case User: return QStringLiteral("kShapeTypeUser");
    // Reached by decoded shapes too, since initWithCoder takes the type number as stored;
    // outlinePathSimple draws such a shape as a rectangle.
    default: return QStringLiteral("UNKNOWN");
  }
}

void Shape::setType(int32_t type) { announce(TypeKey, [&] { m_type = type; }); }
// The count is stored as given and limited when the outline is built, so a value of 5000 reads
// back as 5000 but draws 1000 points or sides.
void Shape::setCount(int32_t count) { announce(CountKey, [&] { m_count = count; }); }
void Shape::setInset(Point inset) { announce(InsetKey, [&] { m_inset = inset; }); }

// Gives null for a User shape that has no contour, so callers must check the result.
Ref<ZVBezierPath> Shape::outlinePathSimple(bool) const {
  if (m_type == User) {
    ZVBezierPath* own = path();
    if (!own) return nullptr;
    own->setMiterLimit(ShapeMiterLimit);
    // This is the stored contour itself, not a copy as in Panel. A caller that wants to alter the
    // outline has to copy it first, as convertToPanel does.
    return Ref<ZVBezierPath>(own);
  }
  Rect f = frame();
  Point inset = m_inset;
  // Insets are held to half the shorter side so that opposite corners or arrow parts cannot
  // overlap: in a frame of 100 by 40 an arrow's inset of (30, 30) is used as (20, 20). The stored
  // inset is kept, so enlarging the frame brings the full value back. A star's offset is passed on
  // unlimited.
  if (m_type != Star) {
    double half = float(std::min(f.size.width, f.size.height) / 2);
    inset = {std::min(half, inset.x), std::min(half, inset.y)};
  }
  int32_t count = std::clamp(m_count, 0, MaxCount);
  Ref<ZVBezierPath> p;
  switch (m_type) {
    case RoundedRectangle: p = ZVBezierPath::bezierPathWithRoundedRectRadius(f, float(inset.x)); break;
    case Oval: p = ZVBezierPath::bezierPathWithOvalInRect(f); break;
    case Triangle: p = ZVBezierPath::bezierPathWithTriangleInRect(f); break;
    case RightTriangle: p = ZVBezierPath::bezierPathWithRightTriangleInRect(f); break;
    case Arrow: p = ZVBezierPath::bezierPathWithArrowInRectInset(f, inset); break;
    case DoubleArrow: p = ZVBezierPath::bezierPathWithDoubleArrowInRectInset(f, inset); break;
    case Diamond: p = ZVBezierPath::bezierPathWithDiamondInRect(f); break;
    case Star: p = ZVBezierPath::bezierPathWithStarInRectOffsetCount(f, float(inset.x), count); break;
    case Polygon: p = ZVBezierPath::bezierPathWithPolygonInRectCount(f, count); break;
    default: p = ZVBezierPath::bezierPathWithRect(f); break;
  }
  if (p) p->setMiterLimit(ShapeMiterLimit);
  return p;
}

// Only an open user contour has no interior to clip to; a User shape without any contour still
// answers true.
bool Shape::shouldClipInterior() const { return !(m_type == User && path() && !path()->isClosed()); }

// The type changes last, because once it is User outlinePathSimple answers with the stored contour
// alone and the computed outline can no longer be had. Shapes that are already User are left as
// they are, so repeated calls do nothing.
void Shape::makeContourEditable() {
  if (m_type == User) return;
  Contour::makeContourEditable();
  setType(User);
}

bool Shape::hasEndpoints() const { return path() && !path()->isClosed(); }

// Gives null for type 0, for a shape without a contour and for a contour without nodes. The start
// uses the first node and the angle leading away from it, the end the last node and the angle
// leading into it. The angle is turned back by 90 degrees, so a direction of 90 is passed on as 0,
// and the stroke width serves as the scale, so end points grow with the line.
Ref<ZVBezierPath> Shape::endPointPath(int32_t type, bool atStart) const {
  if (type == 0 || !path()) return nullptr;
  Ref<MutablePath> editable = Path::pathFromBezierPath(path());
  if (!editable || editable->nodes().empty()) return nullptr;
  const PathNode* node = atStart ? editable->nodes().front().get() : editable->nodes().back().get();
  double angle = (atStart ? editable->angleLeadingFromNode(node) : editable->angleLeadingToNode(node)) - 90.0;
  return bezierPathForEndpointTypeAtPointAngleScale(type, node->location(), angle,
                                                    effectiveStyleValue(StyleStrokeWidth).toFloat());
}

Ref<ZVBezierPath> Shape::leftEndPointPathOfType(int32_t type) const { return endPointPath(type, true); }
Ref<ZVBezierPath> Shape::rightEndPointPathOfType(int32_t type) const { return endPointPath(type, false); }

// Computed shapes all qualify, being closed outlines; a User shape needs a closed contour of its
// own.
bool Shape::convertableToPanel() const { return m_type != User || (path() && path()->isClosed()); }

// Returns a new panel and leaves the shape and its page untouched; the caller does the replacing.
// The panel takes the default panel style from the comic's stylesheet, or a null style without a
// comic, so the shape's own fill and stroke are not carried over.
Ref<Panel> Shape::convertToPanel() const {
  const Class& panelClass = ComicBase::panelClass();
  QString type = panelClass.callClassMethod(QStringLiteral("styleType")).string();
  ComicBase* c = comic();
  Stylesheet* sheet = c ? c->stylesheet() : nullptr;
  StyleDef* style = sheet ? sheet->styleWithNameType(StyleNameDefault, type) : nullptr;
  Ref<Panel> panel = Panel::panelWithStyleSize(style, frame().size);
  panel->setCenter(ZVCenterOfRect(frame()));
  // A user contour is copied so that the panel and the shape do not end up sharing one path. If
  // there is no outline, the panel keeps the shape its style gives it, at the size of this frame.
  Ref<ZVBezierPath> outline = m_type == User && path() ? path()->copyPath() : outlinePath();
  if (outline) {
    if (m_type != User) outline->closePath();
    panel->setPath(outline.get());
  }
  panel->setAngle(angle());
  return panel;
}

QString Shape::description() const { return stringWithFormat("%@ type: %@", Element::description(), nameOfType(m_type)); }

void Shape::encodeWithCoder(Coder& coder) const {
  Contour::encodeWithCoder(coder);
  coder.encodeInt32ForKey(m_type, TypeKey);
  coder.encodeInt32ForKey(m_count, CountKey);
  encodeZVPointForKey(coder, m_inset, InsetKey);
}

// A missing key leaves the member's value as it was. The count is limited while reading, so 5000
// becomes 1000 and -2 becomes 0, and the inset is held to ten million either way.
Ref<Object> Shape::initWithCoder(Coder& coder) {
  Contour::initWithCoder(coder);
  if (coder.containsValueForKey(TypeKey)) m_type = coder.decodeInt32ForKey(TypeKey);
  if (coder.containsValueForKey(CountKey)) m_count = std::clamp(coder.decodeInt32ForKey(CountKey), 0, MaxCount);
  if (coder.containsValueForKey(InsetKey)) {
    Point p = decodeZVPointForKey(coder, InsetKey);
    m_inset = {clampedFinite(p.x, -1e7, 1e7), clampedFinite(p.y, -1e7, 1e7)};
  }
  // Comes after the fields are read because the outline depends on them.
  updateGeometry();
  return Ref<Object>(this);
}

// The base class cannot know these three fields, so they are carried over here. A new field has to
// be added here as well as to both coder methods, or copies and saved comics will lose it.
Ref<Object> Shape::copy() const {
  Ref<Object> made = Contour::copy();
  if (auto* s = dynamic_cast<Shape*>(made.get())) {
    s->m_type = m_type;
    s->m_inset = m_inset;
    s->m_count = m_count;
  }
  return made;
}

}  // namespace vg
