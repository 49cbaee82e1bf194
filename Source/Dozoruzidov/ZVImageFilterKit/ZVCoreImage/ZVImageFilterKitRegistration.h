// Start-up registration of the image filter kit: the engine's built-in filters, the
// kit's kernels, one filter per kernel and the classes that register themselves.
#pragma once

namespace vg {

// Runs once per process; later calls do nothing.
void ZVRegisterImageFilterKit();

}  // namespace vg
