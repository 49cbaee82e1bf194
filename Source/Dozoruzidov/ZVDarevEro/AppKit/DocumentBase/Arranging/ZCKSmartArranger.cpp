/*
 * Moves elements to a common edge, middle line or equal spacing, and lines up path nodes on one
 * axis. For elements the target positions are worked out from the frames or centres before
 * anything moves, then each element is moved, and last those whose centre has left their panel are
 * detached from it. Path nodes take a separate route that needs neither a page nor panels.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Arranging/ZCKSmartArranger.h"

#include <algorithm>
#include <cfloat>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

void ZCKSmartArranger::alignElements(const std::vector<Element*>& elements, ZCKAlignment alignment) {
  if (elements.empty()) return;
  // A single element is measured together with the page, which never moves.
  std::vector<Element*> measured = elements;
  if (elements.size() == 1) {
    if (!m_page) return;
    measured.insert(measured.begin(), m_page);
  }
  // For a page from x 0 to 600 and one element from -20 to 100, the extent is -20 to 600: Left
  // leaves the element alone, Right takes its right edge to 600, and CenteredColumn centres it on
  // 290, not 300.
  const double minX = Element::leftEdgeOfElements(measured), maxX = Element::rightEdgeOfElements(measured);
  const double minY = Element::topEdgeOfElements(measured), maxY = Element::bottomEdgeOfElements(measured);
  // Fixed before the loop, so moving one element doesn't shift the target for the next.
  const Rect reference{{minX, minY}, {maxX - minX, maxY - minY}};
  for (Element* e : elements) {
    switch (alignment) {
      case ZCKAlignment::Top: e->topAlignToPoint(reference.minY()); break;
      case ZCKAlignment::CenteredRow: e->centerRowAlignToPoint((reference.minY() + reference.maxY()) / 2); break;
      case ZCKAlignment::Bottom: e->bottomAlignToPoint(reference.maxY()); break;
      case ZCKAlignment::Left: e->leftAlignToPoint(reference.minX()); break;
      case ZCKAlignment::CenteredColumn: e->centerColumnAlignToPoint((reference.minX() + reference.maxX()) / 2); break;
      case ZCKAlignment::Right: e->rightAlignToPoint(reference.maxX()); break;
    }
  }
  // Has to follow the moves, because it tests the new centres.
  releaseFromPanels(elements);
}

void ZCKSmartArranger::distributeElements(const std::vector<Element*>& elements, ZCKDistribution distribution) {
  // Two elements are both outermost, so there is nothing between them to move. The check also
  // keeps the divisor of step above zero.
  if (elements.size() < 3) return;
  const bool vertical = distribution == ZCKDistribution::VerticalCenters;
  std::vector<Element*> sorted = elements;
  auto coordinate = [vertical](const Element* e) { return vertical ? e->center().y : e->center().x; };
  // Sorts a copy, leaving the caller's order as it was; elements with equal centres keep their
  // given order.
  std::stable_sort(sorted.begin(), sorted.end(), [&](Element* a, Element* b) { return coordinate(a) < coordinate(b); });
  double first = coordinate(sorted.front());
  // Centres, not gaps, are spaced evenly: 10, 15, 80 and 100 give a step of 30, so the inner two
  // go to 40 and 70.
  double step = (coordinate(sorted.back()) - first) / double(sorted.size() - 1);
  for (size_t i = 1; i + 1 < sorted.size(); ++i) {
    Point c = sorted[i]->center();
    double target = first + step * double(i);
    sorted[i]->moveToPoint(vertical ? Point{c.x, target} : Point{target, c.y});
  }
  releaseFromPanels(elements);
}

void ZCKSmartArranger::releaseFromPanels(const std::vector<Element*>& moved) {
  for (Element* e : moved) {
    if (dynamic_cast<Page*>(e) || dynamic_cast<Panel*>(e)) continue;
    Panel* panel = e->panel();
    // Only detaches; an element that lands inside a different panel isn't assigned to it.
    if (panel && !panel->containsPoint(e->center())) e->setPanel(nullptr);
  }
}

namespace {

float extreme(const std::vector<MutablePathNode*>& nodes, bool x, bool largest) {
  // Starts at the opposite end of the float range so that the first node replaces it. An empty
  // list would return this start value, so callers need at least one node.
  float value = largest ? -FLT_MAX : FLT_MAX;
  for (const MutablePathNode* node : nodes) {
    const float v = float(x ? node->location().x : node->location().y);
    value = largest ? std::max(value, v) : std::min(value, v);
  }
  return value;
}

}  // namespace

float ZCKSmartArranger::minX(const std::vector<MutablePathNode*>& nodes) { return extreme(nodes, true, false); }
float ZCKSmartArranger::maxX(const std::vector<MutablePathNode*>& nodes) { return extreme(nodes, true, true); }
float ZCKSmartArranger::minY(const std::vector<MutablePathNode*>& nodes) { return extreme(nodes, false, false); }
float ZCKSmartArranger::maxY(const std::vector<MutablePathNode*>& nodes) { return extreme(nodes, false, true); }
float ZCKSmartArranger::midX(const std::vector<MutablePathNode*>& nodes) {
  const float lo = minX(nodes);
  // Nodes reaching from 2 to 10 give (10 - 2) * 0.5 + 2 = 6; nodes in between have no influence.
  return (maxX(nodes) - lo) * 0.5f + lo;
}
float ZCKSmartArranger::midY(const std::vector<MutablePathNode*>& nodes) {
  const float lo = minY(nodes);
  return (maxY(nodes) - lo) * 0.5f + lo;
}

void ZCKSmartArranger::alignPathNodes(const std::vector<MutablePathNode*>& given, ZCKAlignment alignment) {
  std::vector<MutablePathNode*> nodes;
  for (MutablePathNode* node : given)
    if (node) nodes.push_back(node);
  // Null entries are dropped before counting, so one real node plus a null moves nothing.
  if (nodes.size() < 2) return;
  bool onX = false;
  float value = 0;
  switch (alignment) {
    // Top takes the smallest y, since y grows downward here. Nodes at y 4, 9 and 12 all go to 4
    // and keep their x.
    case ZCKAlignment::Top: value = minY(nodes); break;
    case ZCKAlignment::CenteredRow: value = midY(nodes); break;
    case ZCKAlignment::Bottom: value = maxY(nodes); break;
    case ZCKAlignment::Left: value = minX(nodes), onX = true; break;
    case ZCKAlignment::CenteredColumn: value = midX(nodes), onX = true; break;
    case ZCKAlignment::Right: value = maxX(nodes), onX = true; break;
    default: return;
  }
  for (MutablePathNode* node : nodes) {
    Point p = node->location();
    (onX ? p.x : p.y) = value;
    node->changeLocation(p);
  }
}

}  // namespace vg
