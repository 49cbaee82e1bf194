/*
 * Turns a colour into a small keyed archive and back, and keeps that archive under a defaults key.
 * Writing picks grey or RGB from the colour's model and stores the components as space-separated
 * text. Reading checks the space number, each component and their count before it builds a colour,
 * and answers null otherwise. The two defaults functions add only the storing, loading and
 * removing.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVUserDefaultsColor.h"

#include <cmath>
#include <optional>
#include <vector>

#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/UserDefaults.h"

namespace vg {

namespace {
// The archive's colour spaces: 1 and 2 RGB ("NSRGB"), 3 and 4 grey ("NSWhite").
const QString SpaceKey = QStringLiteral("NSColorSpace");
const QString RGBKey = QStringLiteral("NSRGB");
const QString WhiteKey = QStringLiteral("NSWhite");

// The numbers of a components text; none when any is not a finite number in 0...1.
std::optional<std::vector<double>> componentsOf(const QByteArray& text) {
  std::vector<double> values;
  for (const QByteArray& word : text.trimmed().split(' ')) {
    // Repeated spaces leave empty words, so "0.5  1" still gives two numbers.
    if (word.isEmpty()) continue;
    bool ok = false;
    const double value = word.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value > 1) return std::nullopt;
    values.push_back(value);
  }
  // Empty text gives an empty list, not none; the reader's checks on the count turn it away.
  return values;
}
}  // namespace

QByteArray ZVArchivedColorData(const Color& color) {
  const RGBAColor c = color.rgba();
  const bool grey = color.colorSpaceModel() == ColorSpaceModel::Monochrome;
  // The default number format keeps six significant digits, so a component of 1/3 is stored as
  // 0.333333 and comes back slightly changed.
  const QString components = grey ? QStringLiteral("%1 %2").arg(c.red).arg(c.alpha)
                                  : QStringLiteral("%1 %2 %3 %4").arg(c.red).arg(c.green).arg(c.blue).arg(c.alpha);
  return KeyedArchiver::archivedDataWithRootObject(Value(makeDictionary(
      {{SpaceKey, Value(grey ? 3 : 1)}, {grey ? WhiteKey : RGBKey, Value::data(components.toLatin1())}})));
}

Ref<Color> ZVColorFromArchivedData(const QByteArray& data) {
  if (data.isEmpty()) return nullptr;
  // Plain property-list values only: the archive names no class of its own.
  const Value root = KeyedUnarchiver::unarchivedObjectOfClasses(
      {QStringLiteral("NSDictionary"), QStringLiteral("NSString"), QStringLiteral("NSData"), QStringLiteral("NSNumber")}, data);
  DictionaryPtr archive = root.dictionary();
  if (!archive) return nullptr;
  const int64_t space = archive->get(SpaceKey).toInt64();
  const bool rgb = space == 1 || space == 2, grey = space == 3 || space == 4;
  if (!rgb && !grey) return nullptr;
  const Value text = archive->get(rgb ? RGBKey : WhiteKey);
  // The components are accepted as data, the form written above, or as a string.
  const QByteArray bytes = text.isData() ? text.dataValue() : text.string().toLatin1();
  std::optional<std::vector<double>> c = componentsOf(bytes);
  if (!c) return nullptr;
  // Alpha is optional: "0.2 0.4 0.6" reads as an opaque colour, and a fourth number would be its
  // alpha.
  if (rgb && (c->size() == 3 || c->size() == 4)) return Color::calibratedRGB((*c)[0], (*c)[1], (*c)[2], c->size() == 4 ? (*c)[3] : 1);
  if (grey && (c->size() == 1 || c->size() == 2)) return Color::calibratedWhite((*c)[0], c->size() == 2 ? (*c)[1] : 1);
  return nullptr;
}

Ref<Color> colorForKey(const UserDefaults& defaults, const QString& key) {
  std::optional<QByteArray> data = defaults.dataForKey(key);
  return data ? ZVColorFromArchivedData(*data) : nullptr;
}

void setColorForKey(UserDefaults& defaults, const Color* color, const QString& key) {
  if (!color) defaults.removeObjectForKey(key);
  else defaults.setObjectForKey(Value::data(ZVArchivedColorData(*color)), key);
}

}  // namespace vg
