/*
 * Splits the change between two rubber bands into rects, border strips first and then the areas
 * that one band alone covers.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKRubberBandDamage.h"

#include "Platform/Graphics/RectFunctions.h"

namespace vg {

namespace {

void addBorderStrips(std::vector<Rect>& out, const Rect& band, double edge) {
  if (RectIsNull(band)) return;
  const Rect r = RectStandardize(band);
  // A band too thin for four strips is repainted whole.
  if (r.size.width <= 2 * edge || r.size.height <= 2 * edge) {
    out.push_back(RectInset(r, -edge, -edge));
    return;
  }
  // For a 100 by 50 band at the origin and an edge of 2, the top and bottom strips are 104 by 4 at
  // y -2 and 48, and the sides fill the 46 between them.
  const double x0 = r.minX() - edge, y0 = r.minY() - edge, w = r.size.width + 2 * edge, h = r.size.height + 2 * edge;
  out.push_back(makeRect(x0, y0, w, 2 * edge));
  out.push_back(makeRect(x0, r.maxY() - edge, w, 2 * edge));
  out.push_back(makeRect(x0, y0 + 2 * edge, 2 * edge, h - 4 * edge));
  out.push_back(makeRect(r.maxX() - edge, y0 + 2 * edge, 2 * edge, h - 4 * edge));
}

void addOutside(std::vector<Rect>& out, const Rect& area, const Rect& other) {
  if (RectIsNull(area)) return;
  // Against a null band the whole area counts as outside.
  const std::vector<Rect> parts = RectIsNull(other) ? RectsOutside(area, {}) : RectsOutside(area, {other});
  out.insert(out.end(), parts.begin(), parts.end());
}

}  // namespace

std::vector<Rect> rubberBandDamage(const Rect& before, const Rect& after, double edge) {
  std::vector<Rect> out;
  addBorderStrips(out, before, edge);
  addBorderStrips(out, after, edge);
  addOutside(out, before, after);
  addOutside(out, after, before);
  return out;
}

}  // namespace vg
