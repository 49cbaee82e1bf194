/*
 * Maps a number linearly from one range onto another, and back again by swapping the two ranges in
 * the same formula. Both directions go through one helper, which reads the input in single
 * precision, computes in double and answers a float. The four ends are plain properties, also
 * reachable by name, and are read afresh at each transformation.
 */
#include "Dozoruzidov/ZVAppKit/Bindings/ZVScalingValueTransformer.h"

#include <optional>

#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

VG_DEFINE_CLASS(ZVScalingValueTransformer)

void ZVScalingValueTransformer::describe(ClassBuilder<ZVScalingValueTransformer>& b) {
  b.property("fromMin", &ZVScalingValueTransformer::fromMin, &ZVScalingValueTransformer::setFromMin)
      .property("fromMax", &ZVScalingValueTransformer::fromMax, &ZVScalingValueTransformer::setFromMax)
      .property("toMin", &ZVScalingValueTransformer::toMin, &ZVScalingValueTransformer::setToMin)
      .property("toMax", &ZVScalingValueTransformer::toMax, &ZVScalingValueTransformer::setToMax);
}

void ZVScalingValueTransformer::initWithTransfromFromMin(double fromMin, double fromMax, double toMin, double toMax) {
  setFromMin(fromMin);
  setFromMax(fromMax);
  setToMin(toMin);
  setToMax(toMax);
}

namespace {

// The input's single-precision value, widened; none for inputs that have no float value.
std::optional<double> floatInput(const Value& value) {
  if (value.isNumber() || value.isString()) return double(value.toFloat());
  runtimeLog().write(LogType::Error, QStringLiteral("Value (%1) does not respond to -floatValue.")
                                         .arg(value.isObject() ? value.object()->objectClass().name() : QString::fromLatin1(value.typeName())));
  return std::nullopt;
}

Value scale(const Value& value, double fromLow, double fromHigh, double toLow, double toHigh) {
  // None returns before floatInput, so it is not logged as an error.
  if (value.isNone()) return {};
  std::optional<double> v = floatInput(value);
  if (!v) return {};
  // From 0 to 10 onto 100 to 0, the input 2.5 gives (0 - 100) * (2.5 - 0) / (10 - 0) + 100 = 75.
  // The source ends must differ, since their difference is the divisor.
  double r = (toHigh - toLow) * (*v - fromLow) / (fromHigh - fromLow) + toLow;
  return Value(float(r));
}

}  // namespace

Value ZVScalingValueTransformer::transformedValue(const Value& value) const {
  return scale(value, m_fromMin, m_fromMax, m_toMin, m_toMax);
}

Value ZVScalingValueTransformer::reverseTransformedValue(const Value& value) const {
  return scale(value, m_toMin, m_toMax, m_fromMin, m_fromMax);
}

}  // namespace vg
