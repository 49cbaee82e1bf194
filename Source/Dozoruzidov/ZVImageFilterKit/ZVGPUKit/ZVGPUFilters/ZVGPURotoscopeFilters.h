// The rotoscope family, composed of other GPU filters run as stages: the rotoscope
// ("CIRotoscope": smoothed colour with outlines), retro ("Retro": rotoscope plus
// halftone dots, the rotoscope cached per input content), pen ("Pen": outlines only)
// and the composed rotoscope ("Rotoscope": rotoscope with optional dots).
#pragma once
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilters/ZVGPUFilterRegistration.h"

namespace vg {

inline const QString kZVFilterInputTypeKey = QStringLiteral("inputType");
inline const QString kZVFilterInputLevelKey = QStringLiteral("inputLevel");
inline const QString kZVFilterInputBordersKey = QStringLiteral("inputBorders");
inline const QString kZVFilterInputDotSizeKey = QStringLiteral("inputDotSize");

class ZVGPURotoscopeFilter : public ZVGPUFilter {
  VG_OBJECT(ZVGPURotoscopeFilter, ZVGPUFilter)
  VG_GPU_FILTER_CLASS(ZVGPURotoscopeFilter)

 public:
  ZVGPURotoscopeFilter() = default;
  bool shouldLoadShaderInfo() const override { return false; }
  void setDefaults() override;
  Ref<ZVGPUImage> outputImage() override;
  // The user default that picks the unoptimised painted stage, read once per process.
  static bool usesPaintedFilter();
};

// The rotoscope output of an image, remembered for the image's content and extent.
class ZVGPURotoscopeCache {
 public:
  // The cached image when it was made from this content, else none.
  Ref<ZVGPUImage> imageFor(const ZVGPUImage* input) const;
  void store(const ZVGPUImage* input, const Ref<ZVGPUImage>& image);
  void clear() { m_image = nullptr; }
  const Ref<ZVGPUImage>& image() const { return m_image; }

 private:
  Ref<ZVGPUImage> m_image;
  uint64_t m_generation = 0;
  Rect m_extent{};
};

class ZVGPURetroFilter : public ZVGPUFilter {
  VG_OBJECT(ZVGPURetroFilter, ZVGPUFilter)
  VG_GPU_FILTER_CLASS(ZVGPURetroFilter)

 public:
  ZVGPURetroFilter() = default;
  bool shouldLoadShaderInfo() const override { return false; }
  void setDefaults() override;
  void setInputImage(const Ref<ZVGPUImage>& image) override;
  Ref<ZVGPUImage> outputImage() override;
  void buildCachedImage();
  void clearCache() { m_cache.clear(); }
  Ref<ZVGPUImage> cachedImage() const { return m_cache.image(); }

 private:
  ZVGPURotoscopeCache m_cache;
};

class ZVGPUPenFilter : public ZVGPUFilter {
  VG_OBJECT(ZVGPUPenFilter, ZVGPUFilter)
  VG_GPU_FILTER_CLASS(ZVGPUPenFilter)

 public:
  ZVGPUPenFilter() = default;
  bool shouldLoadShaderInfo() const override { return false; }
  Ref<ZVGPUImage> outputImage() override;
};

class ZVGPUComposedRotoscopeFilter : public ZVGPUFilter {
  VG_OBJECT(ZVGPUComposedRotoscopeFilter, ZVGPUFilter)
  VG_GPU_FILTER_CLASS(ZVGPUComposedRotoscopeFilter)

 public:
  ZVGPUComposedRotoscopeFilter() = default;
  bool shouldLoadShaderInfo() const override { return false; }
  void setDefaults() override;
  void setInputImage(const Ref<ZVGPUImage>& image) override;
  Ref<ZVGPUImage> outputImage() override;
  Ref<ZVGPUImage> cachedImage() const { return m_cache.image(); }

 private:
  ZVGPURotoscopeCache m_cache;
};

// Registers every GPU filter class of the kit under its name.
void ZVGPURegisterKitFilters();

}  // namespace vg
