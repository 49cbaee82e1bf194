// The reading order of a page: its panels and free-standing elements in rows from
// top to bottom, each row from left to right. Elements that refer to a panel take
// no part of their own; their panel stands for them.
#pragma once
#include <vector>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class Element;
class Page;
class Panel;

// User default (float, page points): how far an element's top may lie from the top of
// the element before it and still share its row; 0 when unset.
extern const QString PanelSorterRowToleranceKey;  // "PanelSorterRowTolerance"

class PanelSorter {
 public:
  explicit PanelSorter(Page* page) : m_page(page) {}
  Page* page() const { return m_page.get(); }

  std::vector<Element*> topLevelElementsInReadOrder() const;
  std::vector<Panel*> panelsInReadOrder() const;

  // The steps: top-level elements by visible top, grouped into rows, each row by left edge.
  std::vector<Element*> _sortTopLevelElementsByY() const;
  std::vector<std::vector<Element*>> _sortElementsIntoRows(const std::vector<Element*>& elements) const;
  std::vector<Element*> _sortElementsInReadOrder(std::vector<std::vector<Element*>> rows) const;

 private:
  Ref<Page> m_page;
};

}  // namespace vg
