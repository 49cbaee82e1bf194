/*
 * Resizes an input list at its end, working on a copy that the caller then installs.
 */
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKNumberedInputs.h"

namespace vg {

ZGKInputList ZGKNumberedInputList(ZGKNode* node, const ZGKInputList& current, size_t fixed, uint64_t count,
                                  int64_t type) {
  ZGKInputList list = current;
  const size_t wanted = fixed + size_t(std::min(count, ZGKMaximumNumberedInputs));
  while (list.size() > wanted) list.pop_back();
  // The current length gives the next number: with one fixed input and four in all, the next is
  // "input3".
  while (list.size() < wanted)
    list.push_back(ZGKInput::createWithNode(node, QStringLiteral("input%1").arg(list.size() - fixed), type));
  return list;
}

}  // namespace vg
