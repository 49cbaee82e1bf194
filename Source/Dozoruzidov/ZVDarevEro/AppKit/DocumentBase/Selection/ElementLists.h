// Small helpers over lists of elements that the commands share.
#pragma once
#include <algorithm>
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"

namespace vg {

// Appends the element unless the list holds it already.
inline void appendElementIfAbsent(std::vector<Element*>& list, Element* element) {
  if (element && std::find(list.begin(), list.end(), element) == list.end()) list.push_back(element);
}

// The elements sorted by their place on their pages, back to front.
inline std::vector<Element*> sortedBackToFront(std::vector<Element*> list) {
  std::stable_sort(list.begin(), list.end(), [](Element* a, Element* b) { return a->zIndexCompare(b) < 0; });
  return list;
}

}  // namespace vg
