// A vector brush: a small piece of vector art read from an SVG file, held as
// parallel lists of paths and colours, drawn in place or along a path instead of a
// plain stroke. Reads the subset of SVG that brush files use: "g", "path" (M, L, H,
// V, C, S, Z and their relative forms), "polyline" and "polygon", with "fill",
// "stroke", "color", "opacity" and, on groups, "fill-opacity".
#pragma once
#include <optional>
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/GraphicsTypes.h"

namespace tinyxml2 {
class XMLElement;
}

namespace vg {

class ZVAffineTransform;
class ZVBezierPath;

class ZVVectorBrush : public Object {
  VG_OBJECT(ZVVectorBrush, Object)

 public:
  // No art, width 10, offset 0.
  ZVVectorBrush() = default;
  // A file that cannot be read gives a brush without art.
  static Ref<ZVVectorBrush> vectorBrushWithSVGFile(const QString& path);
  ZVVectorBrush& initWithSVGFile(const QString& path);

  // The width the art is scaled to across the path, and where along it the art starts.
  float width() const { return m_width; }
  void setWidth(float width) { m_width = width; }
  float startOffset() const { return m_startOffset; }
  void setStartOffset(float offset) { m_startOffset = offset; }
  const std::vector<Ref<ZVBezierPath>>& paths() const { return m_paths; }
  const std::vector<RGBAColor>& colors() const { return m_colors; }
  void addPathWithColor(ZVBezierPath* path, const RGBAColor& color);

  // The union of the paths' bounds; the null rect without art.
  Rect bounds() const;
  void transformUsingAffineTransform(const ZVAffineTransform* transform);
  // Moves the art so that it starts at x = 0 and is centred on y = 0.
  void center();
  // The art copied (width and offset start afresh).
  Ref<Object> copy() const override;
  Ref<ZVVectorBrush> copyBrush() const;

  // The art bent along each subpath of the target and drawn into the current context:
  // in the colour at the alpha of each path's own colour, or in each path's own
  // colour (consecutive fills of one colour and winding rule 0 drawn as one path).
  // The art's bounds give the reference length and width.
  void fillPathWithColor(const ZVBezierPath* target, const RGBAColor& color) const;
  // The bending fillPathWithColor does, apart: one bent path per art path (none without
  // a target or art), and those paths filled as fillPathWithColor fills them.
  std::vector<Ref<ZVBezierPath>> warpedPathsAlong(const ZVBezierPath* target) const;
  void fillWarpedPathsWithColor(const std::vector<Ref<ZVBezierPath>>& warped, const RGBAColor& color) const;
  void fillPath(const ZVBezierPath* target) const;
  void strokePathWithColor(const ZVBezierPath* target, const RGBAColor& color) const;
  void strokePath(const ZVBezierPath* target) const;

  // The art drawn in place into the current context: each path filled in its own
  // colour, or in the colour at the alpha of its own; stroked in the first colour,
  // or in the colour at the alpha of the first.
  void fill() const;
  void fillWithColor(const RGBAColor& color) const;
  void stroke() const;
  void strokeWithColor(const RGBAColor& color) const;

  // "rgb(r,g,b)" with integers or "#RRGGBB"; none for any other text.
  static std::optional<RGBAColor> deSerializeColor(const char* text);
  // Appends the drawing of an SVG "d" text to the path.
  static void appendPathData(ZVBezierPath& path, const char* text);

 private:
  void parseXMLElementWithColor(const tinyxml2::XMLElement* element, RGBAColor color);
  // The art path at index bent along the target; the art's bounds give the reference sizes.
  Ref<ZVBezierPath> warpedArt(size_t index, const ZVBezierPath* target) const;

  std::vector<Ref<ZVBezierPath>> m_paths;
  std::vector<RGBAColor> m_colors;
  float m_width = 10.0f;
  float m_startOffset = 0;
};

}  // namespace vg
