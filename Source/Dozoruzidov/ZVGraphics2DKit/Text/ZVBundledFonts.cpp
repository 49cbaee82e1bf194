/*
 * Makes the font files in the application's resources known to the shared font manager, first
 * loading a font configuration and then adding each face from a fixed table. Names, weight and
 * slant are handed over from the table together with the file path. Failures are logged and do not
 * stop the remaining steps.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVBundledFonts.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Text/FontManager.h"

namespace vg {

namespace {

// The typewriter face of scripts. Its font files name every face "Regular", so the
// style of each comes from this table, by file.
struct ShippedFace {
  // A bare file name, joined to the folder path at registration.
  const char* file;
  const char* style;
  const char* postScriptName;
  int weight;
  bool italic;
};

constexpr ShippedFace kCourierPrime[] = {
    {"CourierPrime-Regular.otf", "Regular", "CourierPrime-Regular", RegularFontWeight, false},
    {"CourierPrime-Italic.otf", "Italic", "CourierPrime-Italic", RegularFontWeight, true},
    {"CourierPrime-Bold.otf", "Bold", "CourierPrime-Bold", BoldFontWeight, false},
    {"CourierPrime-BoldItalic.otf", "Bold Italic", "CourierPrime-BoldItalic", BoldFontWeight, true},
};

}  // namespace

void ZVRegisterBundledFonts() {
  // The initialiser of a local static runs once, and other threads calling at the same moment wait
  // until it has finished, so no lock is needed.
  static const bool registered = [] {
    const QString configuration = Bundle::resourcePath() + QStringLiteral("/Fonts/fonts.conf");
    if (!FontManager::shared().addFontConfigurationFile(configuration))
      ZVLogWarn("unable to load the font configuration %@", configuration);
    const QString folder = Bundle::resourcePath() + QStringLiteral("/Fonts/CourierPrime/");
    for (const ShippedFace& face : kCourierPrime) {
      FontFaceDescription description{QStringLiteral("Courier Prime"), QString::fromLatin1(face.style),
                                      QString::fromLatin1(face.postScriptName), face.weight, face.italic};
      if (!FontManager::shared().addApplicationFontFile(folder + QLatin1String(face.file), description))
        ZVLogWarn("unable to load the shipped font %@", folder + QLatin1String(face.file));
    }
    return true;
  }();
  (void)registered;
}

}  // namespace vg
