/*
 * Rectangle arithmetic that accepts negative sizes and the null rect. Functions that compare or
 * combine edges first deal with null, whose infinite origin would spoil the sums, then
 * standardise, so that minimum and maximum edges are in order. Intersections and insets that leave
 * no rect come back as null, and RectsOutside builds on the intersection functions to cut holes
 * out of an area.
 */
#include "Platform/Graphics/RectFunctions.h"

#include <algorithm>

namespace vg {

Rect RectStandardize(const Rect& r) {
  if (RectIsNull(r)) return r;
  Rect s = r;
  // Origin x 10 with width -4 becomes origin 6 with width 4: the same span, named from its lower
  // edge.
  if (s.size.width < 0) {
    s.origin.x += s.size.width;
    s.size.width = -s.size.width;
  }
  if (s.size.height < 0) {
    s.origin.y += s.size.height;
    s.size.height = -s.size.height;
  }
  return s;
}

bool RectIsEmpty(const Rect& r) { return RectIsNull(r) || r.size.width == 0 || r.size.height == 0; }

double RectGetMinX(const Rect& r) { return RectStandardize(r).minX(); }
double RectGetMaxX(const Rect& r) { return RectStandardize(r).maxX(); }
double RectGetMinY(const Rect& r) { return RectStandardize(r).minY(); }
double RectGetMaxY(const Rect& r) { return RectStandardize(r).maxY(); }
// No standardising is needed: 10 with width -4 gives 8, the middle of 6 to 10 either way.
double RectGetMidX(const Rect& r) { return r.origin.x + r.size.width / 2; }
double RectGetMidY(const Rect& r) { return r.origin.y + r.size.height / 2; }

bool RectContainsPoint(const Rect& r, Point p) {
  if (RectIsNull(r)) return false;
  Rect s = RectStandardize(r);
  return p.x >= s.minX() && p.x < s.maxX() && p.y >= s.minY() && p.y < s.maxY();
}

bool RectIntersectsRect(const Rect& r1, const Rect& r2) {
  if (RectIsNull(r1) || RectIsNull(r2)) return false;
  Rect a = RectStandardize(r1), b = RectStandardize(r2);
  // Strict comparisons: rects that merely touch along an edge do not intersect.
  return a.maxX() > b.minX() && b.maxX() > a.minX() && a.maxY() > b.minY() && b.maxY() > a.minY();
}

bool RectContainsRect(const Rect& outer, const Rect& inner) {
  if (RectIsNull(outer) || RectIsNull(inner)) return false;
  Rect a = RectStandardize(outer), b = RectStandardize(inner);
  return b.minX() >= a.minX() && b.minY() >= a.minY() && b.maxX() <= a.maxX() && b.maxY() <= a.maxY();
}

Rect RectUnion(const Rect& r1, const Rect& r2) {
  if (RectIsNull(r1)) return RectStandardize(r2);
  if (RectIsNull(r2)) return RectStandardize(r1);
  Rect a = RectStandardize(r1), b = RectStandardize(r2);
  double minX = std::min(a.minX(), b.minX()), minY = std::min(a.minY(), b.minY());
  double maxX = std::max(a.maxX(), b.maxX()), maxY = std::max(a.maxY(), b.maxY());
  return makeRect(minX, minY, maxX - minX, maxY - minY);
}

Rect RectIntersection(const Rect& r1, const Rect& r2) {
  if (RectIsNull(r1) || RectIsNull(r2)) return RectNull;
  Rect a = RectStandardize(r1), b = RectStandardize(r2);
  double minX = std::max(a.minX(), b.minX()), minY = std::max(a.minY(), b.minY());
  double maxX = std::min(a.maxX(), b.maxX()), maxY = std::min(a.maxY(), b.maxY());
  // Touching edges pass: 0 to 10 and 10 to 20 give width 0 at 10, empty but not null.
  if (maxX < minX || maxY < minY) return RectNull;
  return makeRect(minX, minY, maxX - minX, maxY - minY);
}

Rect RectInset(const Rect& r, double dx, double dy) {
  if (RectIsNull(r)) return r;
  Rect s = RectStandardize(r);
  s.origin.x += dx;
  s.origin.y += dy;
  s.size.width -= 2 * dx;
  s.size.height -= 2 * dy;
  // An inset of 5 on width 10 leaves width 0 and is kept; 6 would leave -2 and gives null.
  // Negative insets enlarge.
  if (s.size.width < 0 || s.size.height < 0) return RectNull;
  return s;
}

std::vector<Rect> RectsOutside(const Rect& area, const std::vector<Rect>& holes) {
  std::vector<Rect> parts;
  if (!RectIsEmpty(area)) parts.push_back(RectStandardize(area));
  // Each hole is cut from the parts the earlier holes left. A 10 x 10 area at the origin with a 2
  // x 2 hole at (4, 4) leaves two bands of 10 x 4 and two sides of 4 x 2, 96 square units in all.
  for (const Rect& hole : holes) {
    std::vector<Rect> next;
    for (const Rect& r : parts) {
      if (!RectIntersectsRect(r, hole)) {
        next.push_back(r);
        continue;
      }
      const Rect cut = RectIntersection(r, hole);
      // The bands below and above the cut, then what lies beside it.
      if (cut.minY() > r.minY()) next.push_back(makeRect(r.minX(), r.minY(), r.size.width, cut.minY() - r.minY()));
      if (cut.maxY() < r.maxY()) next.push_back(makeRect(r.minX(), cut.maxY(), r.size.width, r.maxY() - cut.maxY()));
      if (cut.minX() > r.minX()) next.push_back(makeRect(r.minX(), cut.minY(), cut.minX() - r.minX(), cut.size.height));
      if (cut.maxX() < r.maxX()) next.push_back(makeRect(cut.maxX(), cut.minY(), r.maxX() - cut.maxX(), cut.size.height));
    }
    parts = std::move(next);
  }
  return parts;
}

}  // namespace vg
