/*
 * Converts port values between their live form, filter vectors and colours, and the text kept in
 * graph files. ZGKArchivableValue gives the text and ZGKValueFromArchive reads it back, choosing
 * the parser by the port's type, since a string may equally be a plain string value. Both parsers
 * rest on ZGKParseNumberList.
 */
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKValues.h"

#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKValueType.h"
#include "Platform/Imaging/FilterImage.h"
#include "Platform/Imaging/FilterValues.h"

namespace vg {

Value ZGKVectorValue(std::initializer_list<double> components) {
  return ZGKVectorValue(std::vector<double>(components));
}

Value ZGKVectorValue(const std::vector<double>& components) { return Value(FilterVector::vectorWithValues(components)); }

std::vector<double> ZGKVectorComponents(const Value& value) {
  if (auto* vector = value.as<FilterVector>()) return vector->values();
  if (auto* color = value.as<FilterColor>()) return {color->red(), color->green(), color->blue(), color->alpha()};
  std::vector<double> out;
  // Elements that are not numbers are skipped and later ones move up: an array of 1, a string and
  // 3 gives {1, 3}.
  if (auto array = value.array())
    for (const Value& v : *array)
      if (v.isNumber()) out.push_back(v.toDouble());
  return out;
}

std::vector<double> ZGKParseNumberList(const QString& text) {
  QString body = text.trimmed();
  if (body.startsWith(u'[')) body.remove(0, 1);
  if (body.endsWith(u']')) body.chop(1);
  std::vector<double> out;
  for (const QString& part : body.split(u' ', Qt::SkipEmptyParts)) {
    if (out.size() == 4) break;
    bool ok = false;
    double d = part.toDouble(&ok);
    // An unreadable part counts as 0, which keeps the later components in their places: "1 x 3"
    // gives {1, 0, 3}.
    out.push_back(ok ? d : 0.0);
  }
  return out;
}

Value ZGKColorValueFromString(const QString& text) {
  std::vector<double> c = ZGKParseNumberList(text);
  if (c.size() < 3) return {};
  return Value(FilterColor::colorWithRGBA(c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0));
}

Value ZGKVectorValueFromString(const QString& text) {
  std::vector<double> c = ZGKParseNumberList(text);
  return c.empty() ? Value() : ZGKVectorValue(c);
}

Value ZGKArchivableValue(const Value& value) {
  if (value.as<FilterImage>()) return {};
  if (auto* vector = value.as<FilterVector>()) return vector->stringRepresentation();
  // Each component is written with six significant digits, so 1/3 comes back as 0.333333.
  if (auto* color = value.as<FilterColor>())
    return QStringLiteral("%1 %2 %3 %4").arg(color->red()).arg(color->green()).arg(color->blue()).arg(color->alpha());
  return value;
}

Value ZGKValueFromArchive(const Value& value, int64_t valueType) {
  if (value.isNull()) return {};
  // Only vectors and colours were turned into text; other values, such as numbers, come back as
  // they are whatever the port's type.
  if (!value.isString()) return value;
  switch (valueType) {
    case ZGKValueTypePosition:
    case ZGKValueTypeVector: return ZGKVectorValueFromString(value.string());
    case ZGKValueTypeColor: return ZGKColorValueFromString(value.string());
    // No image is ever archived as text, so a string on an image port gives an empty value.
    case ZGKValueTypeImage: return {};
    default: return value;
  }
}

}  // namespace vg
