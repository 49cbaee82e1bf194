// Flow-guided line and abstraction filters, and the difference-of-Gaussians forms:
// the tangent flow map, flow-based lines (FDoG), extended lines (XDoG), structure-
// adaptive abstraction, line integral convolution, iterated DoG and two-pass DoG.
#pragma once
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilter.h"

namespace vg {

class ZVCITangentFlowMap : public ZVCIFilter {
  VG_OBJECT(ZVCITangentFlowMap, ZVCIFilter)
 public:
  Ref<FilterImage> outputImage() override;
};

class ZVCIFDog : public ZVCIFilter {
  VG_OBJECT(ZVCIFDog, ZVCIFilter)
 public:
  Ref<FilterImage> outputImage() override;
  // Kernel passes and multiplies of the last output, for tests.
  int lastPassCount() const { return m_passes; }
  int lastMultiplyCount() const { return m_multiplies; }

 private:
  int m_passes = 0, m_multiplies = 0;
};

class ZVCIXDoG : public ZVCIFilter {
  VG_OBJECT(ZVCIXDoG, ZVCIFilter)
 public:
  Ref<FilterImage> outputImage() override;
};

class ZVCIStructureAdaptiveFiltering : public ZVCIFilter {
  VG_OBJECT(ZVCIStructureAdaptiveFiltering, ZVCIFilter)
 public:
  Ref<FilterImage> outputImage() override;
  // Smoothing types 1 and 2 (Gaussian blurs) and 3 (along the flow, when given).
  static Ref<FilterImage> smooth(const Ref<FilterImage>& image, long type, const Ref<FilterImage>& flow, double sigma);
  // `iterations` of the oriented bilateral blur of `image` along `flow`.
  static Ref<FilterImage> bilateral(const Ref<FilterImage>& image, const Ref<FilterImage>& flow, long iterations,
                                    double sigmaD, double sigmaR);
  // On pictures of at least ReducedAbstractionArea pixels, the colour blur's iterations
  // after the first run at the scale where sigmaD becomes ReducedSigmaD; otherwise 1,
  // the full size.
  static constexpr double ReducedAbstractionArea = 4 * 1024 * 1024;
  static constexpr double ReducedSigmaD = 3;
  static double abstractionScale(double sigmaD, const Rect& extent);
  // The bilateral blur of `image` made at `scale` times its size, with sigmaD scaled to
  // match, and brought back to full size guided by `image`, whose edges it keeps.
  static Ref<FilterImage> reducedBilateral(const Ref<FilterImage>& image, const Ref<FilterImage>& flow, long iterations,
                                           double sigmaD, double sigmaR, double scale);
};

class ZVCILIC : public ZVCIFilter {
  VG_OBJECT(ZVCILIC, ZVCIFilter)
 public:
  QStringList kernelParameters() const override;
  double ROISize() const override;
  Value valueForKey(const QString& key) const override;
};

class ZVDogFS : public ZVCIFilter {
  VG_OBJECT(ZVDogFS, ZVCIFilter)
 public:
  void setDefaults() override;
  Ref<FilterImage> outputImage() override;
  int lastPassCount() const { return m_passes; }
  int lastMultiplyCount() const { return m_multiplies; }

 private:
  int m_passes = 0, m_multiplies = 0;
};

class ZVCIDog : public ZVCIFilter {
  VG_OBJECT(ZVCIDog, ZVCIFilter)
 public:
  void setDefaults() override;
  QStringList kernelParameters() const override;
  double ROISize() const override;
  Ref<FilterImage> applyKernelWithExtent(const Rect& extent, const ValueArray& arguments) override;
  // The pass numbers of the last output's kernel runs, for tests.
  const std::vector<double>& lastPasses() const { return m_passes; }

 private:
  std::vector<double> m_passes;
};

}  // namespace vg
