// The white page with its soft shadow below, as the canvas draws it under every page.
// The shadow only changes near the page's edges, so it is rendered once per scale for
// a small page and drawn in nine pieces: the corners as they are, the edges stretched
// along the page, the inside filled white. Its cost no longer grows with the page.
#pragma once
#include <array>

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Ref.h"

namespace vg {

class BitmapImage;
class GraphicsContext;

class ZCKPageShadow {
 public:
  ZCKPageShadow();
  ~ZCKPageShadow();
  // Draws the page `pageRect` (user space of `gc`) with its shadow: `zoom` sizes the
  // shadow, `scale` is the device pixels per user unit it is rendered for. Without
  // `whiteInside` the inside is left to what is drawn over it next.
  void draw(GraphicsContext& gc, const Rect& pageRect, double zoom, double scale, bool whiteInside = true);

 private:
  bool render(Size core, double zoom, double scale);
  const BitmapImage* piece(size_t index, int width, int height);

  // Top left, top, top right, left, right, bottom left, bottom, bottom right.
  std::array<Ref<BitmapImage>, 8> m_pieces;
  // A short stretch of each edge, laid end to end along it: Cairo stretches a one-pixel
  // picture pixel by pixel, slower than the rest of a frame's shadow together.
  std::array<Ref<BitmapImage>, 8> m_stretched;
  int m_width = 0, m_height = 0;  // the whole picture's pixels
  int m_cutX = 0, m_cutY = 0;     // where the one-pixel middle column and row lie
  Size m_core;
  double m_zoom = 0, m_scale = 0;
};

}  // namespace vg
