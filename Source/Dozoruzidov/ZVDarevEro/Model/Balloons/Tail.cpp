/*
 * Implements a balloon's pointer as an element that keeps its points, curvature node and two flags
 * itself and reaches its style through a weak reference to the balloon. Property setters announce
 * single changes, while the editing methods group theirs inside changeInBalloon. Turning autocurve
 * on rebuilds the curvature node through resetControlPoints(), and so does moving the end while
 * isEdited is false. Outlines, hit tests and frames are computed on demand from spine() and the
 * balloon's settings, so a changed point needs no path refreshed here.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BalloonPartSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ElementKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometryKeyedCoding.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(Tail)

namespace {
const QString BalloonKey = QStringLiteral("balloon"), CurvatureKey = QStringLiteral("curvature"),
              StartPointKey = QStringLiteral("startPoint"), EndPointKey = QStringLiteral("endPoint"),
              IsEditedKey = QStringLiteral("isEdited"), IsThoughtTailKey = QStringLiteral("isThoughtTail"),
              AutocurveKey = QStringLiteral("autocurve"), MasterKey = QStringLiteral("master"),
              CenterKey = QStringLiteral("center"), FrameKey = QStringLiteral("frame");

Point clampedPoint(Point p) { return {clampedFinite(p.x, -1e7, 1e7), clampedFinite(p.y, -1e7, 1e7)}; }
}  // namespace

void Tail::describe(ClassBuilder<Tail>& b) {
  b.property("startPoint", &Tail::startPoint, &Tail::setStartPoint)
      .property("endPoint", &Tail::endPoint, &Tail::setEndPoint)
      .property("isEdited", &Tail::isEdited, &Tail::setIsEdited)
      .property("isThoughtTail", &Tail::isThoughtTail, &Tail::setIsThoughtTail)
      .property("autocurve", &Tail::autocurve, &Tail::setAutocurve)
      .property("tailType", &Tail::tailType, &Tail::setTailType);
  addElementClassMethods<Tail>(b);
}

const KeySet& Tail::geometryProperties() {
  static const KeySet keys = Element::geometryProperties() | KeySet{CurvatureKey, StartPointKey, EndPointKey};
  return keys;
}

const KeySet& Tail::otherUndoableProperties() {
  // Geometry keys are included, so undoableProperties(), which returns this set, covers points and
  // curvature as well as the flags.
  static const KeySet keys = Element::otherUndoableProperties() | KeySet{IsEditedKey, IsThoughtTailKey} | geometryProperties();
  return keys;
}

// Leaves the start point and curvature for the caller to set. The end is assigned directly,
// without an announcement, and a null balloon gives a tail with no style definition.
Tail& Tail::initWithEndPointBalloon(Point end, Balloon* balloon) {
  initWithSizeStyle({0, 0}, balloon ? balloon->styleDef() : nullptr);
  setBalloon(balloon);
  m_endPoint = end;
  m_isThoughtTail = balloon && balloon->type() == kBubbleTypeThought;
  return *this;
}

// The existing tips are gathered first because tipForNewTail() places the new one away from them.
// The tail starts at the centre of the primary bubble's frame. It is not added to balloon->tails()
// here and gets no curvature node, so spine() is a straight line until resetControlPoints() or
// setCurvature() supplies one.
Ref<Tail> Tail::tailForBalloon(Balloon* balloon) {
  Bubble* primary = balloon ? balloon->primaryBubble() : nullptr;
  Rect frame = primary ? primary->frame() : Rect{};
  std::vector<Point> tips;
  if (balloon)
    for (Tail* t : balloon->tails()) tips.push_back(t->endPoint());
  auto tail = make<Tail>();
  tail->initWithEndPointBalloon(tipForNewTail(frame, tips), balloon);
  tail->setStartPoint({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
  if (balloon) tail->setTailType(balloon->tailType());
  return tail;
}

// The raw pointer does not keep the balloon alive, and it is null once the balloon is gone or was
// never set; callers must check it on each use.
Balloon* Tail::balloon() const { return dynamic_cast<Balloon*>(m_balloon.lock().get()); }
void Tail::setBalloon(Balloon* balloon) { m_balloon = WeakRef<Object>(balloon); }

void Tail::setStartPoint(Point p) { announce(StartPointKey, [&] { m_startPoint = p; }); }
void Tail::setEndPoint(Point p) { announce(EndPointKey, [&] { m_endPoint = p; }); }

// A null node clears the curvature, which makes spine() straight.
void Tail::setCurvature(const PathNode* node) {
  announce(CurvatureKey, [&] { m_curvature = immutableCopyOfNode(node); });
}

void Tail::setIsEdited(bool edited) {
  // Holds the balloon for the whole method so that the will and did notices reach the same live
  // object.
  Ref<Balloon> owner(balloon());
  if (owner) owner->willChangeValueForKey(AutocurveKey);
  // The value of autocurve is derived from m_isEdited, so its observers hear of the change only
  // through these explicit notices. The balloon and the tail both send the key, and the pairs must
  // stay nested around the assignment.
  willChangeValueForKey(AutocurveKey);
  announce(IsEditedKey, [&] { m_isEdited = edited; });
  didChangeValueForKey(AutocurveKey);
  if (owner) owner->didChangeValueForKey(AutocurveKey);
}

// Does not read back what setIsThoughtTail() stores: the getter asks the balloon for its tail
// kind, while the flag is used by resetControlPoints().
bool Tail::isThoughtTail() const { return tailKind() == kTailKindBubbles; }
void Tail::setIsThoughtTail(bool thought) { announce(IsThoughtTailKey, [&] { m_isThoughtTail = thought; }); }

int32_t Tail::tailType() const {
  Balloon* b = balloon();
  return b ? b->tailType() : 0;
}

void Tail::setTailType(int32_t type) {
  // The type is stored on the balloon, so setting it through one tail changes what tailType()
  // reports for the balloon's other tails too. With no balloon the value is dropped.
  if (Balloon* b = balloon()) b->setIntValueForKey(type, StyleBalloonTailType);
}

int32_t Tail::tailKind() const {
  Balloon* b = balloon();
  return b ? b->intValueForKey(StyleBalloonTailKind) : 0;
}

Element* Tail::mainElement() { return balloon(); }

Value Tail::valueForKey(const QString& key) const {
  // These keys are answered before any forwarding, because the tail has its own meaning for them:
  // the centre is the start point and the frame is the bounds of the exact outline.
  if (key == CenterKey) return Value(m_startPoint);
  if (key == FrameKey) return Value(tailFrame());
  if (key == CurvatureKey) return Value(m_curvature);
  if (key == BalloonKey) return Value(balloon());
  if (isKeyForwardedToBalloon(key)) {
    Balloon* b = balloon();
    return b ? b->valueForKey(key) : Value();
  }
  return Element::valueForKey(key);
}

void Tail::setValueForKey(const Value& value, const QString& key) {
  if (key == CurvatureKey) return setCurvature(value.as<PathNode>());
  // A forwarded key ends here even when there is no balloon; the value is dropped and does not
  // fall through to Element.
  if (isKeyForwardedToBalloon(key)) {
    if (Balloon* b = balloon()) b->setValueForKey(value, key);
    return;
  }
  Element::setValueForKey(value, key);
}

// Keys unknown to the tail's own lookup are tried on the balloon, so a caller can ask a tail for a
// balloon property without knowing who holds it.
Value Tail::valueForUndefinedKey(const QString& key) const {
  Balloon* b = balloon();
  return b ? b->valueForKey(key) : Value();
}

void Tail::setValueForUndefinedKey(const Value& value, const QString& key) {
  if (Balloon* b = balloon()) b->setValueForKey(value, key);
}

// Undoing a tail's points outside a balloon transaction changes the balloon's extent too.
void Tail::keyPathChangedFromValueToValue(const QString& keyPath, const Value&, const Value&) {
  if (keyPath == ElementKey::transactionName) return;
  Balloon* b = balloon();
  // Inside a transaction, whether the tail's or the balloon's, the extent is left alone here.
  if (!b || b->isInTransaction() || isInTransaction()) return;
  b->dirtyCachedStyledExtent();
}

// Geometry.

Ref<ZVBezierPath> Tail::outline(OutlineForm form) const {
  Balloon* b = balloon();
  // An empty path, not null, lets tailFrame() and other callers use the result unchecked.
  if (!b) return ZVBezierPath::bezierPath();
  int32_t kind = tailKind();
  // The settings live in this local because tailOutlinePath() takes a plain pointer to them; they
  // are fetched for the stroked kind alone, and the other kinds pass null.
  std::optional<StrokedTailSettings> stroked;
  if (kind == kTailKindStroked) stroked = b->strokedTailSettings();
  return tailOutlinePath(spine(), b->tailWidth(), tailType(), kind, stroked ? &*stroked : nullptr, form);
}

Ref<ZVBezierPath> Tail::outlinePathSimple(bool simple) const {
  return outline(simple ? OutlineForm::Simple : OutlineForm::Exact);
}

// Uses the type given by the caller and ignores tailKind(), so a stroked line can be added
// whatever kind the balloon has.
void Tail::addStrokedTailToPathTailType(ZVBezierPath* path, int32_t type) const {
  Balloon* b = balloon();
  if (!path || !b) return;
  addStrokedTailToPath(*path, spine(), type, b->strokedTailSettings());
}

bool Tail::containsPointWithinClipPath(Point p, bool) const {
  // The simple form avoids the warp and the unions of the exact one, which suits a test that may
  // run often. A point close to the tip counts as a hit even when the outline is empty.
  auto path = outline(OutlineForm::Simple);
  return tailOutlineHitTest(path.get(), m_endPoint, p);
}

Rect Tail::tailFrame() const {
  auto path = outline(OutlineForm::Exact);
  return path->isEmpty() ? Rect{} : path->bounds();
}

// Ends beyond the plane (or not numbers) are held at its edge.
void Tail::moveEndPoint(Point p) {
  changeInBalloon(balloon(), true, [&] {
    // The end must be stored before the bend is rebuilt, since resetControlPoints() reads
    // m_endPoint. A tail with isEdited set keeps its node where it is and only the tip moves.
    setEndPoint(clampedPoint(p));
    if (!m_isEdited) resetControlPoints();
  });
}

void Tail::changeAutocurve(bool on) {
  changeInBalloon(balloon(), true, [&] {
    // Switching autocurve off keeps the present node as the starting point for manual changes;
    // later end moves then leave it alone.
    setIsEdited(!on);
    if (on) resetControlPoints();
  });
}

void Tail::resetControlPoints() {
  Balloon* b = balloon();
  float width = b ? b->tailWidth() : 0;
  BalloonFrameFacts facts = b ? BalloonFrameFacts{b->angle(), b->center()} : BalloonFrameFacts{};
  // Passes the stored thought flag, not isThoughtTail(), and the current node, so that the rebuilt
  // node starts as a copy of it.
  auto node = automaticTailNode(m_startPoint, m_endPoint, tailType(), width, m_isThoughtTail, facts, m_curvature.get());
  // An equal node is not stored again, which avoids announcing a curvature change that did not
  // happen.
  if (!m_curvature || !m_curvature->isEqualToPathNode(node.get())) setCurvature(node.get());
}

void Tail::moveToPointWithSubElementsUpdateBalloon(Point p, bool, bool updateBalloon) {
  changeInBalloon(balloon(), updateBalloon, [&] {
    // Must be taken before setStartPoint() overwrites m_startPoint. Moving the start from (10, 10)
    // to (15, 12) gives (5, 2), which then shifts the end and the node's location alike.
    Point delta{p.x - m_startPoint.x, p.y - m_startPoint.y};
    setStartPoint(p);
    setEndPoint({m_endPoint.x + delta.x, m_endPoint.y + delta.y});
    if (m_curvature) {
      auto node = m_curvature->mutableCopyNode();
      node->changeLocation({node->location().x + delta.x, node->location().y + delta.y});
      setCurvature(node.get());
    }
  });
}

void Tail::applyTransformWithSubElementsUpdateBalloon(const ZVAffineTransform* t, bool, bool updateBalloon) {
  if (!t) return;
  changeInBalloon(balloon(), updateBalloon, [&] {
    setStartPoint(t->transformPoint(m_startPoint));
    // The existing node is transformed along with the ends instead of being rebuilt, so an
    // automatic bend is carried through the transform as it stands.
    if (m_curvature) {
      auto node = m_curvature->mutableCopyNode();
      node->transformUsingAffineTransform(t);
      setCurvature(node.get());
    }
    setEndPoint(t->transformPoint(m_endPoint));
  });
}

void Tail::rotateByDegreesWithSubElementsUpdateBalloon(double degrees, bool, bool updateBalloon) {
  Balloon* b = balloon();
  // Turning about the balloon's centre keeps the tail in place relative to its bubbles; a tail
  // without a balloon turns about its own start.
  Point centre = b ? b->center() : m_startPoint;
  auto turn = ZVAffineTransform::transformToRotateByDegreesAroundPoint(degrees, centre);
  // The outer call already carries the caller's updateBalloon choice, so the nested transform
  // passes false.
  changeInBalloon(balloon(), updateBalloon,
                  [&] { applyTransformWithSubElementsUpdateBalloon(turn.get(), true, false); });
}

// Coding.

void Tail::encodeWithCoder(Coder& coder) const {
  Element::encodeWithCoder(coder);
  coder.encodeConditionalObjectForKey(Value(balloon()), BalloonKey);
  coder.encodeObjectForKey(Value(m_curvature), CurvatureKey);
  encodeZVPointForKey(coder, m_startPoint, StartPointKey);
  encodeZVPointForKey(coder, m_endPoint, EndPointKey);
  coder.encodeBoolForKey(m_isEdited, IsEditedKey);
  // Writes the balloon-derived value and not the stored flag; initWithCoder() reads it back into
  // m_isThoughtTail.
  coder.encodeBoolForKey(isThoughtTail(), IsThoughtTailKey);
}

Ref<Object> Tail::initWithCoder(Coder& coder) {
  Element::initWithCoder(coder);
  auto node = [&](const QString& key) {
    return Ref<PathNode>(static_cast<PathNode*>(decodeObjectOfClassForKey(coder, PathNode::staticClass(), key).get()));
  };
  // The "master" key selects a second set of key names. That branch assigns the fields directly
  // and returns, while the branch below goes through the setters for the balloon, points and
  // curvature and leaves a field at its default when its key is absent.
  if (coder.containsValueForKey(MasterKey)) {
    m_balloon = WeakRef<Object>(decodeObjectOfClassForKey(coder, Balloon::staticClass(), MasterKey).get());
    if (coder.containsValueForKey(CurvatureKey)) {
      m_curvature = node(CurvatureKey);
    } else {
      // Without a stored node, one is assembled from three separate points: the middle becomes its
      // location and the other two its control points.
      auto made = MutablePathNode::nodeWithPoint(clampedPoint(decodeZVPointForKey(coder, QStringLiteral("midTail"))));
      made->setType(PathNodeFullCurve);
      made->setControlPoint1(clampedPoint(decodeZVPointForKey(coder, QStringLiteral("control1"))));
      made->setControlPoint2(clampedPoint(decodeZVPointForKey(coder, QStringLiteral("control2"))));
      m_curvature = made;
    }
    m_endPoint = clampedPoint(decodeZVPointForKey(coder, QStringLiteral("endTail")));
    m_isEdited = coder.decodeBoolForKey(QStringLiteral("edited"));
    m_isThoughtTail = coder.decodeBoolForKey(QStringLiteral("thought"));
    m_startPoint = clampedPoint(decodeZVPointForKey(coder, QStringLiteral("startTail")));
    return Ref<Object>(this);
  }
  if (coder.containsValueForKey(BalloonKey))
    setBalloon(static_cast<Balloon*>(decodeObjectOfClassForKey(coder, Balloon::staticClass(), BalloonKey).get()));
  if (coder.containsValueForKey(CurvatureKey)) setCurvature(node(CurvatureKey).get());
  if (coder.containsValueForKey(StartPointKey)) setStartPoint(clampedPoint(decodeZVPointForKey(coder, StartPointKey)));
  if (coder.containsValueForKey(EndPointKey)) setEndPoint(clampedPoint(decodeZVPointForKey(coder, EndPointKey)));
  if (coder.containsValueForKey(IsEditedKey)) m_isEdited = coder.decodeBoolForKey(IsEditedKey);
  if (coder.containsValueForKey(IsThoughtTailKey)) m_isThoughtTail = coder.decodeBoolForKey(IsThoughtTailKey);
  return Ref<Object>(this);
}

// The copy refers to the same balloon but is not added to its tails here. Its curvature goes
// through setCurvature(), so the two tails do not share a node.
Ref<Object> Tail::copy() const {
  Ref<Object> made = Element::copy();
  if (auto* t = dynamic_cast<Tail*>(made.get())) {
    t->m_isThoughtTail = isThoughtTail();
    t->m_isEdited = m_isEdited;
    t->m_startPoint = m_startPoint;
    t->m_endPoint = m_endPoint;
    t->setCurvature(m_curvature.get());
    t->m_balloon = m_balloon;
  }
  return made;
}

// Points, curvature and flags are not compared: two tails of the same class and type are equal
// even when their tips differ.
bool Tail::isEqualToElement(const Element* other) const {
  auto* o = dynamic_cast<const Tail*>(other);
  return o && o->objectClass().name() == objectClass().name() && o->tailType() == tailType();
}

QString Tail::description() const {
  return stringWithFormat("%@ endPt: %@ midPt: %@ type: '%@'", Element::description(), Value(m_endPoint).description(),
                          Value(m_curvature ? m_curvature->location() : Point{}).description(), _typeName());
}

}  // namespace vg
