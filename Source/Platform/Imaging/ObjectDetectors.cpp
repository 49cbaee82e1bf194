#include "Platform/Imaging/ObjectDetectors.h"

#include "Platform/Foundation/ProgramModule.h"

namespace vg {

ObjectDetectors* objectDetectors() {
  // Loaded once; the detectors it made live as long as the program.
  static ObjectDetectors* const detectors = [] {
    using Entry = ObjectDetectors* (*)();
    auto entry = reinterpret_cast<Entry>(programModuleEntry("libvignora-objdetect.so", "vgObjectDetectors"));
    return entry ? entry() : nullptr;
  }();
  return detectors;
}

}  // namespace vg
