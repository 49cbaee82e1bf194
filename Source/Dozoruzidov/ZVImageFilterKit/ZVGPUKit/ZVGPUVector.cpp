/*
 * Builds lists of doubles from arrays, runtime values, text or a colour, and gives them a
 * description, equality and a hash. The factories turn their input into a plain list of numbers,
 * then pass it to one template that makes either the vector or the colour class. Input that isn't
 * a number becomes 0 instead of failing, so later entries keep their index.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUVector.h"

#include <QStringList>
#include <functional>

#include "Platform/Foundation/StringFormat.h"
#include "Platform/Graphics/Color.h"

namespace vg {

VG_DEFINE_CLASS(ZVGPUVector)
VG_DEFINE_CLASS(ZVGPUColor)

namespace {

std::vector<double> numbersOf(const ValueArray& values) {
  std::vector<double> numbers;
  numbers.reserve(values.size());
  for (const Value& v : values) numbers.push_back(v.isNumber() ? v.toDouble() : 0);
  return numbers;
}

template <class T> Ref<T> withValues(std::vector<double> values) {
  Ref<T> vector = make<T>();
  vector->setValues(std::move(values));
  return vector;
}

}  // namespace

Ref<ZVGPUVector> ZVGPUVector::vectorWithArray(const std::vector<double>& values) {
  return withValues<ZVGPUVector>(values);
}

Ref<ZVGPUVector> ZVGPUVector::vectorWithValues(const ValueArray& values) {
  return withValues<ZVGPUVector>(numbersOf(values));
}

// Empty pieces are kept, so "[1  2]" with two spaces gives 1, 0, 2, and "[]" gives a single 0, not
// an empty list. Parsing goes through float, so "0.1" is stored as about 0.100000001 and differs
// from a double 0.1 passed in an array.
std::vector<double> ZVGPUVector::valuesFromString(const QString& text) {
  QString inner = text;
  if (inner.startsWith(u'[') && inner.endsWith(u']') && inner.size() >= 2) inner = inner.mid(1, inner.size() - 2);
  std::vector<double> values;
  for (const QString& piece : inner.split(u' ')) {
    bool ok = false;
    float value = piece.toFloat(&ok);
    values.push_back(ok ? double(value) : 0);
  }
  return values;
}

Ref<ZVGPUVector> ZVGPUVector::vectorWithString(const QString& text) {
  return withValues<ZVGPUVector>(valuesFromString(text));
}

QString ZVGPUVector::description() const {
  QStringList parts;
  for (double v : m_values) parts << QString::number(v);
  return stringWithFormat("<%@:0x%p - %@>", objectClass().name(), static_cast<const void*>(this),
                          QStringLiteral("(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")"));
}

// The cast also accepts subclasses, so a colour equals a plain vector with the same numbers.
bool ZVGPUVector::isEqual(const Object* other) const {
  auto* vector = dynamic_cast<const ZVGPUVector*>(other);
  return vector && vector->m_values == m_values;
}

// Uses just the numbers, not the class, because objects that isEqual matches must hash alike.
size_t ZVGPUVector::hash() const {
  size_t h = m_values.size();
  for (double v : m_values) h = h * 31 + std::hash<double>()(v);
  return h;
}

Ref<ZVGPUColor> ZVGPUColor::colorWithArray(const std::vector<double>& values) { return withValues<ZVGPUColor>(values); }

Ref<ZVGPUColor> ZVGPUColor::colorWithValues(const ValueArray& values) {
  return withValues<ZVGPUColor>(numbersOf(values));
}

Ref<ZVGPUColor> ZVGPUColor::colorWithString(const QString& text) {
  return withValues<ZVGPUColor>(valuesFromString(text));
}

// Null gives null. Components are narrowed to float, the same precision that parsed text has.
Ref<ZVGPUColor> ZVGPUColor::colorWithColor(const Color* color) {
  if (!color) return nullptr;
  RGBAColor c = color->rgba();
  return withValues<ZVGPUColor>({double(float(c.red)), double(float(c.green)), double(float(c.blue)),
                                 double(float(c.alpha))});
}

// Components beyond the end of the list print as 0, so a three-number colour shows alpha 0.
QString ZVGPUColor::description() const {
  return stringWithFormat("<%@:%p red=%f green=%f blue=%f alpha=%f>", objectClass().name(),
                          static_cast<const void*>(this), red(), green(), blue(), alpha());
}

}  // namespace vg
