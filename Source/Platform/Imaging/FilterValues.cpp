/*
 * Builds the vector and colour values and gives them text forms and equality by content. The
 * factories fill an object before handing it out, and no setter changes it later.
 */
#include "Platform/Imaging/FilterValues.h"

#include <QRegularExpression>
#include <QStringList>

#include "Platform/Foundation/Class.h"

namespace vg {

VG_DEFINE_CLASS(FilterVector)
VG_DEFINE_CLASS(FilterColor)

Ref<FilterVector> FilterVector::vectorWithValues(std::vector<double> values) {
  Ref<FilterVector> v(new FilterVector());
  v->m_values = std::move(values);
  return v;
}

// Commas separate as well as blanks, and each bracket is optional by itself: "[1, 2 3" gives 1, 2
// and 3. "[]" gives a vector without components, whose x() and y() read 0.
Ref<FilterVector> FilterVector::vectorWithString(const QString& text) {
  QString body = text.trimmed();
  if (body.startsWith(u'[')) body.remove(0, 1);
  if (body.endsWith(u']')) body.chop(1);
  std::vector<double> values;
  static const QRegularExpression blanks(QStringLiteral("[\\s,]+"));
  for (const QString& part : body.split(blanks, Qt::SkipEmptyParts)) values.push_back(part.toDouble());
  return vectorWithValues(std::move(values));
}

QString FilterVector::stringRepresentation() const {
  QStringList parts;
  // Twelve significant digits: one third becomes 0.333333333333, so a vector read back from its
  // text may not equal the first.
  for (double v : m_values) parts << QString::number(v, 'g', 12);
  return u'[' + parts.join(u' ') + u']';
}

bool FilterVector::isEqual(const Object* other) const {
  auto* o = dynamic_cast<const FilterVector*>(other);
  // Lengths count too: [1] differs from [1 0], although y() is 0 for both.
  return o && o->m_values == m_values;
}

Ref<FilterColor> FilterColor::colorWithRGBA(double red, double green, double blue, double alpha) {
  Ref<FilterColor> c(new FilterColor());
  c->m_rgba[0] = red;
  c->m_rgba[1] = green;
  c->m_rgba[2] = blue;
  c->m_rgba[3] = alpha;
  return c;
}

bool FilterColor::isEqual(const Object* other) const {
  auto* o = dynamic_cast<const FilterColor*>(other);
  // Exact comparison of straight components, so two fully transparent colours with different red
  // are unequal.
  return o && std::equal(m_rgba, m_rgba + 4, o->m_rgba);
}

QString FilterColor::description() const {
  return QStringLiteral("%1 %2 %3 %4").arg(m_rgba[0]).arg(m_rgba[1]).arg(m_rgba[2]).arg(m_rgba[3]);
}

}  // namespace vg
