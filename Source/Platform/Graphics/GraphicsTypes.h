// Plain values of the drawing layer: colours, line styles and blend modes.
#pragma once
#include <cstdint>

namespace vg {

// A glyph index in a font.
using Glyph = uint16_t;

// A device RGB colour with alpha, components in [0, 1], not premultiplied.
struct RGBAColor {
  double red = 0, green = 0, blue = 0, alpha = 1;
  friend bool operator==(const RGBAColor&, const RGBAColor&) = default;
};

enum class LineCap : int { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin : int { Miter = 0, Round = 1, Bevel = 2 };

// One stop of a shading's colour function: piecewise linear between stops sorted by
// location (equal locations make a hard edge), the end colours beyond the ends.
struct GradientStop {
  double location = 0;
  RGBAColor color;
};

// Whether a shading goes on beyond its start and its end.
struct GradientExtend {
  bool beforeStart = false;
  bool afterEnd = false;
};

// The platform's blend modes, with its numbering. Cairo has an operator for each
// except PlusDarker, which the context composites itself on bitmaps. The
// Porter-Duff modes from Clear to XOR follow Cairo's operators, which also act
// outside the painted shape (inside the clip) for Clear, Copy, SourceIn,
// SourceOut, DestinationIn and DestinationAtop.
enum class BlendMode : int {
  Normal = 0,
  Multiply,
  Screen,
  Overlay,
  Darken,
  Lighten,
  ColorDodge,
  ColorBurn,
  SoftLight,
  HardLight,
  Difference,
  Exclusion,
  Hue,
  Saturation,
  Color,
  Luminosity,
  Clear,
  Copy,
  SourceIn,
  SourceOut,
  SourceAtop,
  DestinationOver,
  DestinationIn,
  DestinationOut,
  DestinationAtop,
  XOR,
  PlusDarker,
  PlusLighter,
};

}  // namespace vg
