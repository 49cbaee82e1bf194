// Registers by name, once, every class that a document, a template, a pasteboard
// archive or a preference can hold, so that archives and the style system find them
// in a process that has used none of them yet; safe to call any number of times.
// Every reader of such an archive calls it first.
#pragma once

namespace vg {

void registerModelClasses();

}  // namespace vg
