#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"

#include <cstring>

#include "Platform/Graphics/Font.h"

namespace vg {

namespace {

const QString SpaceKey = QStringLiteral("space");
const QString ComponentsKey = QStringLiteral("components");
const QString StopsKey = QStringLiteral("stops");

Value makeColor(const char* space, std::initializer_list<Value> components) {
  return Value(makeDictionary({{SpaceKey, Value(space)}, {ComponentsKey, Value(makeArray(components))}}));
}

}  // namespace

Value styleColorCalibratedRGB(double red, double green, double blue, double alpha) {
  return makeColor("calibratedRGB", {Value(red), Value(green), Value(blue), Value(alpha)});
}

Value styleColorCalibratedWhite(double white, double alpha) {
  return makeColor("calibratedWhite", {Value(white), Value(alpha)});
}

Value styleColorNamed(const char* name) {
  struct Named { const char* name; double r, g, b; };
  static const Named table[] = {{"black", 0, 0, 0}, {"white", 1, 1, 1}, {"red", 1, 0, 0}, {"blue", 0, 0, 1}};
  for (const Named& n : table)
    if (std::strcmp(n.name, name) == 0) return makeColor("deviceRGB", {Value(n.r), Value(n.g), Value(n.b), Value(1.0)});
  return {};
}

bool styleValueIsColor(const Value& value) {
  DictionaryPtr d = value.dictionary();
  return d && d->contains(SpaceKey) && d->contains(ComponentsKey);
}

Value styleGradientWithSingleColor(const Value& color) {
  return styleGradientWithColorsAndLocations({{color, 0.0}, {color, 1.0}});
}

Value styleGradientWithColorsAndLocations(std::initializer_list<std::pair<Value, double>> stops) {
  auto list = makeArray();
  for (const auto& [color, location] : stops) list->push_back(Value(makeArray({color, Value(location)})));
  return Value(makeDictionary({{StopsKey, Value(list)}}));
}

bool styleValueIsGradient(const Value& value) {
  DictionaryPtr d = value.dictionary();
  return d && d->contains(StopsKey);
}

Value styleFontNamed(const QString& family, double size) {
  return Value(Font::fontWithFamilyFaceSize(family, QString(), size));
}

Value styleUserFontOfSize(double size) {
  for (const char* family : {"Comic Neue", "DejaVu Sans", "Liberation Sans"})
    if (Value font = styleFontNamed(QString::fromUtf8(family), size)) return font;
  return {};
}

}  // namespace vg
