// Union, intersection, subtraction and exclusive or of two contour graphs: crossings
// are inserted and marked as entries or exits, walked into the contours of a new
// graph, and the contours that cross nothing are added by containment rules.
#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeCrossing.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersection.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierGraph.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

namespace {

using Contours = std::vector<Ref<ZVBezierContour>>;

// Looks for the same object, not an equivalent outline, so an equivalent contour elsewhere in the
// list is left alone. A contour that is not in the list changes nothing.
void removeFirstIdentical(Contours& list, const ZVBezierContour* contour) {
  auto it = std::find_if(list.begin(), list.end(), [contour](const Ref<ZVBezierContour>& c) { return c.get() == contour; });
  if (it != list.end()) list.erase(it);
}

// Finds the next equivalent pair (one of ours, one of theirs) starting at ours[i],
// hands it to the block and takes both out of their lists; unpaired contours stay.
template <class Settle>
void settleEquivalentPairs(Contours& ours, Contours& theirs, Settle settle) {
  size_t i = 0;
  while (i < ours.size()) {
    bool paired = false;
    for (size_t j = 0; j < theirs.size(); ++j) {
      if (!ours[i]->isEquivalent(theirs[j].get())) continue;
      // The block receives references into both lists, so it has to run before the two erasures
      // below shift or destroy those elements.
      settle(ours[i], theirs[j]);
      theirs.erase(theirs.begin() + ptrdiff_t(j));
      // After this erasure the next contour slides into index i, which is why i moves on only when
      // no partner was found.
      ours.erase(ours.begin() + ptrdiff_t(i));
      paired = true;
      break;
    }
    if (!paired) ++i;
  }
}

// Expects results to hold both lists already and takes out what the union must lose. Equal
// inside() values mean two fills or two holes on one outline, so one copy stays. Different values
// mean a fill plugs a hole of the same shape, so no boundary remains and both go.
void unionEquivalentNonintersectingContours(Contours& ours, Contours& theirs, Contours& results) {
  settleEquivalentPairs(ours, theirs, [&results](const Ref<ZVBezierContour>& mine, const Ref<ZVBezierContour>& other) {
    if (mine->inside() == other->inside()) {
      removeFirstIdentical(results, other.get());
    } else {
      removeFirstIdentical(results, other.get());
      removeFirstIdentical(results, mine.get());
    }
  });
}

// Works the other way round from the union version: it collects what stays instead of striking out
// what goes. The pairs also leave ours and theirs, so the caller's containment tests see just the
// unmatched contours.
Contours intersectEquivalentNonintersectingContours(Contours& ours, Contours& theirs) {
  Contours kept;
  settleEquivalentPairs(ours, theirs, [&kept](const Ref<ZVBezierContour>& mine, const Ref<ZVBezierContour>& other) {
    if (mine->inside() == other->inside())
      kept.push_back(mine);
    else
      kept.push_back(other->inside() == 1 ? other : mine);
  });
  return kept;
}

Contours subtractEquivalentNonintersectingContours(Contours& ours, Contours& theirs) {
  Contours kept;
  settleEquivalentPairs(ours, theirs, [&kept](const Ref<ZVBezierContour>& mine, const Ref<ZVBezierContour>& other) {
    // Two matching fills cancel out. With a fill of ours on a hole of theirs, the other graph
    // covers nothing inside the outline, so ours stays whole.
    bool bothFilled = mine->inside() == 0 && other->inside() == 0;
    if (!bothFilled) kept.push_back(mine);
  });
  return kept;
}

// Scales, rounds and scales back: 1.23456 becomes 12345.6, then 12346, then 1.2346. Halves go away
// from zero.
double roundTo4Decimals(double v) { return std::round(v * 10000.0) / 10000.0; }

Point roundPoint(Point p) { return Point{roundTo4Decimals(p.x), roundTo4Decimals(p.y)}; }

}  // namespace

// The graph argument is not read, because the contours to mark against come from
// intersectingContours(). Crossings must be inserted and cleaned up, and inside() set, before this
// runs. The marks decide which way the walk in bezierGraphFromIntersections leaves a crossing.
void ZVBezierGraph::markCrossingsAsEntryOrExitWithBezierGraphMarkInside(ZVBezierGraph*, bool markInside) {
  Contours contours = m_contours;
  for (const auto& contour : contours) {
    for (const auto& other : contour->intersectingContours()) {
      // Inside a hole's outline is outside its graph's filled area, so the wish is turned round
      // for holes. With markInside true, a fill gets true and a hole gets false.
      bool flag = other->inside() == 1 ? !markInside : markInside;
      contour->markCrossingsAsEntryOrExitWithContourMarkInside(other.get(), flag);
    }
  }
}

// Self crossings join contours of one graph and must not steer the walk between the two graphs. A
// null result tells the walk that nothing is left to start from.
ZVBezierEdgeCrossing* ZVBezierGraph::firstUnprocessedCrossing() const {
  for (const auto& contour : m_contours)
    for (const auto& edge : contour->edges())
      for (const auto& crossing : edge->crossings())
        if (!crossing->isSelfCrossing() && !crossing->isProcessed()) return crossing.get();
  return nullptr;
}

// Each round of the outer loop builds one contour. From a crossing it follows the current outline
// to the next crossing, forwards from an entry and backwards otherwise, then changes to the other
// outline through the counterpart. It ends on meeting a processed crossing. Both graphs must be
// marked first, and the processed flags stay set afterwards.
Ref<ZVBezierGraph> ZVBezierGraph::bezierGraphFromIntersections() {
  Ref<ZVBezierGraph> result = make<ZVBezierGraph>();
  Ref<ZVBezierEdgeCrossing> crossing(firstUnprocessedCrossing());
  while (crossing) {
    Ref<ZVBezierContour> contour = make<ZVBezierContour>();
    result->addContour(contour.get());
    while (crossing && !crossing->isProcessed()) {
      // Marked before moving on, so that coming back to the starting crossing ends the inner loop.
      crossing->setProcessed(true);
      ZVBezierEdge* edge = crossing->edge();
      if (!edge) break;
      Ref<ZVBezierContour> edgeContour = edge->contour();
      // One round of the contour always reaches the crossing's own edge again.
      size_t limit = edgeContour ? edgeContour->edges().size() : 0;
      if (crossing->isEntry()) {
        // Another crossing further along the same edge ends this stretch, and just the piece
        // between the two is added.
        ZVBezierEdgeCrossing* next = crossing->nextNonself();
        contour->addEdgeFromTo(crossing.get(), next);
        if (next) {
          crossing = next;
        } else {
          ZVBezierEdge* walk = edge->next();
          // Whole edges are added until one with a crossing turns up. In a contour of four edges
          // where only edge 2 is crossed, the walk adds 3, 0 and 1 and stops at 2 again, within
          // the limit of 4.
          for (size_t steps = 0; !walk->hasNonselfCrossings() && steps < limit; ++steps) {
            // The result gets a copy, so the source edge object stays with its own contour.
            Ref<ZVBezierEdge> copy = walk->clone();
            contour->addEdge(copy.get());
            walk = walk->next();
          }
          // The last edge counts just up to its first crossing, since the walk enters it from its
          // start.
          ZVBezierEdgeCrossing* first = walk->firstNonselfCrossing();
          contour->addEdgeFromTo(nullptr, first);
          crossing = first;
        }
      } else {
        // The mirror of the entry case: pieces and whole edges are added reversed, and the walk
        // goes through previous() towards the last crossing of an earlier edge.
        ZVBezierEdgeCrossing* previous = crossing->previousNonself();
        contour->addReverseEdgeFromTo(previous, crossing.get());
        if (previous) {
          crossing = previous;
        } else {
          ZVBezierEdge* walk = edge->previous();
          for (size_t steps = 0; !walk->hasNonselfCrossings() && steps < limit; ++steps) {
            contour->addReverseEdge(walk);
            walk = walk->previous();
          }
          ZVBezierEdgeCrossing* last = walk->lastNonselfCrossing();
          contour->addReverseEdgeFromTo(last, nullptr);
          crossing = last;
        }
      }
      if (!crossing) break;
      // The arrival crossing is used up too. The counterpart is the same spot on the other graph's
      // outline, and the inner loop goes on from there unless it has been processed already.
      crossing->setProcessed(true);
      crossing = crossing->counterpart();
    }
    // Operands may cross in several separate places, so the search starts over for another contour
    // until no crossing is left.
    crossing = firstUnprocessedCrossing();
  }
  return result;
}

Contours ZVBezierGraph::nonintersectingContours() const {
  Contours contours;
  for (const auto& contour : m_contours)
    if (!contour->crossesAnotherContour()) contours.push_back(contour);
  return contours;
}

// Starts from both sets of uncrossed contours and strikes out those lying inside the other graph,
// which the union swallows. Equivalent pairs are settled first, because a containment test says
// little about an outline lying on its own twin.
void ZVBezierGraph::unionNonintersectingPartsIntoGraphWithGraph(ZVBezierGraph* result, ZVBezierGraph* other) {
  Contours ours = nonintersectingContours();
  Contours theirs = other ? other->nonintersectingContours() : Contours{};
  // A separate list, since ours shrinks while pairs are settled and is then iterated while results
  // loses elements.
  Contours results = ours;
  results.insert(results.end(), theirs.begin(), theirs.end());
  unionEquivalentNonintersectingContours(ours, theirs, results);
  for (const auto& contour : ours)
    if (other && other->containsContour(contour.get())) removeFirstIdentical(results, contour.get());
  for (const auto& contour : theirs)
    if (containsContour(contour.get())) removeFirstIdentical(results, contour.get());
  for (const auto& contour : results) result->addContour(contour.get());
}

// The reverse of the union rule: an uncrossed contour survives when it lies inside the other
// graph's filled area.
void ZVBezierGraph::intersectNonintersectingPartsIntoGraphWithGraph(ZVBezierGraph* result, ZVBezierGraph* other) {
  Contours ours = nonintersectingContours();
  Contours theirs = other ? other->nonintersectingContours() : Contours{};
  Contours kept = intersectEquivalentNonintersectingContours(ours, theirs);
  for (const auto& contour : ours)
    if (other && other->containsContour(contour.get())) kept.push_back(contour);
  for (const auto& contour : theirs)
    if (containsContour(contour.get())) kept.push_back(contour);
  for (const auto& contour : kept) result->addContour(contour.get());
}

// Needed between two walks over the same crossings, as in differenceWith, because a walk leaves
// the crossings it used marked.
void ZVBezierGraph::markAllCrossingsAsUnprocessed() {
  for (const auto& contour : m_contours)
    for (const auto& edge : contour->edges())
      for (const auto& crossing : edge->crossings()) crossing->setProcessed(false);
}

void ZVBezierGraph::removeCrossings() {
  for (const auto& contour : m_contours)
    for (const auto& edge : contour->edges()) edge->removeAllCrossings();
}

void ZVBezierGraph::removeOverlaps() {
  for (const auto& contour : m_contours) contour->removeAllOverlaps();
}

namespace {

// The order matters. Self crossings go in before inside() is worked out, which insertSelfCrossings
// does at its end, and the clean-up needs the crossings of both graphs in place. One clean-up call
// serves both graphs.
void prepare(ZVBezierGraph* a, ZVBezierGraph* b) {
  a->insertCrossingsWithBezierGraph(b);
  a->insertSelfCrossings();
  b->insertSelfCrossings();
  a->cleanupCrossingsWithBezierGraph(b);
}

// Crossings and overlaps are working data stored on the operands themselves. They go last, since
// both the walk and the choice of uncrossed contours read them, and a later operation must not
// find them.
void finish(ZVBezierGraph* a, ZVBezierGraph* b) {
  a->removeCrossings();
  b->removeCrossings();
  a->removeOverlaps();
  b->removeOverlaps();
}

// Graphs whose bounds do not meet share nothing: neither crosses, holds or matches the
// other, and the operations keep whole graphs.
bool apart(ZVBezierGraph* a, ZVBezierGraph* b) {
  // Emptiness is asked first because an empty graph reports a zero rectangle, which could seem to
  // meet a graph at the origin.
  return a->contours().empty() || b->contours().empty() || !ZVLineBoundsMightOverlap(a->bounds(), b->bounds());
}

// The new graph refers to the same contour objects as its sources; nothing is cloned.
Ref<ZVBezierGraph> graphOf(std::initializer_list<const ZVBezierGraph*> graphs) {
  Ref<ZVBezierGraph> result = make<ZVBezierGraph>();
  for (const ZVBezierGraph* graph : graphs)
    for (const auto& contour : graph->contours()) result->addContour(contour.get());
  return result;
}

}  // namespace

Ref<ZVBezierGraph> ZVBezierGraph::unionWith(ZVBezierGraph* other) {
  Ref<ZVBezierGraph> empty;
  if (!other) other = (empty = make<ZVBezierGraph>()).get();
  if (apart(this, other)) return graphOf({this, other});
  prepare(this, other);
  // With false on both sides the walk follows the stretches of each outline that lie outside the
  // other graph.
  markCrossingsAsEntryOrExitWithBezierGraphMarkInside(other, false);
  other->markCrossingsAsEntryOrExitWithBezierGraphMarkInside(this, false);
  Ref<ZVBezierGraph> result = bezierGraphFromIntersections();
  unionNonintersectingPartsIntoGraphWithGraph(result.get(), other);
  finish(this, other);
  return result;
}

Ref<ZVBezierGraph> ZVBezierGraph::intersectWith(ZVBezierGraph* other) {
  Ref<ZVBezierGraph> empty;
  if (!other) other = (empty = make<ZVBezierGraph>()).get();
  if (apart(this, other)) return make<ZVBezierGraph>();
  prepare(this, other);
  // With true on both sides the walk keeps to the stretches of each outline inside the other
  // graph.
  markCrossingsAsEntryOrExitWithBezierGraphMarkInside(other, true);
  other->markCrossingsAsEntryOrExitWithBezierGraphMarkInside(this, true);
  Ref<ZVBezierGraph> result = bezierGraphFromIntersections();
  intersectNonintersectingPartsIntoGraphWithGraph(result.get(), other);
  finish(this, other);
  return result;
}

namespace {

// The first graph less the second, both crossed and cleaned up already: the walk, and
// the contours that cross nothing kept by containment.
Ref<ZVBezierGraph> walkedDifference(ZVBezierGraph* a, ZVBezierGraph* b) {
  // The first outline is followed outside the second graph and the second outline inside the
  // first, where it becomes the new edge of the cut.
  a->markCrossingsAsEntryOrExitWithBezierGraphMarkInside(b, false);
  b->markCrossingsAsEntryOrExitWithBezierGraphMarkInside(a, true);
  Ref<ZVBezierGraph> result = a->bezierGraphFromIntersections();
  Contours ours = a->nonintersectingContours();
  Contours theirs = b->nonintersectingContours();
  Contours kept = subtractEquivalentNonintersectingContours(ours, theirs);
  // A contour of the first graph inside the second is cut away entirely. One of the second inside
  // the first is kept as a hole: a small square subtracted from the middle of a large one leaves
  // both outlines.
  for (const auto& contour : ours)
    if (!b->containsContour(contour.get())) kept.push_back(contour);
  for (const auto& contour : theirs)
    if (a->containsContour(contour.get())) kept.push_back(contour);
  for (const auto& contour : kept) result->addContour(contour.get());
  return result;
}

}  // namespace

Ref<ZVBezierGraph> ZVBezierGraph::subtractWith(ZVBezierGraph* other) {
  Ref<ZVBezierGraph> empty;
  if (!other) other = (empty = make<ZVBezierGraph>()).get();
  if (apart(this, other)) return graphOf({this});
  prepare(this, other);
  Ref<ZVBezierGraph> result = walkedDifference(this, other);
  finish(this, other);
  return result;
}

// The two differences walked on the same crossings: their outlines meet only at
// crossings, so nothing is matched along shared stretches a second time.
Ref<ZVBezierGraph> ZVBezierGraph::differenceWith(ZVBezierGraph* other) {
  Ref<ZVBezierGraph> empty;
  if (!other) other = (empty = make<ZVBezierGraph>()).get();
  if (apart(this, other)) return graphOf({this, other});
  prepare(this, other);
  Ref<ZVBezierGraph> result = walkedDifference(this, other);
  // The first walk used up the crossings. Without this reset the second one would find no starting
  // point and contribute uncrossed contours alone. Entry marks need no reset, since
  // walkedDifference sets them again with the roles swapped.
  markAllCrossingsAsUnprocessed();
  other->markAllCrossingsAsUnprocessed();
  Ref<ZVBezierGraph> theirs = walkedDifference(other, this);
  for (const auto& contour : theirs->contours()) result->addContour(contour.get());
  finish(this, other);
  return result;
}

Ref<ZVBezierPath> ZVBezierGraph::bezierPath() const {
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  path->setWindingRule(4);
  for (const auto& contour : m_contours) {
    const auto& edges = contour->edges();
    if (!edges.empty()) path->moveToPoint(roundPoint(edges.front()->endPoint1()));
    // Just the end of each edge is written, so the edges must follow on from one another; the
    // start comes from the point before.
    for (const auto& edge : edges) {
      if (edge->isStraightLine())
        path->lineToPoint(roundPoint(edge->endPoint2()));
      else
        path->curveToPointControlPoint1ControlPoint2(roundPoint(edge->endPoint2()), roundPoint(edge->controlPoint1()),
                                                     roundPoint(edge->controlPoint2()));
    }
    if (!path->isEmpty()) path->closePath();
  }
  return path;
}

}  // namespace vg
