#include <gtest/gtest.h>

#include <QDir>
#include <cmath>

#include "../ZVImageFilterKit/Stylise/StylisingTestSupport.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphNode.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKInput.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/FilterFactory.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/ZVCIFilterGraph.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVImageFilterKitRegistration.h"

namespace vg {
namespace {

const char* const kLooks[] = {"Sketch/Ink",     "Sketch/Pencil",     "Sketch/Pen",  "Cartoon/Rotoscope", "Cartoon/Retro",
                              "Cartoon/Halftone", "Paint/Watercolor", "Paint/Kuwahara", "Paint/Abstract"};

class LookRecipes : public ::testing::Test {
 protected:
  void SetUp() override {
    ZVRegisterImageFilterKit();
    ZGKRegisterClasses();
  }
};

Value publishedDefault(const ZVCIFilterGraph& graph, const char* name) {
  for (const auto& input : graph.graphNode()->inputs())
    if (input->name() == QString::fromLatin1(name)) return input->defaultValue();
  return {};
}

TEST_F(LookRecipes, EveryLookPublishesItsStrength) {
  const auto filters = FilterFactory::availableFilters();
  for (const char* name : kLooks) {
    auto found = filters.find(QString::fromLatin1(name));
    ASSERT_NE(found, filters.end()) << name;
    EXPECT_DOUBLE_EQ(publishedDefault(*found->second, "inputParameter").toDouble(), 0.5) << name;
  }
  for (const char* name : {"Sketch/Pen", "Cartoon/Retro", "Cartoon/Halftone"})
    EXPECT_DOUBLE_EQ(publishedDefault(*filters.at(QString::fromLatin1(name)), "inputDPI").toDouble(), 72) << name;
}

// Ink draws an outline on both sides of an edge and leaves flat areas, dark or light,
// as paper.
TEST_F(LookRecipes, InkOutlinesADisc) {
  Ref<FilterImage> disc = test::discImage(1024, 300);
  Ref<FilterImage> ink = FilterFactory::filterCIImageNamed(QStringLiteral("Sketch/Ink"), disc, nullptr);
  ASSERT_TRUE(ink);
  EXPECT_EQ(ink->extent(), disc->extent());
  auto pixels = FilterContext().render(ink, disc->extent());
  ASSERT_TRUE(pixels);
  int64_t near = 0, nearDark = 0, far = 0, farLight = 0;
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 1024; ++x) {
      const double d = std::abs(std::hypot(x + 0.5 - 512, y + 0.5 - 512) - 300);
      const float v = pixels->row(y)[x * 4 + 1];
      if (d <= 2) near++, nearDark += v < 0.5f;
      if (d > 8) far++, farLight += v > 0.9f;
    }
  EXPECT_GE(double(nearDark), 0.9 * double(near));
  EXPECT_GE(double(farLight), 0.99 * double(far));
}

// Renders every look on the shared photographs for looking at them (see
// LookRenderingTests.cpp in the filter kit's tests for how to run it).
TEST_F(LookRecipes, DISABLED_RenderForViewing) {
  const QString out = qEnvironmentVariable("VG_LOOKS_OUT");
  if (out.isEmpty()) GTEST_SKIP() << "VG_LOOKS_OUT is not set";
  QDir().mkpath(out);
  for (const QString& photoName : {QStringLiteral("coffee.png"), QStringLiteral("chelsea.png"),
                                   QStringLiteral("astronaut.png"), QStringLiteral("rocket.jpg")}) {
    Ref<FilterImage> picture = test::photo(QStringLiteral("/work/shared/photos/") + photoName, 1024);
    if (!picture) continue;
    for (const char* name : kLooks) {
      Ref<FilterImage> look = FilterFactory::filterCIImageNamed(QString::fromLatin1(name), picture, nullptr);
      auto pixels = look ? FilterContext().render(look, picture->extent()) : nullptr;
      ASSERT_TRUE(pixels) << name;
      test::savePNG(*pixels, out + u'/' + QString::fromLatin1(name).replace(u'/', u'-') + u'-' +
                                 photoName.section(u'.', 0, 0) + QStringLiteral(".png"));
    }
  }
}

}  // namespace
}  // namespace vg
