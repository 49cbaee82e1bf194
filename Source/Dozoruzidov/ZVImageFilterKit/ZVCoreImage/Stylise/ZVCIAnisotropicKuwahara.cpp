/*
 * Runs the filtering kernel over the input one or more times, each pass working on the result of
 * the one before and deriving a new flow from it. outputImage first has filteringKernelName load
 * m_filtering, which stays cached until the sector count is set again, and builds one weight table
 * that the passes share. Reads and results are confined to the extent of the image being filtered.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIAnisotropicKuwahara.h"

#include <cmath>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFilterKeys.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFilterSupport.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/BuiltinFilters.h"
#include "Platform/Imaging/KernelLibrary.h"
#include "Platform/Imaging/Stylise/StyliseKernels.h"

namespace vg {

VG_DEFINE_CLASS(ZVCIAnisotropicKuwahara)

namespace {
constexpr int kTableSize = 32;
constexpr float kSigmaR = 7.75f;
const QString kSectorsKey = QStringLiteral("inputN");
const QString kKernelBase = QStringLiteral("CIAnisotropicKuwaharaKernel");

// A missing count answers 8, and a given one is cut to 0..8: 12 gives 8, 5.7 gives 5.
int sectorCount(const Filter& f) { return int(ZVCountForKey(f, kSectorsKey, 8, 8)); }
}  // namespace

void ZVCIAnisotropicKuwahara::setValueForUndefinedKey(const Value& value, const QString& key) {
  // The cached kernel was chosen by the old count, so it is dropped and the next request looks up
  // the name again.
  if (key == kSectorsKey) m_filtering = nullptr;
  ZVCIFilter::setValueForUndefinedKey(value, key);
}

std::shared_ptr<PixelBuffer> ZVCIAnisotropicKuwahara::sectorTable(int n, double smoothing) {
  auto table = PixelBuffer::create({0, 0, kTableSize, kTableSize});
  if (!table) return nullptr;
  std::vector<float> sector(size_t(kTableSize) * kTableSize);
  const float sigmaS = std::isfinite(smoothing) ? float(smoothing) * kSigmaR : 0.0f;
  for (int k = 0; k < 4; ++k) {
    // The four channels are filled whatever n is, and a count of 0 is passed as 1. Plane k lands
    // in channel k, at float i * 4 + k of row j.
    make_sector(sector.data(), k, std::max(n, 1), kTableSize, kSigmaR, sigmaS);
    for (int j = 0; j < kTableSize; ++j)
      for (int i = 0; i < kTableSize; ++i) table->row(j)[i * 4 + k] = sector[size_t(j) * kTableSize + i];
  }
  return table;
}

QString ZVCIAnisotropicKuwahara::filteringKernelName() {
  if (!m_filtering) {
    // A kernel made for the exact count is tried first, for N = 8 the base name followed by 8,
    // then the general one under the base name. Only the failure of both is logged, and the
    // returned name is then empty.
    const QString named = kKernelBase + QString::number(sectorCount(*this));
    QString error;
    m_filtering = kernelCode().kernelWithFunctionName(named, KernelKind::General, outputPixelFormat(), &error);
    m_filteringName = named;
    if (!m_filtering) {
      m_filtering = kernelCode().kernelWithFunctionName(kKernelBase, KernelKind::General, outputPixelFormat(), &error);
      m_filteringName = kKernelBase;
      if (!m_filtering) ZVLOG(ZVLogLevelError, "Error loading kernel %@ : %@", kKernelBase, error);
    }
  }
  return m_filtering ? m_filteringName : QString();
}

Ref<FilterImage> ZVCIAnisotropicKuwahara::outputImage() {
  m_passes = 0;
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  // This call also loads m_filtering, which the loop below dereferences, so it has to come before
  // it.
  if (filteringKernelName().isEmpty()) return nullptr;
  const int n = sectorCount(*this);
  auto table = sectorTable(n, numberForKey(QStringLiteral("inputSmoothing"), 0.3333));
  if (!table) return nullptr;
  Ref<FilterImage> tableImage = FilterImage::imageWithBuffer(table);
  const double radius = std::clamp(numberForKey(kCIInputRadiusKey, 6), 1.0, StyliseMaximumRadius);
  const double sigma = std::clamp(numberForKey(kZVFilterInputSigmaKey, 2), 0.0, StyliseMaximumSigma);
  const ValueArray rest{Value(radius), Value(numberForKey(QStringLiteral("inputQ"), 8)),
                        Value(numberForKey(QStringLiteral("inputAlpha"), 1)), Value(double(n))};
  const int passes = int(std::max<long>(1, ZVCountForKey(*this, kZVFilterInputNumberKey, 1, StyliseMaximumPasses)));
  // The corner of a square reaching radius to each side lies this far away: radius 6 gives 8.49,
  // rounded up to 9.
  const double reach = std::ceil(std::sqrt(2.0) * radius);
  Ref<FilterImage> current = input;
  for (int p = 0; p < passes && current; ++p) {
    const Rect extent = current->extent();
    Ref<FilterImage> tensor = ZVApplyKernelNamed(QStringLiteral("SstFsKernel"), extent, {1}, {Value(current)});
    if (!tensor) return nullptr;
    // The crop holds the blurred tensor to the image's extent, so the flow covers the same pixels
    // as the image.
    Ref<FilterImage> blurred = gaussianBlurredImage(tensor, sigma)->imageByCroppingToRect(extent);
    Ref<FilterImage> flow = ZVApplyKernelNamed(QStringLiteral("CITangentFlowMapKernel"), extent, {0}, {Value(blurred)});
    if (!flow) return nullptr;
    ValueArray args{Value(current), Value(tableImage), Value(flow)};
    args.insert(args.end(), rest.begin(), rest.end());
    const Rect tableExtent = tableImage->extent();
    QString error;
    current = m_filtering->applyWithExtent(
        extent,
        [reach, extent, tableExtent](int index, const Rect& r) {
          if (index == 1) return tableExtent;
          if (index == 2) return r;
          return RectIntersection(RectInset(r, -reach, -reach), extent);
        },
        args, &error);
    // A failed kernel leaves current empty, which ends the loop and makes the result none.
    if (!current) ZVLOG(ZVLogLevelError, "Kernel %@ could not run: %@", m_filteringName, error);
    ++m_passes;
  }
  return current;
}

}  // namespace vg
