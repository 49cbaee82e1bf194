// Reads arbitrary bytes as a colour palette file, reads its colours, and writes it and
// reads it back.
#include <algorithm>
#include <cstdint>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorPalette.h"
#include "FuzzSupport.h"
#include "Platform/Graphics/Color.h"

// Loads each input by path from a scratch file; bytes that give no palette end the run normally. A
// loaded palette has to load again from its archived copy.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vg::fuzz::ensureGraphicsKitArchiving();
  static const vg::fuzz::Scratch scratch(QStringLiteral("palette"));
  if (!scratch.write(QStringLiteral("palette.xml"), vg::fuzz::bytesOf(data, size))) return 0;
  vg::Ref<vg::ZVColorPalette> palette = vg::ZVColorPalette::paletteWithContentsOfFile(scratch.file(QStringLiteral("palette.xml")));
  if (!palette) return 0;
  // The cap bounds the work per input: of 10000 entries, indexes 0 to 4095 are read. Null colours
  // are skipped.
  for (size_t i = 0; i < std::min<size_t>(palette->size(), 4096); ++i)
    if (vg::Ref<vg::Color> color = palette->objectInColorsAtIndex(i)) color->rgba();
  // A failed archive passes; only a written copy that gives no palette traps.
  if (vg::ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(vg::Value(palette), scratch.file(QStringLiteral("copy.xml")), {}, {}))
    if (!vg::ZVColorPalette::paletteWithContentsOfFile(scratch.file(QStringLiteral("copy.xml")))) __builtin_trap();
  return 0;
}
