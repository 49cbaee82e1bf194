#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKValues.h"

namespace vg {

Value ZGKVectorValue(std::initializer_list<double> components) {
  return ZGKVectorValue(std::vector<double>(components));
}

Value ZGKVectorValue(const std::vector<double>& components) {
  ValueArray items;
  for (double c : components) items.emplace_back(c);
  return Value(makeArray(std::move(items)));
}

std::vector<double> ZGKVectorComponents(const Value& value) {
  std::vector<double> out;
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
    out.push_back(ok ? d : 0.0);
  }
  return out;
}

}  // namespace vg
