// Fills a path with round dots on a regular grid whose diameters follow the
// darkness of a brightness gradient (dark: large dots, light: small or none).
#pragma once
#include <cstdint>
#include <vector>

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

class BitmapContext;
class GraphicsContext;
class ZVBezierPath;
class ZVGradient;

class ZVHalftone : public Object {
  VG_OBJECT(ZVHalftone, Object)

 public:
  static constexpr double MinimumSize = 5;
  // The sample bitmap never holds more pixels than this; larger bounds are sampled coarser.
  static constexpr double MaximumSamplePixels = 4.0 * 1024 * 1024;
  // Above this many dots in view the grid step grows until they fit.
  static constexpr double MaximumDots = 2.0 * 1000 * 1000;

  ZVHalftone() = default;
  ~ZVHalftone() override;
  static Ref<ZVHalftone> halftoneWithGradientSizeStagger(const Ref<ZVGradient>& gradient, double size, bool stagger);
  Ref<ZVHalftone> initWithGradientSizeStagger(const Ref<ZVGradient>& gradient, double size, bool stagger);

  const Ref<ZVGradient>& gradient() const { return m_gradient; }
  double size() const { return m_size; }
  bool stagger() const { return m_stagger; }

  // Draws the dots, clipped to the path, into the current graphics context.
  void fillPathWithGradient(const ZVBezierPath* path, const ZVGradient* dotGradient);

  // The dot diameter for a sample brightness; dots of 0.5 or less are not drawn.
  static double dotDiameter(double brightness, double size) { return (1 - brightness) * size; }

  // Sampling steps, public for tests: the gradient rendered over the path's bounds
  // (rows running with the path's y), its brightness at a point of the path, and the
  // release of the sample after a fill.
  void prepareSampleImageForPath(const ZVBezierPath* path);
  double brightnessAtPointWithinBounds(Point point, const Rect& bounds) const;
  void cleanup();
  int sampleWidth() const { return m_sampleWidth; }
  int sampleHeight() const { return m_sampleHeight; }
  // Sample pixels per unit of the path.
  double sampleScale() const { return m_sampleScale; }

 private:
  Ref<ZVGradient> m_gradient;
  double m_size = MinimumSize;
  bool m_stagger = false;
  // Premultiplied native-endian ARGB words, rows counted with the path's y; only during a fill.
  std::vector<uint32_t> m_pixelData;
  int m_sampleWidth = 0;
  int m_sampleHeight = 0;
  double m_sampleScale = 1;
};

}  // namespace vg
