// A balloon's outlines from its parts, its extent, its geometry taken from its parts
// and the moves, turns and transforms it carries out on them.
#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubblePathGenerators.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

namespace {

// Builds the balloon's outline by uniting the paths of its bubbles, caches it against a list of
// the numbers it was made from, and derives the balloon's centre and size from the bounds of a
// cheaper, ununited outline. Moves, turns and transforms run the other way: they are handed to the
// parts, with the tails placed by their start points. The parts are told not to update the
// balloon, so it can settle its own state once they are all in place. Hand-edited tail curves are
// carried along, and the others are computed anew.
Ref<ZVAffineTransform> rotationAbout(double degrees, Point p) {
  return ZVAffineTransform::transformToRotateByDegreesAroundPoint(degrees, p);
}

// A node adds six numbers and a missing one adds a single NaN, so gaining or losing a node also
// changes the length of the signature.
void appendNode(std::vector<double>& out, const PathNode* node) {
  if (!node) {
    out.push_back(NAN);
    return;
  }
  for (Point p : {node->location(), node->controlPoint1(), node->controlPoint2()}) {
    out.push_back(p.x);
    out.push_back(p.y);
  }
}

}  // namespace

// The first bubble takes the balloon's type, while the remaining bubbles keep their own. Without
// bubbles the result is an empty path, not null, so it can still be united with others.
Ref<ZVBezierPath> Balloon::mainBubbleAndTailOutline() const {
  std::vector<Bubble*> all = bubbles();
  if (all.empty()) return ZVBezierPath::bezierPath();
  auto outline = all.front()->pathAsTypeTailTypeTailKind(type(), tailType(), tailKind());
  outline->setMiterLimit(kXGMiterLimit);
  return outline;
}

Ref<ZVBezierPath> Balloon::otherBubblesAndTailsOutlines() const {
  std::vector<Bubble*> all = bubbles();
  if (all.size() < 2) return ZVBezierPath::bezierPath();
  std::vector<Ref<ZVBezierPath>> others;
  int32_t tType = tailType(), tKind = tailKind();
  // Starts at the second bubble, as the first is already in the main outline. Tail type and kind
  // are the balloon's for all of them.
  for (size_t i = 1; i < all.size(); ++i) others.push_back(all[i]->pathAsTypeTailTypeTailKind(all[i]->type(), tType, tKind));
  return ZVBezierPath::unionOfPaths(others);
}

Ref<ZVBezierPath> Balloon::rotatedOutlinePath() const {
  return mainBubbleAndTailOutline()->unionWith(otherBubblesAndTailsOutlines().get());
}

// Lists the inputs of the united outline in element order, so reordering parts counts as a change
// too. Five numbers describe the balloon; a bubble with neither contour nor curvature adds seven,
// a zero and a NaN, making 14, and a tail without curvature adds five more. Any new property that
// shapes the outline has to be added here, or the cached path will outlive the change.
std::vector<double> Balloon::outlineSignature() const {
  std::vector<double> s{double(type()), double(tailType()), double(tailKind()), double(tailWidth()),
                        double(elements().size())};
  for (const auto& e : elements()) {
    if (auto* b = dynamic_cast<Bubble*>(e.get())) {
      s.insert(s.end(), {b->center().x, b->center().y, b->size().width, b->size().height, double(b->angle()),
                         double(b->type()), double(b->variety())});
      const ZVBezierPath* contour = b->path();
      // The address tells a replaced contour from the old one, and the count and bounds below
      // notice edits made to the same object.
      s.push_back(contour ? double(reinterpret_cast<uintptr_t>(contour)) : 0);
      if (contour) {
        Rect r = contour->bounds();
        s.insert(s.end(), {double(contour->elementCount()), r.origin.x, r.origin.y, r.size.width, r.size.height});
      }
      appendNode(s, b->curvature());
    } else if (auto* t = dynamic_cast<Tail*>(e.get())) {
      s.insert(s.end(), {t->startPoint().x, t->startPoint().y, t->endPoint().x, t->endPoint().y});
      appendNode(s, t->curvature());
    }
  }
  return s;
}

Ref<ZVBezierPath> Balloon::unitedOutline() const {
  std::vector<double> signature = outlineSignature();
  // NaN marks a missing node; compare bit for bit so that it matches itself.
  bool same = m_unitedOutline && signature.size() == m_unitedOutlineSignature.size() &&
              std::equal(signature.begin(), signature.end(), m_unitedOutlineSignature.begin(),
                         [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); });
  if (!same) {
    m_unitedOutline = rotatedOutlinePath();
    m_unitedOutlineSignature = std::move(signature);
  }
  // Callers get a copy because outlinePathSimple transforms and extends its result in place, which
  // would otherwise spoil the cache.
  return m_unitedOutline->copyPath();
}

Ref<ZVBezierPath> Balloon::outlinePathSimple(bool simple) const {
  Ref<ZVBezierPath> result;
  if (simple) {
    result = ZVBezierPath::bezierPath();
    std::vector<Bubble*> all = bubbles();
    int32_t tType = tailType(), tKind = tailKind();
    for (size_t i = 0; i < all.size(); ++i)
      result->appendBezierPath(
          all[i]->simplePathAsTypeTailTypeTailKind(i == 0 ? type() : all[i]->type(), tType, tKind).get());
    result->setMiterLimit(kXGMiterLimit);
  } else {
    result = unitedOutline();
  }
  if (tailKind() == kTailKindStroked) {
    int32_t tType = tailType();
    for (Tail* tail : tails()) tail->addStrokedTailToPathTailType(result.get(), tType);
    Bubble* primary = primaryBubble();
    for (Bubble* b : bubbles())
      if (b != primary)
        b->addConnectingTailAtPointToPathTypeTailTypeTailKind(tailOriginForBubble(b), result.get(), type(), tType,
                                                              kTailKindStroked);
  }
  float a = angle();
  if (a != 0 && !result->isEmpty()) {
    // Turns the outline upright so that its bounds fit the balloon's own frame, then slides it
    // back over its place on the page. With an angle of 180 and an upright centre c of (-10, -5),
    // the centre turned back is (10, 5), so the path moves by (20, 10).
    result->transformUsingAffineTransform(rotationAbout(-a, {0, 0})->transformStruct());
    Point c = ZVCenterOfRect(result->bounds());
    Point turned = rotationAbout(a, {0, 0})->transformPoint(c);
    auto move = ZVAffineTransform::transform();
    move->translateXByYBy(turned.x - c.x, turned.y - c.y);
    result->transformUsingAffineTransform(move->transformStruct());
    result->setMiterLimit(kXGMiterLimit);
  }
  return result;
}

Rect Balloon::styledExtent() { return Element::styledExtent(); }

bool Balloon::containsPointWithinClipPath(Point p, bool withinClipPath) const {
  return Element::containsPointWithinClipPath(p, withinClipPath);
}

void Balloon::updateCenterFromSubcomponents() {
  if (!hasSubElements()) return;
  auto outline = outlinePathSimple(true);
  // An empty outline has no meaningful centre, so the old one is kept.
  if (outline->isEmpty()) return;
  Point c = ZVCenterOfRect(outline->bounds());
  if (c != center()) setCenter(c);
}

void Balloon::updateGeometryFromSubcomponents() {
  if (!hasSubElements()) return;
  auto outline = outlinePathSimple(true);
  if (outline->isEmpty()) return;
  Rect b = outline->bounds();
  Point c = ZVCenterOfRect(b);
  // Centre and size are set only when they differ, so an unchanged balloon sends out no needless
  // changes.
  if (c.x != center().x || c.y != center().y) setCenter(c);
  if (b.size.width != size().width || b.size.height != size().height) setSize(b.size);
}

void Balloon::moveToPointWithSubElementsUpdateBalloon(Point p, bool, bool updateBalloon) {
  if (updateBalloon) beginTransaction(kZCKElementTransactionExtent);
  // The parts are shifted by the balloon's own step. Going from centre (100, 100) to (130, 90)
  // gives (30, -10), so a tail starting at (100, 140) starts at (130, 130) afterwards.
  Point d{p.x - center().x, p.y - center().y};
  for (const auto& e : ElementList(elements())) {
    auto* part = dynamic_cast<BalloonCoordination*>(e.get());
    if (!part) continue;
    Point c = dynamic_cast<Tail*>(e.get()) ? static_cast<Tail*>(e.get())->startPoint() : e->center();
    part->moveToPointWithSubElementsUpdateBalloon({c.x + d.x, c.y + d.y}, true, false);
  }
  // The centre is not set from the requested point but taken from the outline of the moved parts.
  // A caller passing false gets neither this update nor the transaction and must see to the centre
  // itself.
  if (updateBalloon) {
    updateCenterFromSubcomponents();
    endTransaction();
  }
}

void Balloon::moveToPointWithSubElements(Point p, bool) { moveToPointWithSubElementsUpdateBalloon(p, true, true); }

void Balloon::rotateByDegreesWithSubElements(double degrees, bool) {
  // The angle given is absolute, and the parts turn by the difference. From 10 to 40 degrees a
  // bubble at 15 goes to 45 and keeps its tilt of 5 against the balloon.
  double d = degrees - angle();
  setAngle(float(degrees));
  auto turn = rotationAbout(d, center());
  for (const auto& e : ElementList(elements())) {
    auto* part = dynamic_cast<BalloonCoordination*>(e.get());
    if (!part) continue;
    auto* tail = dynamic_cast<Tail*>(e.get());
    // The target is worked out before the part is turned, so it rests on the old position.
    Point c = turn->transformPoint(tail ? tail->startPoint() : e->center());
    part->rotateByDegreesWithSubElementsUpdateBalloon(e->angle() + d, false, false);
    if (!tail) part->moveToPointWithSubElementsUpdateBalloon(c, false, false);
  }
  for (Bubble* b : bubbles()) {
    // Runs after the bubbles have reached their places. An edited curve goes through the same turn
    // as the centres; any other is reset from the new layout.
    if (b->isTailEdited() && b->curvature()) {
      auto node = b->curvature()->mutableCopyNode();
      node->transformUsingAffineTransform(turn.get());
      b->setCurvature(node.get());
    } else {
      b->resetControlPoints();
    }
  }
}

void Balloon::applyTransformToSubElements(const ZVAffineTransform* t, bool) {
  if (!t) return;
  beginTransaction(kZCKElementTransactionExtent);
  float a = angle();
  // Takes a page point into the balloon's frame, applies the transform there and returns it to the
  // page.
  auto throughFrame = [&](Point p) { return convertPointFromElement(t->transformPoint(convertPointToElement(p))); };
  for (const auto& e : ElementList(elements())) {
    auto* part = dynamic_cast<BalloonCoordination*>(e.get());
    if (!part) continue;
    auto* tail = dynamic_cast<Tail*>(e.get());
    Point p = throughFrame(tail ? tail->startPoint() : e->center());
    Ref<ZVAffineTransform> local = ZVAffineTransform::createWithTransform(t);
    // A part tilted by k against the balloon needs the transform in its own axes: turn by k,
    // apply, turn back. At k = 90, doubling the balloon's width doubles that part's height.
    if (float k = e->angle() - a; k != 0) {
      auto before = ZVAffineTransform::transform();
      before->rotateByDegrees(k);
      auto after = ZVAffineTransform::transform();
      after->rotateByDegrees(-k);
      local->prependTransform(before.get());
      local->appendTransform(after.get());
    }
    part->applyTransformWithSubElementsUpdateBalloon(local.get(), false, false);
    // The transform shapes the part; its position is then set outright to the point computed
    // beforehand.
    part->moveToPointWithSubElementsUpdateBalloon(p, false, false);
  }
  for (Bubble* b : bubbles()) {
    if (!b->isTailEdited() || !b->curvature()) {
      b->resetControlPoints();
      continue;
    }
    Point q = throughFrame(b->curvature()->location());
    auto node = b->curvature()->mutableCopyNode();
    // The curve is held in page space, so for a turned balloon the transform is wrapped in a turn
    // by -a before and by a after.
    if (a != 0) {
      auto local = ZVAffineTransform::transform();
      local->rotateByDegrees(-a);
      local->appendTransform(t);
      auto back = ZVAffineTransform::transform();
      back->rotateByDegrees(a);
      local->appendTransform(back.get());
      node->transformUsingAffineTransform(local.get());
    } else {
      node->transformUsingAffineTransform(t);
    }
    // The wrapped transform gets the handles right but not the place, so the node is shifted until
    // its location falls on q.
    node->offsetByDelta({q.x - node->location().x, q.y - node->location().y});
    b->setCurvature(node.get());
  }
  // Tails are brought up to date inside the transaction, after bubbles and curves have settled.
  updateTails();
  endTransaction();
}

}  // namespace vg
