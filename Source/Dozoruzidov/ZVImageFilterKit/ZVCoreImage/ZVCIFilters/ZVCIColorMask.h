// "ZVCIColorMask": white where a pixel lies within the tolerance of the mask colour,
// black elsewhere; inputs and attributes of its own.
#pragma once
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilters/ZVCIColorFilter.h"

namespace vg {

inline const QString kZVFilterColorKey = QStringLiteral("color");
inline const QString kZVFilterToleranceKey = QStringLiteral("tolerance");
inline const QString kZVFilterInputColor0Key = QStringLiteral("inputColor0");
inline const QString kZVFilterInputColor1Key = QStringLiteral("inputColor1");

class ZVCIColorMask : public ZVCIColorFilter {
  VG_OBJECT(ZVCIColorMask, ZVCIColorFilter)

 public:
  QStringList inputKeys() const override { return {kCIInputImageKey, kZVFilterToleranceKey, kZVFilterColorKey}; }
  DictionaryPtr attributes() const override;
  void setDefaults() override;
};

}  // namespace vg
