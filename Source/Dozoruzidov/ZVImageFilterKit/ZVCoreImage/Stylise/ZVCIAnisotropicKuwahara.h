// "ZVCIAnisotropicKuwahara": the painted look of the anisotropic Kuwahara filter; the
// flow comes from the structure tensor, the sector weights from a 32 x 32 table.
#pragma once
#include <memory>

#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilter.h"

namespace vg {

class ZVCIAnisotropicKuwahara : public ZVCIFilter {
  VG_OBJECT(ZVCIAnisotropicKuwahara, ZVCIFilter)
 public:
  void setValueForUndefinedKey(const Value& value, const QString& key) override;
  Ref<FilterImage> outputImage() override;
  // The function name of the filtering kernel loaded for the current N.
  QString filteringKernelName();
  int lastPassCount() const { return m_passes; }

  // The sector weight table for N and the smoothing: 32 x 32 RGBA texels, sectors 0..3
  // in the four channels, rows with y increasing.
  static std::shared_ptr<PixelBuffer> sectorTable(int n, double smoothing);

 private:
  Ref<Kernel> m_filtering;
  QString m_filteringName;
  int m_passes = 0;
};

}  // namespace vg
