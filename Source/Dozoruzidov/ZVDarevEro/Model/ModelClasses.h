// Registers the model's classes by name, once, so that archives and the style
// system find them; safe to call any number of times.
#pragma once

namespace vg {

void registerModelClasses();

}  // namespace vg
