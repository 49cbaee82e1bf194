// The panels whose outline a page or group strokes again right after the topmost
// element each one clips, so that the outline lies over everything it clips.
#pragma once
#include <unordered_map>
#include <vector>

namespace vg {

class ComicDrawingContext;
class Element;
class GraphicsContext;
class Panel;

class PanelOutlines {
 public:
  explicit PanelOutlines(const std::vector<Panel*>& panels);
  // Strokes the outline of the panel whose topmost clipped element is `element`,
  // unless hidden panels are skipped and that panel is hidden.
  void restrokeAfter(Element* element, GraphicsContext& gc, ComicDrawingContext& context, bool skipHidden) const;

 private:
  std::unordered_map<const Element*, Panel*> m_lastClipped;
};

}  // namespace vg
