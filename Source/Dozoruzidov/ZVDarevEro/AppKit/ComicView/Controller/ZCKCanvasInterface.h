// What the comic view controller asks of the platform canvas that shows its pages.
#pragma once
#include "Platform/Foundation/Geometry.h"

namespace vg {

class ZCKCanvasInterface {
 public:
  virtual ~ZCKCanvasInterface() = default;
  // Device pixels per canvas unit at zoom 1.
  virtual double backingScaleFactor() const = 0;
  // Whether part of the rect (canvas coordinates) is being drawn now.
  virtual bool needsToDrawRect(const Rect& rect) const = 0;
  virtual void setNeedsDisplayInRect(const Rect& rect) = 0;
  virtual void setNeedsDisplay() = 0;
  // The rect moved onto whole device pixels.
  virtual Rect centerScanRect(const Rect& rect) const = 0;
};

}  // namespace vg
