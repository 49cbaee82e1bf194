// A bubble's outline, text area, outline with tails, connecting-tail bend and its
// part of the balloon's moves, turns and transforms.
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BalloonPartSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubblePathGenerators.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/ConnectingTailGeometry.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"

namespace vg {

Ref<ZVBezierPath> Bubble::transformPathWithMarginRotate(const ZVBezierPath* path, float margin, bool rotate) const {
  return placeBubblePath(path, bubbleFrame(), margin, rotate);
}

Ref<ZVBezierPath> Bubble::outlinePathSimple(bool) const { return _internalOutlinePathRotated(false); }

// A contour drawn by the user takes precedence over the type's generated shape. It is copied
// before turning, since path() is the stored contour and must stay unrotated; turning it in place
// would add the angle again on each call.
Ref<ZVBezierPath> Bubble::_internalOutlinePathRotated(bool rotate) const {
  if (!hasUserContour()) return _internalOutlinePathRotatedType(rotate, m_type);
  auto contour = path()->copyPath();
  if (rotate)
    if (auto turn = rotationTransformWithAngle(angle())) contour->transformUsingAffineTransform(turn->transformStruct());
  return contour;
}

// The type is a parameter so that callers can ask for the shape of another type with this bubble's
// variety and frame. An invalid type gives null, which pathWithTails replaces with an empty path.
Ref<ZVBezierPath> Bubble::_internalOutlinePathRotatedType(bool rotate, int32_t type) const {
  if (!isValidBubbleType(type)) {
    ZVLogError("internal error: type = %d", m_type);
    return nullptr;
  }
  return generatedBubbleOutline(type, m_variety, bubbleFrame(), rotate);
}

Ref<ZVBezierPath> Bubble::textOutline() const { return hasUserContour() ? _userTextOutline() : _builtinTextOutline(); }

Ref<ZVBezierPath> Bubble::_userTextOutline() const {
  if (!path()) return nullptr;
  auto contour = path()->copyPath();
  if (auto turn = rotationTransformWithAngle(angle())) contour->transformUsingAffineTransform(turn->transformStruct());
  return contour;
}

Ref<ZVBezierPath> Bubble::_builtinTextOutline() const {
  if (!isValidBubbleType(m_type)) {
    ZVLogWarn("Unexpected balloon type : %d", m_type);
    return nullptr;
  }
  return generatedBubbleTextArea(m_type, m_variety, bubbleFrame());
}

Ref<ZVBezierPath> Bubble::pathAsTypeTailTypeTailKind(int32_t type, int32_t tailType, int32_t tailKind) const {
  return pathWithTails(type, tailType, tailKind, OutlineForm::Exact);
}

Ref<ZVBezierPath> Bubble::simplePathAsTypeTailTypeTailKind(int32_t type, int32_t tailType, int32_t tailKind) const {
  return pathWithTails(type, tailType, tailKind, OutlineForm::Simple);
}

// Starts from the rotated bubble and adds the tails it is responsible for: the primary bubble
// takes the balloon's tails, a further one takes its connecting tail. The exact form unites the
// shapes into one outline, while the simple form merely appends the tails as subpaths, leaving
// overlaps in place.
Ref<ZVBezierPath> Bubble::pathWithTails(int32_t type, int32_t tailType, int32_t tailKind, OutlineForm join) const {
  Ref<ZVBezierPath> result = hasUserContour() ? _internalOutlinePathRotated(true)
                                              : _internalOutlinePathRotatedType(true, type);
  if (!result) result = ZVBezierPath::bezierPath();
  Balloon* b = balloon();
  // Stroked tails are no part of the filled shape, so the bare outline is the complete answer for
  // them, as it is for a bubble without a balloon.
  if (!b || tailKind == kTailKindStroked) return result;
  if (isPrimary()) {
    for (Tail* tail : b->tails()) {
      if (join == OutlineForm::Simple) result->appendBezierPath(tail->outlinePathSimple(true).get());
      else result = result->unionWith(tail->outlinePath().get());
    }
  } else {
    addConnectingTailAtPointToPathTypeTailTypeTailKind(b->tailOriginForBubble(this), result.get(), type, tailType,
                                                       tailKind, join);
  }
  // A tail crossing spikes or puffs can enclose bits of the page between them; a
  // bubble of one outline has no holes, so those are filled.
  if (join == OutlineForm::Exact && !hasUserContour()) result = outlineWithPocketsFilled(result.get());
  return result;
}

// Tests against the speech shape whatever the bubble's type, unless a user contour replaces it. A
// primary bubble answers false because its tails are separate elements, found by the balloon's
// tailUnderPoint.
bool Bubble::extensionContainsPoint(Point p) const {
  Balloon* b = balloon();
  if (!b || isPrimary()) return false;
  auto extended = pathAsTypeTailTypeTailKind(kBubbleTypeSpeech, b->tailType(), b->tailKind());
  return extended && extended->containsPoint(p);
}

// Computes the automatic bend of the connecting tail towards the preceding bubble. It does nothing
// for an edited bend, a primary bubble or a bubble outside a balloon, so callers need not check
// these first.
void Bubble::resetControlPoints() {
  Balloon* b = balloon();
  if (!b || m_tailIsEdited || isPrimary()) return;
  Bubble* preceding = b->bubblePreceding(this);
  if (!preceding) return;
  auto node = automaticConnectingTailNode(center(), preceding->center(), b->tailType(), b->tailWidth(),
                                          {b->angle(), b->center()}, m_curvature.get());
  setCurvature(node.get());
}

void Bubble::changeAutocurve(bool on) {
  changeInBalloon(balloon(), true, [&] {
    if (on) {
      // The flag has to be cleared first, since resetControlPoints returns at once while it is
      // set.
      setTailIsEdited(false);
      resetControlPoints();
    } else {
      // Keeps the present bend and merely stops it from being recomputed.
      setTailIsEdited(true);
    }
  });
}

// An edited node moves with the bubble; an automatic one is recomputed.
void Bubble::followTail(bool withSubElements, const std::function<void(MutablePathNode&)>& moveEditedNode) {
  if (!withSubElements) return;
  if (m_tailIsEdited) {
    if (!m_curvature) return;
    // The change is made on a mutable copy and stored through setCurvature, leaving the current
    // node untouched until then.
    auto node = m_curvature->mutableCopyNode();
    moveEditedNode(*node);
    setCurvature(node.get());
  } else {
    resetControlPoints();
  }
}

void Bubble::moveToPointWithSubElementsUpdateBalloon(Point p, bool withSubElements, bool updateBalloon) {
  changeInBalloon(balloon(), updateBalloon, [&] {
    // Taken before the move, because center() changes with it. Moving from (10, 10) to (30, 15)
    // gives (20, 5), by which an edited bend is shifted too.
    Point delta{p.x - center().x, p.y - center().y};
    BubbleTextBase::moveToPoint(p);
    followTail(withSubElements, [&](MutablePathNode& node) { node.offsetByDelta(delta); });
  });
}

// The full move, for callers outside the balloon's own coordination. The inner call is told not to
// update the balloon, because the transaction is already open here and updateTails takes the
// geometry at its end. A plain geometry update wouldn't do: moving the primary bubble also shifts
// the tail starts, and moving any bubble can change the bend of the one after it.
void Bubble::moveToPoint(Point p) {
  Ref<Balloon> b(balloon());
  if (!b) return moveToPointWithSubElementsUpdateBalloon(p, true, false);
  b->beginTransaction(kZCKElementTransactionExtent);
  moveToPointWithSubElementsUpdateBalloon(p, true, false);
  b->updateTails();
  b->endTransaction();
}

// Turning leaves the connecting tail's bend as it is, so the flag for sub-elements has no effect
// here.
void Bubble::rotateByDegreesWithSubElementsUpdateBalloon(double degrees, bool, bool updateBalloon) {
  changeInBalloon(balloon(), updateBalloon, [&] { BubbleTextBase::rotateByDegrees(degrees); });
}

void Bubble::resizeToSize(Size size) {
  changeInBalloon(balloon(), true, [&] {
    BubbleTextBase::resizeToSize(size);
    // Runs after the resize so that the bend is computed from the bubble's new state.
    if (!m_tailIsEdited) resetControlPoints();
  });
}

void Bubble::applyTransformWithSubElementsUpdateBalloon(const ZVAffineTransform* t, bool withSubElements,
                                                        bool updateBalloon) {
  changeInBalloon(balloon(), updateBalloon, [&] {
    BubbleTextBase::applyTransform(t);
    // An edited bend goes through the same transform as the bubble and so keeps its relation to
    // it; an automatic one is computed afresh from the transformed center.
    followTail(withSubElements, [&](MutablePathNode& node) { node.transformUsingAffineTransform(t); });
  });
}

bool Bubble::shouldKeepCenteredWhenEditing() const {
  Balloon* b = balloon();
  return b && b->shouldClip() && b->panel();
}

// Connecting tails.

TailSpine Bubble::connectingSpine(Point origin) const { return TailSpine::make(center(), origin, m_curvature.get()); }

// Compares the outlines as turned, together with the extents, so that rotated neighbours are
// judged by their real shape. A primary bubble has no predecessor and gives false.
bool Bubble::_intersectsWithPreceedingBubble() const {
  Balloon* b = balloon();
  Bubble* preceding = b ? b->bubblePreceding(this) : nullptr;
  if (!preceding) return false;
  auto mine = rotatedOutlinePath(), theirs = preceding->rotatedOutlinePath();
  return connectedBubblesOverlap(extent(), preceding->extent(), mine.get(), theirs.get());
}

// Adds the tail that runs from this bubble's center to p, the center of the preceding bubble.
// Bubbles that already overlap get none, since they join without it.
void Bubble::addConnectingTailAtPointToPathTypeTailTypeTailKind(Point p, ZVBezierPath* path, int32_t, int32_t tailType,
                                                               int32_t tailKind, OutlineForm join) const {
  Balloon* b = balloon();
  if (!path || !b || _intersectsWithPreceedingBubble()) return;
  // Passed on as a function so that the grown outlines are built when addConnectingTailToPath asks
  // for them. It captures by reference and mustn't be kept beyond this call.
  auto grown = [&] {
    GrownBubbleOutlines outlines;
    // The bubble's angle is handed over separately from its outline and frame, so don't pass an
    // outline that has already been turned.
    outlines.receiving = grownBubbleOutline(outlinePath().get(), frame(), angle());
    if (Bubble* preceding = b->bubblePreceding(this))
      outlines.preceding = grownBubbleOutline(preceding->outlinePath().get(), preceding->frame(), preceding->angle());
    return outlines;
  };
  addConnectingTailToPath(*path, connectingSpine(p), b->tailWidth(), tailType, tailKind, grown, join);
}

}  // namespace vg
