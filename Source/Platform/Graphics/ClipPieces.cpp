#include "Platform/Graphics/ClipPieces.h"

#include "Platform/Graphics/DeviceBands.h"

#include <algorithm>
#include <cmath>

namespace vg {

namespace {

// Below this many whole pixels inside, the paint is left whole.
constexpr double MinInsidePixels = 64.0 * 64;

void paintClippedTo(cairo_t* cr, const double box[4], const double piece[4], const std::function<void()>& paint) {
  cairo_save(cr);
  cairo_matrix_t user;
  cairo_get_matrix(cr, &user);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, box[0], box[1], box[2] - box[0], box[3] - box[1]);
  cairo_clip(cr);
  if (piece) {
    cairo_rectangle(cr, piece[0], piece[1], piece[2] - piece[0], piece[3] - piece[1]);
    cairo_clip(cr);
  }
  cairo_set_matrix(cr, &user);
  paint();
  cairo_restore(cr);
}

}  // namespace

void paintThroughBoxInPieces(cairo_t* cr, const double box[4], const std::function<void()>& paint) {
  if (!((box[2] - box[0]) * (box[3] - box[1]) >= MinInsidePixels)) {  // small: not worth asking for the clip
    paintClippedTo(cr, box, nullptr, paint);
    return;
  }
  double clip[4];
  deviceClipExtents(cr, clip);
  // What the box leaves of the clip's extent; inside it, the pixels it covers wholly.
  const double x0 = std::max(box[0], clip[0]), y0 = std::max(box[1], clip[1]);
  const double x1 = std::min(box[2], clip[2]), y1 = std::min(box[3], clip[3]);
  const double inside[4] = {std::ceil(x0), std::ceil(y0), std::floor(x1), std::floor(y1)};
  const bool finite = std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
  if (!finite || !((inside[2] - inside[0]) * (inside[3] - inside[1]) >= MinInsidePixels) || inside[2] <= inside[0]) {
    paintClippedTo(cr, box, nullptr, paint);
    return;
  }
  const double outer[4] = {std::floor(x0), std::floor(y0), std::ceil(x1), std::ceil(y1)};
  // The inside, then the rows above and below it and the columns beside it.
  const double pieces[5][4] = {{inside[0], inside[1], inside[2], inside[3]},
                               {outer[0], outer[1], outer[2], inside[1]},
                               {outer[0], inside[3], outer[2], outer[3]},
                               {outer[0], inside[1], inside[0], inside[3]},
                               {inside[2], inside[1], outer[2], inside[3]}};
  for (const auto& piece : pieces)
    if (piece[2] > piece[0] && piece[3] > piece[1]) paintClippedTo(cr, box, piece, paint);
}

}  // namespace vg
