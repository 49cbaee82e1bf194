// The transformers the format bar's and the inspectors' bindings name: stroke widths
// shown in hundredths (1.5 shows as 150, truncated) and font sizes stored as floats.
// Values that are not numbers (selection markers, none) pass through unchanged.
#pragma once
#include "Platform/Foundation/Bindings/ValueTransformer.h"

namespace vg {

class ZCKStrokeWidthValueTransformer : public ValueTransformer {
  VG_OBJECT(ZCKStrokeWidthValueTransformer, ValueTransformer)
 public:
  Value transformedValue(const Value& value) const override;
  bool allowsReverseTransformation() const override { return true; }
  Value reverseTransformedValue(const Value& value) const override;
};

class ZCKFontSizeValueTransformer : public ValueTransformer {
  VG_OBJECT(ZCKFontSizeValueTransformer, ValueTransformer)
 public:
  Value transformedValue(const Value& value) const override { return value; }
  bool allowsReverseTransformation() const override { return true; }
  Value reverseTransformedValue(const Value& value) const override;
};

// Registers both under their class names (once).
void registerFormatBarValueTransformers();

}  // namespace vg
