#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKPageShadow.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

namespace {

// The blur's reach plus the offset, in user units.
double marginForZoom(double zoom) { return 12 * zoom; }

}  // namespace

ZCKPageShadow::ZCKPageShadow() = default;
ZCKPageShadow::~ZCKPageShadow() = default;

bool ZCKPageShadow::render(Size core, double zoom, double scale) {
  m_pieces = {};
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

void ZCKPageShadow::draw(GraphicsContext& gc, const Rect& pageRect, double zoom, double scale) {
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
  if (!RectIsEmpty(inside)) {
    gc.setFillColor({1, 1, 1, 1});
    gc.fillRect(inside);
  }
  gc.setInterpolationQuality(InterpolationQuality::None);
  const int cells[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  for (size_t i = 0; i < 8; ++i) {
    const Rect destination = place(cells[i][0], cells[i][1]);
    if (!m_pieces[i] || RectIsEmpty(destination)) continue;
    gc.saveGState();
    // The picture's top row is the page's top: flip it onto the page's downward space.
    flipContextAroundRect(gc, destination);
    gc.drawImage(destination, m_pieces[i].get());
    gc.restoreGState();
  }
  gc.restoreGState();
}

}  // namespace vg
