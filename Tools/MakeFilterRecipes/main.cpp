// Writes the built-in graph recipes (Resources/Filters/<Collection>/*.xgfilter) through
// the graph archiver, and the sample picture the filter thumbnails are drawn from.
// Usage: MakeFilterRecipes <resource folder>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cstdio>

#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphArchive.h"
#include "Platform/Imaging/BuiltinFilters.h"

using namespace vg;

namespace {

struct Recipe {
  const char* collection;
  const char* name;
  DictionaryPtr chain;  // described as a chain, converted to a graph
};

DictionaryPtr filter(const char* name, std::initializer_list<std::pair<QString, Value>> settings) {
  auto entry = makeDictionary({{QStringLiteral("CIAttributeFilterName"), QString::fromLatin1(name)}});
  for (const auto& [key, value] : settings) entry->set(key, value);
  return entry;
}

DictionaryPtr chain(ValueArray filters, std::initializer_list<std::pair<QString, Value>> parameters) {
  return makeDictionary({{QStringLiteral("Filters"), Value(makeArray(std::move(filters)))},
                         {QStringLiteral("Parameters"), Value(makeDictionary(parameters))}});
}

std::vector<Recipe> recipes() {
  return {
      {"Photo", "Mono",
       chain({Value(filter("CIColorControls", {{QStringLiteral("inputSaturation"), 0.0},
                                               {QStringLiteral("inputContrast"), 1.1}}))},
             {{QStringLiteral("inputParameter"), QStringLiteral("0.inputContrast")}})},
      {"Photo", "Sepia",
       chain({Value(filter("CISepiaTone", {{QStringLiteral("inputIntensity"), 0.9}})),
              Value(filter("CIColorControls", {{QStringLiteral("inputContrast"), 1.05}}))},
             {{QStringLiteral("inputParameter"), QStringLiteral("0.inputIntensity")}})},
      {"Photo", "Noir",
       chain({Value(filter("CIColorControls", {{QStringLiteral("inputSaturation"), 0.0},
                                               {QStringLiteral("inputContrast"), 1.6},
                                               {QStringLiteral("inputBrightness"), -0.05}})),
              Value(filter("CIExposureAdjust", {{QStringLiteral("inputEV"), -0.4}}))},
             {{QStringLiteral("inputParameter"), QStringLiteral("0.inputContrast")}})},
  };
}

// A small still life of our own: sky, sun, hills and a house.
QImage defaultImage() {
  QImage image(640, 480, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 300);
  sky.setColorAt(0, QColor(70, 130, 200));
  sky.setColorAt(1, QColor(200, 225, 245));
  p.fillRect(image.rect(), sky);
  QRadialGradient sun(470, 110, 60);
  sun.setColorAt(0, QColor(255, 240, 170));
  sun.setColorAt(1, QColor(250, 190, 60));
  p.setBrush(sun);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(470, 110), 55, 55);
  p.setBrush(QColor(90, 150, 70));
  p.drawEllipse(QRectF(-200, 280, 700, 400));
  p.setBrush(QColor(60, 120, 50));
  p.drawEllipse(QRectF(250, 300, 600, 360));
  p.setBrush(QColor(190, 70, 50));
  p.drawRect(QRectF(130, 250, 120, 90));
  p.setBrush(QColor(110, 60, 40));
  p.drawPolygon(QPolygonF({QPointF(115, 250), QPointF(190, 190), QPointF(265, 250)}));
  p.setBrush(QColor(250, 230, 150));
  p.drawRect(QRectF(150, 275, 28, 28));
  p.setBrush(QColor(80, 50, 35));
  p.drawRect(QRectF(200, 290, 30, 50));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resource folder>\n", argv[0]);
    return 2;
  }
  registerBuiltinFilters();
  ZGKRegisterClasses();
  const QString resources = QString::fromLocal8Bit(argv[1]);
  int failures = 0;
  for (const Recipe& recipe : recipes()) {
    Ref<ZGKGraphNode> graph = ZGKGraphNode::graphNodeWithFilterChainDescription(*recipe.chain);
    const QString folder = resources + QStringLiteral("/Filters/") + QString::fromLatin1(recipe.collection);
    const QString path = folder + u'/' + QString::fromLatin1(recipe.name) + QStringLiteral(".xgfilter");
    Ref<Error> error;
    QByteArray data = graph ? ZGKGraphArchiveData(*graph, &error) : QByteArray();
    QFile file(path);
    if (data.isEmpty() || !QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
      std::fprintf(stderr, "could not write %s\n", qPrintable(path));
      ++failures;
    }
  }
  if (!defaultImage().save(resources + QStringLiteral("/DefaultImage.jpg"), "JPEG", 90)) {
    std::fprintf(stderr, "could not write the default image\n");
    ++failures;
  }
  return failures ? 1 : 0;
}
