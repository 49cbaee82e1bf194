/*
 * Converts between the numbers in the model and those the format controls show. Bindings find the
 * transformers by name, so registerFormatBarValueTransformers has to run before a binding names
 * one; the format bar calls it in loadView.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/FormatBar/ZCKFormatBarValueTransformers.h"

namespace vg {

VG_DEFINE_CLASS(ZCKStrokeWidthValueTransformer)
VG_DEFINE_CLASS(ZCKFontSizeValueTransformer)

namespace {
bool isNumber(const Value& value) { return value.isNumber(); }
}  // namespace

Value ZCKStrokeWidthValueTransformer::transformedValue(const Value& value) const {
  if (!isNumber(value)) return value;
  const float shown = value.toFloat() * 100.0f;
  // NaN fails both comparisons and is caught by the negation, as are numbers beyond int32_t, whose
  // conversion would be undefined.
  if (!(shown > -2147483648.0f && shown < 2147483648.0f)) return value;  // not a width
  // 1.239 becomes 123.9 and shows as 123; the reverse then gives 1.23.
  return Value(int32_t(shown));
}

Value ZCKStrokeWidthValueTransformer::reverseTransformedValue(const Value& value) const {
  if (!isNumber(value)) return value;
  return Value(value.toFloat() / 100.0f);
}

Value ZCKFontSizeValueTransformer::reverseTransformedValue(const Value& value) const {
  // None becomes 0, so the model receives a float either way.
  return Value(value.isNone() ? 0.0f : value.toFloat());
}

void registerFormatBarValueTransformers() {
  // The initialiser of the static runs once; later calls do nothing.
  static const bool registered = [] {
    ValueTransformer::setValueTransformerForName(make<ZCKStrokeWidthValueTransformer>(),
                                                 QStringLiteral("ZCKStrokeWidthValueTransformer"));
    ValueTransformer::setValueTransformerForName(make<ZCKFontSizeValueTransformer>(),
                                                 QStringLiteral("ZCKFontSizeValueTransformer"));
    return true;
  }();
  (void)registered;
}

}  // namespace vg
