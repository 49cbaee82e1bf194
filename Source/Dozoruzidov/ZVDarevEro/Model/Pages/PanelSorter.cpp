/*
 * Turns a page's panels and loose elements into one reading sequence. Page's read order calls
 * build a sorter, which asks the page back for its topLevelElements, sorts them by visible top,
 * cuts that list into rows and then orders each row by compareElementVisibleX. The row step
 * compares neighbours only, so it relies on the sort by y having run first. The vectors hold plain
 * pointers and keep no element alive.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Pages/PanelSorter.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

const QString PanelSorterRowToleranceKey = QStringLiteral("PanelSorterRowTolerance");

std::vector<Element*> PanelSorter::_sortTopLevelElementsByY() const {
  if (!m_page) return {};
  std::vector<Element*> elements = m_page->topLevelElements();
  // Elements that compare equal stay in the order of topLevelElements, which puts panels before
  // loose elements.
  std::stable_sort(elements.begin(), elements.end(),
                   [](const Element* a, const Element* b) { return a->compareElementVisibleY(b) < 0; });
  return elements;
}

std::vector<std::vector<Element*>> PanelSorter::_sortElementsIntoRows(const std::vector<Element*>& elements) const {
  double tolerance = UserDefaults::standardUserDefaults().floatForKey(PanelSorterRowToleranceKey);
  std::vector<std::vector<Element*>> rows;
  double previousTop = 0;
  for (Element* e : elements) {
    Page* page = e->page();
    Rect pageFrame = page ? page->frame() : RectZero;
    double top = RectGetMinY(RectIntersection(e->frame(), pageFrame));
    // Compared with the element just before, so a row may drift down by the tolerance per element.
    if (!rows.empty() && previousTop - tolerance <= top && top <= previousTop + tolerance)
      rows.back().push_back(e);
    else
      rows.push_back({e});
    // Also set for an element that opened a row. With a tolerance of 10, tops 0, 8 and 16 share a
    // row, and 30 starts the next because it exceeds 16 + 10.
    previousTop = top;
  }
  return rows;
}

std::vector<Element*> PanelSorter::_sortElementsInReadOrder(std::vector<std::vector<Element*>> rows) const {
  std::vector<Element*> ordered;
  for (auto& row : rows) {
    std::stable_sort(row.begin(), row.end(),
                     [](const Element* a, const Element* b) { return a->compareElementVisibleX(b) < 0; });
    ordered.insert(ordered.end(), row.begin(), row.end());
  }
  return ordered;
}

std::vector<Element*> PanelSorter::topLevelElementsInReadOrder() const {
  return _sortElementsInReadOrder(_sortElementsIntoRows(_sortTopLevelElementsByY()));
}

// Panels are picked out after the sort, so loose elements still shape the rows: with a tolerance
// of 10, a loose element at 8 joins panels at 0 and 16 into one row.
std::vector<Panel*> PanelSorter::panelsInReadOrder() const {
  std::vector<Panel*> panels;
  for (Element* e : topLevelElementsInReadOrder())
    if (auto* panel = dynamic_cast<Panel*>(e)) panels.push_back(panel);
  return panels;
}

// Page's read order support.

std::vector<Element*> Page::_unpanelizedElements() const {
  std::vector<Panel*> ownPanels = panels();
  std::vector<Element*> referencing;
  for (Panel* panel : ownPanels) {
    // An element that refers to two panels is listed twice here, which does no harm to the lookup
    // below.
    std::vector<Element*> refs = elementsReferencingPanel(panel);
    referencing.insert(referencing.end(), refs.begin(), refs.end());
  }
  std::vector<Element*> out;
  for (const Ref<Element>& e : elements()) {
    if (dynamic_cast<Panel*>(e.get())) continue;
    if (std::find(referencing.begin(), referencing.end(), e.get()) != referencing.end()) continue;
    out.push_back(e.get());
  }
  return out;
}

std::vector<Element*> Page::topLevelElements() const {
  std::vector<Element*> out;
  for (Panel* panel : panels()) out.push_back(panel);
  std::vector<Element*> loose = _unpanelizedElements();
  out.insert(out.end(), loose.begin(), loose.end());
  return out;
}

std::vector<Element*> Page::topLevelElementsInReadOrder() {
  return PanelSorter(this).topLevelElementsInReadOrder();
}

std::vector<Panel*> Page::panelsInReadOrder() { return PanelSorter(this).panelsInReadOrder(); }

}  // namespace vg
