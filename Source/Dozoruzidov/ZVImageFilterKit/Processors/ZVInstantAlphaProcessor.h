// Makes connected regions of similar colour in a picture transparent: a press picks a
// colour, a drag widens the tolerance, and each committed stroke adds its region to
// the mask moved into the picture's alpha.
#pragma once
#include <cstdint>
#include <vector>

#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVInstantAlphaFill.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilter.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/Color.h"

namespace vg {

class ZVGPUColorMaskTest;
class ZVImage;

class ZVInstantAlphaProcessor : public Object {
  VG_OBJECT(ZVInstantAlphaProcessor, Object)

 public:
  ZVInstantAlphaProcessor();
  ~ZVInstantAlphaProcessor() override;
  static Ref<ZVInstantAlphaProcessor> instantAlphaProcessorWithImage(ZVImage* image);
  Ref<ZVInstantAlphaProcessor> initWithZVImage(ZVImage* image);
  Ref<ZVInstantAlphaProcessor> initWithZVGPUImage(const Ref<ZVGPUImage>& image);

  // The point is in the coordinates of the input image's extent size.
  void beginTransactionAtLocationTolerance(Point location, float tolerance);
  void updateTolerance(float tolerance);
  void endTransactionWithCommit(bool commit);
  void commitTransaction() { endTransactionWithCommit(true); }
  void rollbackTransaction() { endTransactionWithCommit(false); }
  Ref<ZVGPUImage> outputImage();
  Ref<ZVImage> outputZVImage();

  // The scanline fill over a colour-mask read-back (a pixel is fillable while its first
  // byte is 0; filled pixels are overwritten with 0xFF). Seeds outside the picture,
  // negative ones included, fill nothing.
  void floodfill8(uint8_t* rgba, size_t rgbaBytesPerRow, uint8_t* mask, size_t maskBytesPerRow, int width, int height,
                  int column, int row);

  int32_t queueTop() const { return m_queueTop; }
  int32_t queueSize() const { return m_queueSize; }
  bool inTransaction() const { return m_inTransaction; }
  float tolerance() const { return m_tolerance; }
  Ref<ZVGPUImage> inputImage() const { return m_inputImage; }
  Ref<ZVGPUImage> labImage() const { return m_labImage; }
  Ref<ZVGPUImage> currentMask() const { return m_currentMask; }
  Ref<ZVGPUImage> cachedOutputImage() const { return m_cachedOutputImage; }
  Ref<ZVGPUImage> previousResult() const { return m_previousResult; }
  Ref<ZVGPUFilter> colorMaskFilter() const { return m_colorMaskFilter; }
  Ref<ZVGPUFilter> mixFilter() const { return m_mixFilter; }
  Ref<ZVGPUFilter> transferAlphaFilter() const { return m_transferAlphaFilter; }
  Ref<Color> currentColor() const { return m_currentColor; }
  Point location() const { return m_location; }
  Size originalSize() const { return m_originalSize; }

 private:
  void updateOutputImage(bool commit);
  Ref<ZVGPUImage> newRegionMask();
  // The region straight from the colour test of the LAB pixels, one byte per pixel.
  Ref<ZVGPUImage> regionMaskFromColorTest(const ZVGPUColorMaskTest& test);

  int32_t m_queueTop = -1;
  int32_t m_queueSize = 0;
  std::vector<ZVInstantAlphaFillPosition> m_queue;
  // Kept from one update of a stroke to the next: the colour test's answers, then the
  // region; and the last preview's mask and output, taken again when nothing else holds them.
  std::vector<uint8_t> m_regionMap;
  Ref<ZVGPUTexture2D> m_spareRegionMask;
  Ref<ZVGPUTexture2D> m_spareOutput;
  bool m_inTransaction = false;
  float m_tolerance = 0;
  Ref<ZVGPUImage> m_inputImage;
  Ref<ZVGPUImage> m_labImage;
  Ref<ZVGPUImage> m_currentMask;
  Ref<ZVGPUImage> m_cachedOutputImage;
  Ref<ZVGPUImage> m_previousResult;
  Ref<ZVGPUFilter> m_colorMaskFilter;
  Ref<ZVGPUFilter> m_mixFilter;
  Ref<ZVGPUFilter> m_transferAlphaFilter;
  Ref<Color> m_currentColor;
  Point m_location;
  Size m_originalSize;
};

}  // namespace vg
