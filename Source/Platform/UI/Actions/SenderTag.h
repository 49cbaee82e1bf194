// The tag an action's sender carries: a menu item's, a toolbar item's or a view's (a
// control's); 0 for any other sender.
#pragma once
#include <cstdint>

namespace vg {

class Object;

int64_t senderTag(Object* sender);

}  // namespace vg
