#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKPageShadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

namespace {

// The blur's reach plus the offset, in user units.
double marginForZoom(double zoom) { return 12 * zoom; }

// The longest stretch of an edge made at once, in pixels: an edge is laid as copies of it.
constexpr int MaximumEdgeStretch = 256;

// An edge piece, one pixel along its edge, repeated to width x height pixels; null for
// anything else, which is then drawn scaled.
Ref<BitmapImage> stretchedPicture(const QImage& piece, int width, int height) {
  const bool columnRepeated = piece.width() == 1 && piece.height() == height;  // a top or bottom edge
  const bool rowRepeated = piece.height() == 1 && piece.width() == width;     // a left or right edge
  if (piece.depth() != 32 || width <= 0 || height <= 0 || !(columnRepeated || rowRepeated)) return nullptr;
  QImage out(width, height, piece.format());
  if (out.isNull()) return nullptr;
  for (int y = 0; y < height; ++y) {
    auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
    if (columnRepeated) std::fill(to, to + width, reinterpret_cast<const QRgb*>(piece.constScanLine(y))[0]);
    else std::memcpy(to, piece.constScanLine(0), size_t(width) * sizeof(QRgb));
  }
  return BitmapImage::create(std::move(out));
}

}  // namespace

ZCKPageShadow::ZCKPageShadow() = default;
ZCKPageShadow::~ZCKPageShadow() = default;

bool ZCKPageShadow::render(Size core, double zoom, double scale) {
  m_pieces = {};
  m_stretched = {};
  m_scale = 0;
  const double margin = marginForZoom(zoom);
  const int width = int(std::ceil((core.width + 2 * margin) * scale));
  const int height = int(std::ceil((core.height + 2 * margin) * scale));
  Ref<BitmapContext> bitmap = BitmapContext::create(width, height);
  if (!bitmap) return false;
  // Device pixels, growing upwards: the shadow falls below the page.
  bitmap->setShadow({0, -4 * zoom * scale}, 4 * zoom * scale);
  bitmap->setFillColor({1, 1, 1, 1});
  bitmap->fillRect({{margin * scale, margin * scale}, {core.width * scale, core.height * scale}});
  Ref<BitmapImage> picture = bitmap->takeImage();
  if (!picture) return false;
  m_width = width;
  m_height = height;
  m_cutX = width / 2;
  m_cutY = height / 2;
  // Picture pixels, counted from the top left.
  const double x[] = {0, double(m_cutX), double(m_cutX + 1), double(width)};
  const double y[] = {0, double(m_cutY), double(m_cutY + 1), double(height)};
  const int cells[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  for (size_t i = 0; i < 8; ++i) {
    const int cx = cells[i][0], cy = cells[i][1];
    m_pieces[i] = picture->croppedTo({{x[cx], y[cy]}, {x[cx + 1] - x[cx], y[cy + 1] - y[cy]}});
  }
  m_core = core;
  m_zoom = zoom;
  m_scale = scale;
  return true;
}

const BitmapImage* ZCKPageShadow::piece(size_t index, int width, int height) {
  BitmapImage* piece = m_pieces[index].get();
  if (!piece || (piece->width() == width && piece->height() == height)) return piece;
  Ref<BitmapImage>& stretched = m_stretched[index];
  if (!stretched || stretched->width() != width || stretched->height() != height)
    stretched = stretchedPicture(piece->image(), width, height);
  return stretched ? stretched.get() : piece;
}

void ZCKPageShadow::draw(GraphicsContext& gc, const Rect& pageRect, double zoom, double scale, bool whiteInside) {
  if (!(scale > 0) || RectIsEmpty(pageRect)) return;
  const double margin = marginForZoom(zoom);
  // A page smaller than the core is drawn whole: its picture is the page itself.
  const Size core{std::min(pageRect.size.width, 2 * margin), std::min(pageRect.size.height, 2 * margin)};
  if ((m_scale != scale || m_zoom != zoom || m_core != core) && !render(core, zoom, scale)) return;
  // The whole picture's place, on device pixels, in picture pixels from its top left.
  Rect whole = RectInset(pageRect, -margin, -margin);
  whole.size = {std::round(whole.size.width * scale) / scale, std::round(whole.size.height * scale) / scale};
  whole = gc.rectMovedOntoDevicePixels(whole);
  const double columns[] = {0, double(m_cutX), std::round(whole.size.width * scale) - (m_width - m_cutX - 1),
                            std::round(whole.size.width * scale)};
  const double rows[] = {0, double(m_cutY), std::round(whole.size.height * scale) - (m_height - m_cutY - 1),
                         std::round(whole.size.height * scale)};
  if (columns[2] < columns[1] || rows[2] < rows[1]) return;
  auto place = [&](int cx, int cy) {
    return Rect{{whole.origin.x + columns[cx] / scale, whole.origin.y + rows[cy] / scale},
                {(columns[cx + 1] - columns[cx]) / scale, (rows[cy + 1] - rows[cy]) / scale}};
  };
  gc.saveGState();
  // What the pieces leave inside is the page's own white.
  const Rect inside = place(1, 1);
  if (whiteInside && !RectIsEmpty(inside)) {
    gc.setFillColor({1, 1, 1, 1});
    gc.fillRect(inside);
  }
  gc.setInterpolationQuality(InterpolationQuality::None);
  // Without the white, what is drawn over the page covers it but for a rim of two device
  // pixels: the edges keep only their part outside that.
  const Rect covered = RectInset(pageRect, 2 / scale, 2 / scale);
  const int cells[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  for (size_t i = 0; i < 8; ++i) {
    const int cx = cells[i][0], cy = cells[i][1];
    const Rect destination = place(cx, cy);
    if (!m_pieces[i] || RectIsEmpty(destination)) continue;
    Rect kept = destination;
    if (!whiteInside && !RectIsEmpty(covered)) {
      if (cx == 1 && cy == 0) kept.size.height = std::min(kept.size.height, covered.minY() - kept.minY());
      if (cx == 1 && cy == 2) kept = RectIntersection(kept, Rect{{kept.minX(), covered.maxY()}, {kept.size.width, kept.maxY() - covered.maxY()}});
      if (cx == 0 && cy == 1) kept.size.width = std::min(kept.size.width, covered.minX() - kept.minX());
      if (cx == 2 && cy == 1) kept = RectIntersection(kept, Rect{{covered.maxX(), kept.minY()}, {kept.maxX() - covered.maxX(), kept.size.height}});
      if (!(kept.size.width > 0 && kept.size.height > 0)) continue;
    }
    gc.saveGState();
    if (kept != destination) gc.clipToRect(kept);
    const int width = int(columns[cx + 1] - columns[cx]), height = int(rows[cy + 1] - rows[cy]);
    // An edge is the same all along: a short stretch of it, laid end to end.
    const bool horizontal = cx == 1, vertical = cy == 1;
    const int length = horizontal ? width : vertical ? height : 1;
    const int stretch = std::min(length, MaximumEdgeStretch);
    const BitmapImage* picture = piece(i, horizontal ? stretch : width, vertical ? stretch : height);
    // `extent` pixels of the edge from pixel `from`.
    auto segment = [&](int from, int extent) {
      Rect r = destination;
      if (horizontal) r.origin.x += from / scale, r.size.width = extent / scale;
      if (vertical) r.origin.y += from / scale, r.size.height = extent / scale;
      return r;
    };
    for (int from = 0; from < length; from += stretch) {
      const int shown = std::min(stretch, length - from);
      const Rect tile = segment(from, stretch);
      gc.saveGState();
      if (shown < stretch) gc.clipToRect(segment(from, shown));
      // The picture's top row is the page's top: flip it onto the page's downward space.
      flipContextAroundRect(gc, tile);
      gc.drawImage(tile, picture);
      gc.restoreGState();
    }
    gc.restoreGState();
  }
  gc.restoreGState();
}

}  // namespace vg
