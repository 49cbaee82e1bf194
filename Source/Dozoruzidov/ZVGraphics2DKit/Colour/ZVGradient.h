// A gradient of colour stops, linear at an angle (type 0) or radial about a centre
// relative to the filled rectangle (type 1), with its dictionary and preset-file forms.
#pragma once
#include <utility>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorStop.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVCTGradient.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/Color.h"

namespace vg {

class ZVBezierPath;
class GraphicsContext;
class Error;

class ZVGradient : public Object {
  VG_OBJECT(ZVGradient, Object)

 public:
  enum : int32_t { Linear = 0, Radial = 1 };

  ZVGradient();
  ~ZVGradient() override;
  static Ref<ZVGradient> gradientWithSingleColor(const Ref<Color>& color);
  static Ref<ZVGradient> gradientWithStartingColorEndingColor(const Ref<Color>& start, const Ref<Color>& end);
  // Stops in the order given; locations are narrowed to float.
  static Ref<ZVGradient> gradientWithColorsAndLocations(const std::vector<std::pair<Ref<Color>, double>>& stops);
  // The dictionary form (also the ".gradient" preset file's content).
  static Ref<ZVGradient> gradientWithDictionary(const DictionaryPtr& dictionary);
  // Reads a ".gradient" preset file (a property list of any format); none with `error` set when unreadable.
  static Ref<ZVGradient> gradientWithContentsOfFile(const QString& path, Ref<Error>* error = nullptr);

  Ref<ZVGradient> gradientWithAlphaComponent(float alpha) const;

  int32_t type() const { return m_type; }
  void setType(int32_t type);
  float angle() const { return m_angle; }
  void setAngle(float angle);
  Point offset() const { return m_offset; }
  void setOffset(Point offset);
  bool isSingleColorGradient() const { return m_colorStops.size() == 1; }

  // Stops in the order they were added (not sorted); observable as "colorStops".
  const std::vector<Ref<ZVColorStop>>& colorStops() const { return m_colorStops; }
  size_t countOfColorStops() const { return m_colorStops.size(); }
  void addColorStopWithColorAtOffset(const Ref<Color>& color, float offset);
  // Out-of-range indexes are ignored.
  void insertObjectInColorStopsAtIndex(const Ref<ZVColorStop>& stop, size_t index);
  void removeObjectFromColorStopsAtIndex(size_t index);

  // The shading engine, built from the stops on first use; none without stops.
  Ref<ZVCTGradient> gradient() const;
  Ref<ZVCTGradient> cachedGradient() const { return gradient(); }
  void clearCachedGradient();

  // Fills into the given context, or the current one when none is given.
  void fillPath(const ZVBezierPath* path, GraphicsContext* context = nullptr) const { fillPathAlpha(path, 1, context); }
  void fillPathAlpha(const ZVBezierPath* path, float alpha, GraphicsContext* context = nullptr) const;
  void fillRectAngle(const Rect& rect, float angle, GraphicsContext* context = nullptr) const;

  DictionaryPtr dictionary() const;
  // Writes the preset file (XML property list); false with `error` set on failure.
  bool writeToFile(const QString& path, Ref<Error>* error = nullptr) const;

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;
  bool isEqual(const Object* other) const override;
  size_t hash() const override;


 private:
  bool needsRasterFallback(const GraphicsContext& context, float alpha) const;
  void drawShading(const ZVCTGradient& shading, const ZVBezierPath* path, GraphicsContext& context) const;

  int32_t m_type = Linear;
  float m_angle = 0;
  Point m_offset;
  std::vector<Ref<ZVColorStop>> m_colorStops;
  mutable Ref<ZVCTGradient> m_cachedGradient;
};

}  // namespace vg
