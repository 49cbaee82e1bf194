/*
 * Lists an assembly's elements in order, leaving out those whose main element is hidden; an
 * element without one stays.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Assembly.h"

namespace vg {

std::vector<Element*> Assembly::visibleElements() const {
  std::vector<Element*> out;
  for (const Ref<Element>& e : elements()) {
    Element* main = e->mainElement();
    if (!main || !main->hidden()) out.push_back(e.get());
  }
  return out;
}

}  // namespace vg
