// The shading engine of a gradient: colour elements sorted by position, evaluated as
// a piecewise-linear function of one parameter, and filled axially or radially.
#pragma once
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/GraphicsTypes.h"

namespace vg {

class ZVBezierPath;
class GraphicsContext;

struct ZVGradientElement {
  double red = 0, green = 0, blue = 0, alpha = 0;
  float position = 0;
};

class ZVCTGradient : public Object {
  VG_OBJECT(ZVCTGradient, Object)

 public:
  ZVCTGradient();
  ~ZVCTGradient() override;

  // Inserts after every element at the same or a lower position.
  void addElement(const ZVGradientElement& element);
  const std::vector<ZVGradientElement>& elements() const { return m_elements; }
  // The colour at t; opaque white with no elements.
  RGBAColor evaluate(double t) const;

  // Axial fill of the rect at the angle in degrees, clipped to the rect; the current
  // context when none is given.
  void fillRectAngle(const Rect& rect, float angle, GraphicsContext* context = nullptr) const;
  void drawInRectAngle(const Rect& rect, float angle, GraphicsContext* context = nullptr) const {
    fillRectAngle(rect, angle, context);
  }
  // Radial fill about the centre relative to the rect ((0, 0) its centre, ±1 its edges).
  void radialFillRectRelativeCenterPosition(const Rect& rect, Point relativeCenter, GraphicsContext* context = nullptr) const;
  void drawInRectRelativeCenterPosition(const Rect& rect, Point relativeCenter, GraphicsContext* context = nullptr) const {
    radialFillRectRelativeCenterPosition(rect, relativeCenter, context);
  }
  // Clip to the path, then fill its bounds.
  void drawInBezierPathAngle(const ZVBezierPath* path, float angle, GraphicsContext* context = nullptr) const;
  void drawInBezierPathRelativeCenterPosition(const ZVBezierPath* path, Point relativeCenter,
                                              GraphicsContext* context = nullptr) const;

 private:
  std::vector<ZVGradientElement> m_elements;
};

}  // namespace vg
