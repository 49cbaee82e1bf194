// The segmentation filters: keep only the people of a picture, colour or mask the
// classes of a segmentation, and run an image-to-image model (none can run here: the
// input passes through).
#pragma once
#include <optional>

#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Segmentation/ZVSegmenter.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilter.h"

namespace vg {

class ZVCIKeepOnlyHumansFilter : public ZVCIFilter {
  VG_OBJECT(ZVCIKeepOnlyHumansFilter, ZVCIFilter)
 public:
  Ref<FilterImage> outputImage() override;
};

class ZVCIDeepSegmentationFilter : public ZVCIFilter {
  VG_OBJECT(ZVCIDeepSegmentationFilter, ZVCIFilter)
 public:
  DictionaryPtr attributes() const override;
  QStringList inputKeys() const override;
  // Setting any input drops the cached result first.
  void setValueForUndefinedKey(const Value& value, const QString& key) override;
  Ref<FilterImage> outputImage() override;

  static const QStringList& labels();
  // 0xRRGGBBAA by class number.
  static const std::vector<uint32_t>& pixelsColors();
  // The image of a class map for the mask and colours, cropped to the part that holds a
  // picture of the aspect (width / height) fitted and centred, rounded to whole pixels.
  static Ref<FilterImage> imageOfMap(const ZVSegmentationMap& map, uint64_t classMask, bool useColors, double aspect);
  // How many times the segmenter ran, for tests.
  int segmentations() const { return m_segmentations; }

 private:
  Ref<FilterImage> m_cachedResult;
  int m_segmentations = 0;
};

class ZVCICoreMLModel : public ZVCIFilter {
  VG_OBJECT(ZVCICoreMLModel, ZVCIFilter)
 public:
  Ref<FilterImage> outputImage() override;
  const QString& modelPath() const { return m_modelPath; }

 private:
  QString m_modelPath;
};

}  // namespace vg
