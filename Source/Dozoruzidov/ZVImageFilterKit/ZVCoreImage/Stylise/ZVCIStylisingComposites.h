// The looks recipes offer most directly: the rotoscope (flat colour and outlines), the
// halftone dot screen, the rotoscope with halftone (composed rotoscope, retro) and the
// pen (the rotoscope's lines alone).
#pragma once
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilter.h"

namespace vg {

class ZVCIRotoscope : public ZVCIFilter {
  VG_OBJECT(ZVCIRotoscope, ZVCIFilter)
 public:
  Ref<FilterImage> outputImage() override;
};

class ZVCIHalftone : public ZVCIFilter {
  VG_OBJECT(ZVCIHalftone, ZVCIFilter)
};

class ZVCIComposedRotoscope : public ZVCIFilter {
  VG_OBJECT(ZVCIComposedRotoscope, ZVCIFilter)
 public:
  QStringList inputKeys() const override;
  void setDefaults() override;
  Ref<FilterImage> outputImage() override;
  // The halftone's level and dot width of the last output (level 0 when none ran).
  double lastLevel() const { return m_level; }
  double lastDotWidth() const { return m_dotWidth; }

 private:
  Ref<FilterImage> m_rotoscopeInput, m_rotoscope;
  double m_level = 0, m_dotWidth = 0;
};

class ZVCIRetro : public ZVCIFilter {
  VG_OBJECT(ZVCIRetro, ZVCIFilter)
 public:
  QStringList inputKeys() const override;
  void setDefaults() override;
  Ref<FilterImage> outputImage() override;
  double lastLevel() const { return m_level; }
  double lastDotWidth() const { return m_dotWidth; }

 private:
  double m_level = 0, m_dotWidth = 0;
};

class ZVCIPenFilter : public ZVCIFilter {
  VG_OBJECT(ZVCIPenFilter, ZVCIFilter)
 public:
  Ref<FilterImage> outputImage() override;
};

// The halftone of an image with the level and dot width (the kit's "ZVCIHalftone").
Ref<FilterImage> ZVHalftoneImage(const Ref<FilterImage>& image, double level, double dotWidth);

}  // namespace vg
