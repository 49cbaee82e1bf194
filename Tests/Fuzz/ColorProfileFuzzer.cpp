// Reads arbitrary bytes as an ICC colour profile, converts colours into and out of the
// space, and reads them as a profile stored beside a document.
#include <cstdint>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLColorProfiles.h"
#include "FuzzSupport.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/ColorSpace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vg::fuzz::ensureApplication();
  static const vg::fuzz::Scratch scratch(QStringLiteral("profile"));
  const QByteArray bytes = vg::fuzz::bytesOf(data, size);
  if (vg::Ref<vg::ColorSpace> space = vg::ColorSpace::withICCData(bytes)) {
    space->model();
    space->description();
    std::vector<double> components(space->numberOfComponents() + 1, 0.5);
    if (vg::Ref<vg::Color> color = vg::Color::withColorSpace(space, components)) {
      color->rgba();
      color->colorUsingColorSpace(vg::ColorSpace::genericCMYK(), vg::RenderingIntent::Perceptual);
    }
    if (vg::Ref<vg::Color> into = vg::Color::deviceRGB(0.2, 0.4, 0.6)->colorUsingColorSpace(space)) into->rgba();
    vg::ColorSpace::withICCData(space->iccData());
  }
  if (scratch.write(QStringLiteral("color-profile-fuzz"), bytes)) vg::_realLoadColorProfilesFromPath(scratch.file(QStringLiteral("archive.xml")));
  return 0;
}
