// Parts of the program kept in modules of their own (shared objects loaded on first
// use), so that the libraries they need cost nothing at launch.
#pragma once

namespace vg {

// The named entry of the module file (e.g. "libvignora-pdf.so"), found only where an
// installation puts the program's modules beside it or, for a program of the build
// tree (tests, benchmarks), in the build's module folder; never at a place taken from
// the environment. The module stays loaded. Null, with a log line, when the module is
// missing, cannot be loaded or lacks the entry.
void* programModuleEntry(const char* file, const char* entry);

}  // namespace vg
