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
#include <functional>

#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKCIFilterNode.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKMapNode.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphArchive.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphIONode.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphNode.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVImageFilterKitRegistration.h"
#include "Platform/Imaging/BuiltinFilters.h"

using namespace vg;

namespace {

struct Recipe {
  const char* collection;
  const char* name;
  DictionaryPtr chain;  // described as a chain, converted to a graph
};

// The settings lie beside the filter's name in one flat dictionary, under the input names
// themselves.
DictionaryPtr filter(const char* name, std::initializer_list<std::pair<QString, Value>> settings) {
  auto entry = makeDictionary({{QStringLiteral("CIAttributeFilterName"), QString::fromLatin1(name)}});
  for (const auto& [key, value] : settings) entry->set(key, value);
  return entry;
}

// A parameter pairs a published name with a path into the chain. The number in the path counts
// filters from 0: in Sepia, "0.inputIntensity" is the intensity of CISepiaTone, the first of the
// two, so reordering the filters means changing the paths too.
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

// The named looks: graphs of the kit's filters whose published "inputParameter" (the
// style strength, 0 to 1, default 0.5) is mapped onto the inputs that set the look's
// strength; looks whose dots have a size also publish "inputDPI".
class LookBuilder {
 public:
  // Starts the graph with its image entrance: the node's input is published under the standard
  // image key, and its output is what the first filters of a look read through input().
  LookBuilder() : m_graph(make<ZGKGraphNode>()) {
    auto io = ZGKGraphIONode::createWithValueType(ZGKValueTypeImage);
    io->setLocation({0, 100});
    m_graph->addSubNode(io);
    io->input()->setName(kCIInputImageKey);
    m_graph->publishInput(*io->input());
    m_input = io->output();
  }
  ZGKOutput* input() const { return m_input; }

  // A filter node reading the image, with its settings.
  ZGKNode* filter(const char* name, ZGKOutput* image, std::initializer_list<std::pair<QString, Value>> settings = {}) {
    auto node = make<ZGKCIFilterNode>();
    node->setFilterName(QString::fromLatin1(name));
    // Each new filter stands 200 further right, in order of creation and not of depth. In Ink the
    // LAB node is at 200, the flow map at 400 and the last blur at 1600.
    node->setLocation({m_x += 200, 100});
    // A setting the filter has no input for is skipped without a message, while connect() and
    // publish() print one.
    for (const auto& [key, value] : settings)
      if (ZGKInput* in = node->inputWithName(key)) in->setDefaultValue(value);
    m_graph->addSubNode(node);
    if (ZGKInput* in = node->inputWithName(kCIInputImageKey)) in->connectToOutput(image);
    // The local reference ends here, so the returned pointer relies on the graph holding the node
    // and must not be used after the graph is gone.
    return node.get();
  }
  // The image goes to the filter's main input and the background to its second one; the node takes
  // its place in the row through filter().
  ZGKNode* blend(const char* name, ZGKOutput* image, ZGKOutput* background) {
    ZGKNode* node = filter(name, image);
    if (ZGKInput* in = node->inputWithName(kCIInputBackgroundImageKey)) in->connectToOutput(background);
    return node;
  }
  static ZGKOutput* out(ZGKNode* node) { return node->outputWithName(kCIOutputImageKey); }
  // For inputs other than the main image, such as the flow map of the line filters. A wrong name
  // is printed and the look is still built without that link, so watch stderr after editing a
  // look.
  static void connect(ZGKNode* node, const char* input, ZGKOutput* from) {
    if (ZGKInput* in = node->inputWithName(QString::fromLatin1(input))) in->connectToOutput(from);
    else std::fprintf(stderr, "no input %s\n", input);
  }

  // Publishes a number input feeding each target (node, input, value at 0, value at 1).
  struct Target {
    ZGKNode* node;
    const char* input;
    // These belong to the ends of the published range, whatever it is: for inputDPI they are the
    // values at 36 and at 1200. The second may be the smaller one, for an input that has to fall
    // as the number rises.
    double at0, at1;
  };
  // Builds one scalar entrance and, for each target, a map node of its own between the entrance
  // and the filter's input. One number can so drive several inputs over different ranges.
  void publish(const char* name, double defaultValue, double minimum, double maximum, std::vector<Target> targets) {
    auto io = ZGKGraphIONode::createWithValueType(ZGKValueTypeScalar);
    // Each published number gets a row of its own, 75 from the last: in Pen the strength is at y
    // 25 and the DPI at -50, clear of the filters at 100.
    io->setLocation({0, m_y -= 75});
    io->input()->setName(QString::fromLatin1(name));
    m_graph->addSubNode(io);
    for (const Target& t : targets) {
      auto map = ZGKMapNode::createMapping(minimum, maximum, t.at0, t.at1);
      map->setLocation({100, m_y});
      m_graph->addSubNode(map);
      map->inputWithName(QStringLiteral("input"))->connectToOutput(io->output());
      if (ZGKInput* in = t.node->inputWithName(QString::fromLatin1(t.input))) in->connectToOutput(map->outputWithName(QStringLiteral("output")));
      else std::fprintf(stderr, "no input %s\n", t.input);
    }
    // The same limits the maps were made with, so the ends of the published number meet the ends
    // of each target's range.
    io->input()->setMinValue(minimum);
    io->input()->setMaxValue(maximum);
    io->input()->setDefaultValue(defaultValue);
    m_graph->publishInput(*io->input());
  }
  void strength(std::vector<Target> targets) { publish("inputParameter", 0.5, 0, 1, std::move(targets)); }
  // The looks give 36 and 1200 as their target values too, so the ends of the range reach the
  // filter unchanged.
  void dpi(std::vector<Target> targets) { publish("inputDPI", 72, 36, 1200, std::move(targets)); }

  // Call this last: the exit node is placed 200 beyond the newest filter, and its output is
  // published under the standard output key. The returned reference keeps the graph alive after
  // the builder is gone.
  Ref<ZGKGraphNode> finish(ZGKOutput* result) {
    auto io = ZGKGraphIONode::createWithValueType(ZGKValueTypeImage);
    io->setLocation({m_x + 200, 100});
    m_graph->addSubNode(io);
    io->input()->connectToOutput(result);
    io->output()->setName(kCIOutputImageKey);
    m_graph->publishOutput(*io->output());
    return m_graph;
  }

 private:
  Ref<ZGKGraphNode> m_graph;
  // Belongs to the entrance node inside m_graph.
  ZGKOutput* m_input = nullptr;
  // Where the newest filter and the newest published row stand; both are moved before use, so the
  // first filter is at 200 and the first row at 25.
  double m_x = 0, m_y = 100;
};

struct Look {
  const char* collection;
  const char* name;
  // A function, so that the graph is made only when main calls it, after the filters and node
  // classes are registered.
  std::function<Ref<ZGKGraphNode>()> build;
};

// Each look uses a builder of its own, so positions and published inputs start afresh. The
// filters' string names and input names must match the registered ones exactly.
std::vector<Look> looks() {
  using B = LookBuilder;
  return {
      {"Sketch", "Ink",
       [] {
         // Lines on both sides of every edge (the lines of the picture and of its
         // negative, which share one flow field), closed up by a slight blur.
         B b;
         // Read twice, by the flow map and by the first line filter.
         ZGKNode* lab = b.filter("ZVCIRGB2LAB", b.input());
         ZGKNode* flow = b.filter("ZVCITangentFlowMap", B::out(lab));
         ZGKNode* lines = b.filter("ZVCIFDog", B::out(lab),
                                   {{QStringLiteral("inputTau"), 0.99}, {QStringLiteral("inputPhi"), 3.0}});
         ZGKNode* negative = b.filter("CIColorInvert", b.input());
         ZGKNode* outer = b.filter("ZVCIFDog", B::out(b.filter("ZVCIRGB2LAB", B::out(negative))),
                                   {{QStringLiteral("inputTau"), 0.99}, {QStringLiteral("inputPhi"), 3.0}});
         // Both line filters follow the flow of the original picture; no second map is made from
         // the negative.
         B::connect(lines, "inputFlowImage", B::out(flow));
         B::connect(outer, "inputFlowImage", B::out(flow));
         ZGKNode* both = b.blend("ZVCIMultiply", B::out(lines), B::out(outer));
         ZGKNode* closed = b.filter("ZVCIGaussianBlur", B::out(both), {{QStringLiteral("inputRadius"), 1.5}});
         // inputSigmaR stays 1.6 times inputSigmaE at both ends (0.7 and 1.12, 1.6 and 2.56), and
         // both line filters get the same values. Change the four rows together to keep the two
         // sets of lines matched.
         b.strength({{lines, "inputSigmaE", 0.7, 1.6}, {lines, "inputSigmaR", 1.12, 2.56},
                     {outer, "inputSigmaE", 0.7, 1.6}, {outer, "inputSigmaR", 1.12, 2.56}});
         return b.finish(B::out(closed));
       }},
      {"Sketch", "Pencil",
       [] {
         // Soft grey lines over grainy shading made from the picture's tones.
         B b;
         // The brightness of 0.2 is halfway between the 0.35 and 0.05 that the strength gives it
         // below.
         ZGKNode* grey = b.filter("CIColorControls", b.input(),
                                  {{QStringLiteral("inputSaturation"), 0.0}, {QStringLiteral("inputContrast"), 0.7},
                                   {QStringLiteral("inputBrightness"), 0.2}});
         ZGKNode* shading = b.filter("ZVCICrayon", B::out(grey), {{QStringLiteral("inputAngle"), 0.9}});
         ZGKNode* lines = b.filter("ZVCIFDog", B::out(b.filter("ZVCIRGB2LAB", b.input())),
                                   {{QStringLiteral("inputTau"), 0.985}, {QStringLiteral("inputSigmaM"), 4.0}});
         ZGKNode* drawing = b.blend("ZVCIMultiply", B::out(shading), B::out(lines));
         // Opposite directions: as the strength goes from 0 to 1, inputPhi rises to 2.0 while the
         // grey picture's brightness falls to 0.05, which darkens what the crayon shading is made
         // from.
         b.strength({{lines, "inputPhi", 0.4, 2.0}, {grey, "inputBrightness", 0.35, 0.05}});
         return b.finish(B::out(drawing));
       }},
      {"Sketch", "Pen",
       [] {
         B b;
         ZGKNode* pen = b.filter("Pen", b.input());
         b.strength({{pen, "inputLevel", 0.0, 1.0}});
         b.dpi({{pen, "inputDPI", 36, 1200}});
         return b.finish(B::out(pen));
       }},
      {"Cartoon", "Rotoscope",
       [] {
         B b;
         ZGKNode* roto = b.filter("CIRotoscope", b.input());
         b.strength({{roto, "inputLevel", 0.0, 1.0}});
         return b.finish(B::out(roto));
       }},
      {"Cartoon", "Retro",
       [] {
         B b;
         // The dot size is fixed here; only the level and the DPI are published.
         ZGKNode* retro = b.filter("Retro", b.input(), {{QStringLiteral("inputDotSize"), 5.0}});
         b.strength({{retro, "inputLevel", 0.0, 1.0}});
         b.dpi({{retro, "inputDPI", 36, 1200}});
         return b.finish(B::out(retro));
       }},
      {"Cartoon", "Halftone",
       [] {
         B b;
         // The filter named "Rotoscope" serves this look, while the look called Rotoscope uses
         // "CIRotoscope"; the two names are not interchangeable.
         ZGKNode* dots = b.filter("Rotoscope", b.input(), {{QStringLiteral("inputDotSize"), 6.0}});
         // Starts at 0.2, so strength 0 still gives the filter some level, where Pen, Rotoscope
         // and Retro start at 0.
         b.strength({{dots, "inputLevel", 0.2, 1.0}});
         b.dpi({{dots, "inputDPI", 36, 1200}});
         return b.finish(B::out(dots));
       }},
      {"Paint", "Watercolor",
       [] {
         B b;
         ZGKNode* paint = b.filter("ZVCIWatercolor", b.input());
         // One strength moves both inputs: at 0 the radius is 3 and the edges' alpha 0.3, at 1
         // they are 13 and 0.9.
         b.strength({{paint, "inputRadius", 3.0, 13.0}, {paint, "inputEdgesAlpha", 0.3, 0.9}});
         return b.finish(B::out(paint));
       }},
      {"Paint", "Kuwahara",
       [] {
         B b;
         ZGKNode* paint = b.filter("ZVCIAnisotropicKuwahara", b.input());
         b.strength({{paint, "inputRadius", 3.0, 11.0}});
         return b.finish(B::out(paint));
       }},
      {"Paint", "Abstract",
       [] {
         B b;
         ZGKNode* paint = b.filter("ZVCIStructureAdaptiveFiltering", b.input(), {{QStringLiteral("inputCQNBins"), 8.0}});
         // inputCQPhiQ runs backwards, from 6 down to 2, while inputBFSigmaD grows from 4 to 20.
         b.strength({{paint, "inputBFSigmaD", 4.0, 20.0}, {paint, "inputCQPhiQ", 6.0, 2.0}});
         return b.finish(B::out(paint));
       }},
  };
}

// A small still life of our own: sky, sun, hills and a house.
QImage defaultImage() {
  // The new image's pixels are uninitialised; the sky fill below covers all of them, so it has to
  // come first.
  QImage image(640, 480, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 300);
  sky.setColorAt(0, QColor(70, 130, 200));
  // The gradient ends at y 300, and below that the fill keeps this last colour.
  sky.setColorAt(1, QColor(200, 225, 245));
  p.fillRect(image.rect(), sky);
  QRadialGradient sun(470, 110, 60);
  sun.setColorAt(0, QColor(255, 240, 170));
  sun.setColorAt(1, QColor(250, 190, 60));
  p.setBrush(sun);
  // Holds for every shape after this, so none has an outline.
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(470, 110), 55, 55);
  p.setBrush(QColor(90, 150, 70));
  // Both hills are ellipses larger than what shows, cut off by the picture's edges. This one peaks
  // at (150, 280), and the next is painted over its right side.
  p.drawEllipse(QRectF(-200, 280, 700, 400));
  p.setBrush(QColor(60, 120, 50));
  p.drawEllipse(QRectF(250, 300, 600, 360));
  p.setBrush(QColor(190, 70, 50));
  p.drawRect(QRectF(130, 250, 120, 90));
  p.setBrush(QColor(110, 60, 40));
  // The roof overhangs the wall by 15 on each side, and its tip at x 190 is over the wall's middle
  // (130 + 120 / 2).
  p.drawPolygon(QPolygonF({QPointF(115, 250), QPointF(190, 190), QPointF(265, 250)}));
  p.setBrush(QColor(250, 230, 150));
  p.drawRect(QRectF(150, 275, 28, 28));
  p.setBrush(QColor(80, 50, 35));
  // The door ends at y 340, level with the foot of the wall.
  p.drawRect(QRectF(200, 290, 30, 50));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  // A core application is enough, with no display: the picture is only shapes and gradients
  // painted on a QImage. Drawing text would need a GUI application.
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resource folder>\n", argv[0]);
    return 2;
  }
  // Done before any graph is built, since the recipes and looks refer to filters by name.
  ZVRegisterImageFilterKit();
  ZGKRegisterClasses();
  const QString resources = QString::fromLocal8Bit(argv[1]);
  // Failures are counted and the run goes on, so one bad recipe does not keep the others from
  // being written.
  int failures = 0;
  auto write = [&](const Ref<ZGKGraphNode>& graph, const char* collection, const char* name) {
    const QString folder = resources + QStringLiteral("/Filters/") + QString::fromLatin1(collection);
    const QString path = folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".xgfilter");
    Ref<Error> error;
    // A null graph gives empty data and so ends in the same failure branch as an archive that
    // could not be made.
    QByteArray data = graph ? ZGKGraphArchiveData(*graph, &error) : QByteArray();
    QFile file(path);
    // The order matters: opening for writing empties an existing file, so the data is checked
    // first and a failed archive leaves the old recipe as it was.
    if (data.isEmpty() || !QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
      std::fprintf(stderr, "could not write %s\n", qPrintable(path));
      ++failures;
    }
  };
  for (const Recipe& recipe : recipes())
    write(ZGKGraphNode::graphNodeWithFilterChainDescription(*recipe.chain), recipe.collection, recipe.name);
  for (const Look& look : looks()) write(look.build(), look.collection, look.name);
  // Saved after the recipes because save() makes no folders, while writing them creates the
  // resource folder if needed.
  if (!defaultImage().save(resources + QStringLiteral("/DefaultImage.jpg"), "JPEG", 90)) {
    std::fprintf(stderr, "could not write the default image\n");
    ++failures;
  }
  // 1 means something was not written; 2 is kept for wrong usage.
  return failures ? 1 : 0;
}
