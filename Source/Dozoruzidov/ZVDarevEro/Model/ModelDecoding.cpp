/*
 * Reads model values defensively and converts points and rectangles to and from text. Bad input
 * gives a null object, a bound or false. A warning goes to the XML unarchiver when the coder is
 * one, and to the log otherwise.
 */
#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"

#include <cmath>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

void addDecodingWarning(Coder& coder, const QString& description) {
  if (auto* reader = dynamic_cast<ZVXMLUnarchiver*>(&coder))
    reader->_addWarningTypeDescription(QStringLiteral("Invalid model value"), description);
  else
    ZVLogWarn("%@", description);
}

Ref<Object> decodeObjectOfClassForKey(Coder& coder, const Class& cls, const QString& key) {
  Value value = coder.decodeObjectForKey(key);
  // An absent value is normal and gives no warning.
  if (value.isNone()) return nullptr;
  Object* object = value.object();
  if (object && object->isKindOfClass(cls)) return Ref<Object>(object);
  addDecodingWarning(coder, QStringLiteral("Value for '%1' is not a %2; ignored").arg(key, cls.name()));
  return nullptr;
}

double clampedFinite(double value, double low, double high) {
  // NaN fails every ordering test, so std::clamp would pass it through; infinities clamp normally,
  // so +inf in [0, 10] gives 10. low must not exceed high.
  if (std::isnan(value)) return low;
  return std::clamp(value, low, high);
}

}  // namespace vg

#include <QRegularExpression>

namespace vg {

namespace {
std::vector<double> numbersIn(const QString& text, size_t wanted) {
  // Braces and commas are skipped: "{12.5, -3e2}" gives 12.5 and -300.
  static const QRegularExpression number(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
  std::vector<double> out;
  auto it = number.globalMatch(text);
  while (it.hasNext() && out.size() < wanted) out.push_back(it.next().captured().toDouble());
  return out;
}
}  // namespace

QString stringFromPoint(Point p) { return QStringLiteral("{%1, %2}").arg(p.x).arg(p.y); }

QString stringFromRect(const Rect& r) {
  return QStringLiteral("{%1, %2}").arg(stringFromPoint(r.origin), stringFromPoint({r.size.width, r.size.height}));
}

bool pointFromString(const QString& text, Point* p) {
  auto n = numbersIn(text, 2);
  // p is written only on success, so a failed read keeps the caller's value.
  if (n.size() < 2 || !std::isfinite(n[0]) || !std::isfinite(n[1])) return false;
  *p = {n[0], n[1]};
  return true;
}

bool rectFromString(const QString& text, Rect* r) {
  auto n = numbersIn(text, 4);
  if (n.size() < 4) return false;
  for (double v : n)
    if (!std::isfinite(v)) return false;
  *r = {{n[0], n[1]}, {n[2], n[3]}};
  return true;
}

}  // namespace vg
