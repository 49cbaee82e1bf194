// What a drawing pass answers the code that draws: the kind of output, quality,
// scale and the orientation of the destination.
#pragma once

namespace vg {

class ZVDrawingContext {
 public:
  virtual ~ZVDrawingContext() = default;
  // Full-quality output (image frames snap to whole points, pictures at full resolution).
  virtual bool highQuality() const = 0;
  virtual bool isPrinting() const = 0;
  virtual bool isInteractive() const = 0;
  virtual bool isRespondingToUserInput() const = 0;
  // Device pixels per page point.
  virtual float scale() const = 0;
  // Whether the destination's origin is at the upper left.
  virtual bool isULO() const = 0;
};

}  // namespace vg
