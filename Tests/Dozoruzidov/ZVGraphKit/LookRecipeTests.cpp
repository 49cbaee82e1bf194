#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "../ZVImageFilterKit/Stylise/StylisingTestSupport.h"
#include "GraphKitImageSupport.h"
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

// Ink draws one line along an edge (not one on each side of it) and leaves flat areas,
// dark or light, as paper.
TEST_F(LookRecipes, InkDrawsOneLinePerEdge) {
  // A soft edge, as of a face in a photograph.
  Ref<FilterImage> disc = test::discImage(1024, 300, 4);
  Ref<FilterImage> ink = FilterFactory::filterCIImageNamed(QStringLiteral("Sketch/Ink"), disc, nullptr);
  ASSERT_TRUE(ink);
  EXPECT_EQ(ink->extent(), disc->extent());
  auto pixels = FilterContext().render(ink, disc->extent());
  ASSERT_TRUE(pixels);
  auto grey = [&](double x, double y) { return pixels->row(int(y))[int(x) * 4 + 1]; };
  // Across the edge, along 72 rays: the number of separate dark runs.
  int single = 0;
  for (int a = 0; a < 72; ++a) {
    const double angle = a * M_PI / 36;
    int runs = 0;
    bool dark = false;
    for (double r = 270; r <= 330; r += 0.25) {
      const bool now = grey(512 + r * std::cos(angle), 512 + r * std::sin(angle)) < 0.5f;
      runs += now && !dark;
      dark = now;
    }
    single += runs == 1;
  }
  EXPECT_GE(single, 68);
  int64_t far = 0, farLight = 0;
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 1024; ++x)
      if (std::abs(std::hypot(x + 0.5 - 512, y + 0.5 - 512) - 300) > 12) far++, farLight += grey(x, y) > 0.9f;
  EXPECT_GE(double(farLight), 0.99 * double(far));
}

// Noir is grey and contrasty but keeps the detail of a night sky: dark tones stay
// apart and above black.
TEST_F(LookRecipes, NoirKeepsShadowDetail) {
  float previous = 0;
  for (float level : {0.08f, 0.12f, 0.16f, 0.2f, 0.25f, 0.3f}) {
    auto grey = test::pixelOf(FilterFactory::filterCIImageNamed(
                                  QStringLiteral("Photo/Noir"), test::uniformImage(level, level, level * 1.6, makeRect(0, 0, 8, 8)),
                                  nullptr),
                              2, 2);
    EXPECT_NEAR(grey[0], grey[2], 1e-4) << level;
    EXPECT_GT(grey[1], previous + 0.012f) << level;
    previous = grey[1];
  }
  const auto mid = test::pixelOf(
      FilterFactory::filterCIImageNamed(QStringLiteral("Photo/Noir"), test::uniformImage(0.5, 0.5, 0.5, makeRect(0, 0, 8, 8)), nullptr),
      2, 2);
  const auto light = test::pixelOf(
      FilterFactory::filterCIImageNamed(QStringLiteral("Photo/Noir"), test::uniformImage(0.8, 0.8, 0.8, makeRect(0, 0, 8, 8)), nullptr),
      2, 2);
  EXPECT_GT(light[1] - mid[1], 0.3f);  // more contrast than the picture (0.3 apart)
}

// The thirteen named looks.
const char* const kAllLooks[] = {"Sketch/Ink",       "Sketch/Pencil",   "Sketch/Pen",     "Cartoon/Rotoscope",
                                 "Cartoon/Retro",    "Cartoon/Halftone", "Paint/Watercolor", "Paint/Kuwahara",
                                 "Paint/Abstract",   "Photo/Faded",     "Photo/Mono",     "Photo/Noir",
                                 "Photo/Sepia"};

// The picture with everything outside an ellipse made clear, as a cut-out.
Ref<FilterImage> cutOut(const Ref<FilterImage>& picture) {
  auto pixels = FilterContext().render(picture, picture->extent());
  if (!pixels) return nullptr;
  const PixelRect& r = pixels->rect();
  const double cx = r.x + r.width / 2.0, cy = r.y + r.height / 2.0;
  for (int y = r.y; y < r.maxY(); ++y)
    for (int x = r.x; x < r.maxX(); ++x) {
      const double dx = (x + 0.5 - cx) / (0.4 * r.width), dy = (y + 0.5 - cy) / (0.45 * r.height);
      if (dx * dx + dy * dy > 1) std::fill_n(pixels->row(y) + size_t(x - r.x) * 4, 4, 0.0f);
    }
  return FilterImage::imageWithBuffer(std::move(pixels));
}

// Every look keeps the picture's alpha: a cut-out comes back cut out, not on a box of
// paper.
TEST_F(LookRecipes, EveryLookKeepsACutOutsAlpha) {
  const PixelRect rect{0, 0, 256, 192};
  auto buffer = PixelBuffer::create(rect);
  for (int y = 0; y < rect.height; ++y)
    for (int x = 0; x < rect.width; ++x) {
      float* p = buffer->row(y) + size_t(x) * 4;
      p[0] = 0.5f + 0.4f * float(std::sin(x * 0.2)), p[1] = 0.4f + 0.3f * float(std::cos(y * 0.15)), p[2] = 0.3f;
      p[3] = 1;
    }
  Ref<FilterImage> picture = cutOut(FilterImage::imageWithBuffer(std::move(buffer)));
  ASSERT_TRUE(picture);
  auto alphaOf = [](const PixelBuffer& b, int x, int y) {
    float p[4];
    b.pixelAt(x, y, p);
    return p[3];
  };
  for (const char* name : kAllLooks) {
    Ref<FilterImage> look = FilterFactory::filterCIImageNamed(QString::fromLatin1(name), picture, nullptr);
    auto pixels = look ? FilterContext().render(look, picture->extent()) : nullptr;
    ASSERT_TRUE(pixels) << name;
    for (auto [x, y] : {std::pair{2, 2}, {253, 2}, {2, 189}, {253, 189}, {128, 4}, {6, 96}})
      EXPECT_EQ(alphaOf(*pixels, x, y), 0.0f) << name << " at " << x << "," << y;
    for (auto [x, y] : {std::pair{128, 96}, {80, 96}, {128, 40}})
      EXPECT_NEAR(alphaOf(*pixels, x, y), 1.0f, 1e-5) << name << " at " << x << "," << y;
  }
}

// One tile: the pixels over a checkerboard (so that clear areas show), marked with its index.
QImage viewingTile(const PixelBuffer& buffer, int index, int width) {
  const auto bytes = rgba8FromBuffer(buffer);
  const QImage picture(bytes.data(), buffer.rect().width, buffer.rect().height, buffer.rect().width * 4,
                       QImage::Format_RGBA8888_Premultiplied);
  const QImage scaled = picture.scaledToWidth(width, Qt::SmoothTransformation);
  QImage tile(scaled.width(), scaled.height() + 20, QImage::Format_RGB32);
  tile.fill(Qt::white);
  QPainter painter(&tile);
  for (int y = 0; y < scaled.height(); y += 16)
    for (int x = 0; x < scaled.width(); x += 16)
      painter.fillRect(x, y, 16, 16, ((x + y) / 16) % 2 ? QColor(200, 120, 200) : QColor(120, 200, 120));
  painter.drawImage(0, 0, scaled);
  // A mark for each look's index instead of text (no fonts in the test run).
  for (int i = 0; i < index; ++i) painter.fillRect(4 + i * 8, scaled.height() + 6, 5, 8, Qt::black);
  return tile;
}

// Renders every look on the shared photographs and on a cut-out into one sheet per
// picture, for looking at them:
//   VG_LOOKS_OUT=/tmp/looks ZVGraphKitTests --gtest_also_run_disabled_tests
//       --gtest_filter='*RenderForViewing*'
// (VG_LOOKS_ONLY=Ink renders only the looks whose names hold the text.)
TEST_F(LookRecipes, DISABLED_RenderForViewing) {
  const QString out = qEnvironmentVariable("VG_LOOKS_OUT");
  if (out.isEmpty()) GTEST_SKIP() << "VG_LOOKS_OUT is not set";
  QDir().mkpath(out);
  const QString only = qEnvironmentVariable("VG_LOOKS_ONLY");  // a part of the looks' names
  const int side = qEnvironmentVariableIntValue("VG_LOOKS_SIDE") > 0 ? qEnvironmentVariableIntValue("VG_LOOKS_SIDE") : 1024;
  for (const QString& photoName : {QStringLiteral("coffee.png"), QStringLiteral("chelsea.png"),
                                   QStringLiteral("astronaut.png"), QStringLiteral("rocket.jpg"),
                                   QStringLiteral("chelsea-cutout")}) {
    const bool cut = photoName.endsWith(QStringLiteral("cutout"));
    Ref<FilterImage> picture = test::photo(
        QStringLiteral("/work/shared/photos/") + (cut ? QStringLiteral("chelsea.png") : photoName), side);
    if (!picture) continue;
    if (cut) picture = cutOut(picture);
    std::vector<QImage> tiles;
    tiles.push_back(viewingTile(*FilterContext().render(picture, picture->extent()), 0, 400));
    int index = 0;
    for (const char* name : kAllLooks) {
      if (!only.isEmpty() && !QString::fromLatin1(name).contains(only)) continue;
      Ref<FilterImage> look = FilterFactory::filterCIImageNamed(QString::fromLatin1(name), picture, nullptr);
      auto pixels = look ? FilterContext().render(look, picture->extent()) : nullptr;
      ASSERT_TRUE(pixels) << name;
      const QString base = QString::fromLatin1(name).replace(u'/', u'-') + u'-' + photoName.section(u'.', 0, 0);
      test::savePNG(*pixels, out + u'/' + base + QStringLiteral(".png"));
      tiles.push_back(viewingTile(*pixels, ++index, 400));
    }
    const int columns = 5, w = tiles[0].width(), h = tiles[0].height();
    QImage sheet(columns * w, int((tiles.size() + columns - 1) / columns) * h, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (size_t i = 0; i < tiles.size(); ++i) painter.drawImage(int(i % columns) * w, int(i / columns) * h, tiles[i]);
    painter.end();
    sheet.save(out + QStringLiteral("/sheet-") + photoName.section(u'.', 0, 0) + QStringLiteral(".png"));
  }
}

}  // namespace
}  // namespace vg
