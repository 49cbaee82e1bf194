/*
 * Moves a set of elements to a shared edge, a shared middle line or evenly spaced centres. Both
 * operations first work out their target positions from the elements as they stand, then move
 * them. Both finish with releaseFromPanels, because a move can carry an element's centre out of
 * the panel it belongs to.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Arranging/ZCKSmartArranger.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

void ZCKSmartArranger::alignElements(const std::vector<Element*>& elements, ZCKAlignment alignment) {
  if (elements.empty()) return;
  Rect reference;
  if (elements.size() == 1) {
    if (!m_page) return;
    reference = m_page->frame();
  } else {
    double minX = Element::leftEdgeOfElements(elements), maxX = Element::rightEdgeOfElements(elements);
    double minY = Element::topEdgeOfElements(elements), maxY = Element::bottomEdgeOfElements(elements);
    reference = Rect{{minX, minY}, {maxX - minX, maxY - minY}};
  }
  // The reference was fixed before this loop, so moving one element does not shift the target of
  // the next.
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
  releaseFromPanels(elements);
}

// Centres at 10, 20 and 70 give a step of (70 - 10) / 2 = 30, so the middle one moves to 40. Fewer
// than three elements have nothing between the ends to move.
void ZCKSmartArranger::distributeElements(const std::vector<Element*>& elements, ZCKDistribution distribution) {
  if (elements.size() < 3) return;
  const bool vertical = distribution == ZCKDistribution::VerticalCenters;
  // Sorting a copy leaves the caller's order alone, and the stable sort keeps elements with equal
  // centres in their given order.
  std::vector<Element*> sorted = elements;
  auto coordinate = [vertical](const Element* e) { return vertical ? e->center().y : e->center().x; };
  std::stable_sort(sorted.begin(), sorted.end(), [&](Element* a, Element* b) { return coordinate(a) < coordinate(b); });
  double first = coordinate(sorted.front());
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
    // Pages and panels are passed over, so arranging them never changes a panel assignment.
    if (dynamic_cast<Page*>(e) || dynamic_cast<Panel*>(e)) continue;
    Panel* panel = e->panel();
    if (panel && !RectContainsPoint(panel->frame(), e->center())) e->setPanel(nullptr);
  }
}

}  // namespace vg
