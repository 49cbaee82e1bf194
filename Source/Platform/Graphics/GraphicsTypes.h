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

// The platform's blend modes, with its numbering. Cairo has an operator for each
// except PlusDarker (drawn with Multiply, the nearest darkening operator). The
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
