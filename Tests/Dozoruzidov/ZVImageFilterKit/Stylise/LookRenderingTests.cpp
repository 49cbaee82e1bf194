// Renders the stylising filters and the named looks on the shared photographs into
// PNG files for looking at them. Run with VG_LOOKS_OUT set to a folder:
//   VG_LOOKS_OUT=/tmp/looks ZVImageFilterKitTests --gtest_also_run_disabled_tests
//       --gtest_filter='*RenderForViewing*'
#include <gtest/gtest.h>

#include <QDir>

#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVImageFilterKitRegistration.h"
#include "Platform/Imaging/Filter.h"
#include "StylisingTestSupport.h"

namespace vg {
namespace {

// The DISABLED_ prefix makes googletest pass the test over unless disabled tests are asked for, so
// an ordinary run writes no files even with the variable set.
TEST(StylisingLooks, DISABLED_RenderForViewing) {
  const QString out = qEnvironmentVariable("VG_LOOKS_OUT");
  if (out.isEmpty()) GTEST_SKIP() << "VG_LOOKS_OUT is not set";
  ZVRegisterImageFilterKit();
  QDir().mkpath(out);
  // A list from the environment replaces this one whole. It is split at commas without trimming,
  // so a space after a comma becomes part of the filter's name.
  const QString filters = qEnvironmentVariable("VG_LOOKS_FILTERS",
                                               QStringLiteral("CIRotoscope,Pen,Retro,Rotoscope,ZVCIWatercolor,"
                                                              "ZVCIAnisotropicKuwahara,ZVCIStructureAdaptiveFiltering,"
                                                              "ZVCIFDog,ZVCIXDoG,ZVDogFS,ZVCIPainted,ZVCICrayon,"
                                                              "ZVCICMYKHalftone,ZVCIHatchedScreen,ZVCILineScreen,ZVCIGloom"));
  for (const QString& photoName : {QStringLiteral("coffee.png"), QStringLiteral("chelsea.png"),
                                   QStringLiteral("astronaut.png"), QStringLiteral("rocket.jpg")}) {
    Ref<FilterImage> picture = test::photo(QStringLiteral("/work/shared/photos/") + photoName, 1024);
    // A photograph that gives no image is passed over, while a filter name that gives no filter
    // ends the test at the ASSERT below.
    if (!picture) continue;
    for (const QString& name : filters.split(u',')) {
      Ref<Filter> f = Filter::filterWithName(name);
      ASSERT_TRUE(f) << name.toStdString();
      f->setInputImage(picture);
      // Rendering over the photograph's own extent makes each PNG cover the same area as its
      // source, whatever extent the output has.
      auto pixels = FilterContext().render(f->outputImage(), picture->extent());
      ASSERT_TRUE(pixels) << name.toStdString();
      // Keeps the photograph's name up to its first dot, so Pen on rocket.jpg is written as
      // Pen-rocket.png.
      test::savePNG(*pixels, out + u'/' + name + u'-' + photoName.section(u'.', 0, 0) + QStringLiteral(".png"));
    }
  }
}

}  // namespace
}  // namespace vg
