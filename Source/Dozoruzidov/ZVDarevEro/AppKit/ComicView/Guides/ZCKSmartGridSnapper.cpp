/*
 * Lays a square lattice over a page, draws it, and bends proposed drag deltas onto it. The view
 * settings supply the spacing, the zoom and the show and snap switches, and the delegate supplies
 * the page being edited and whether the lattice is centred. An interval and an offset describe a
 * lattice; drawing and snapping take both from the same two methods, so a dragged point lands on
 * the lines that are drawn. Without settings nothing is drawn and a delta comes back unchanged.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGridSnapper.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSnapGeometry.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(ZCKSmartGridSnapper)

namespace {

// More lines than any page holds: a spacing too small for a screen draws no grid.
constexpr double MaximumLinesPerAxis = 10000;

}  // namespace

ZCKSmartGridSnapper::~ZCKSmartGridSnapper() = default;

Ref<ZCKSmartGridSnapper> ZCKSmartGridSnapper::createWithViewSettings(ViewSettings* settings) {
  auto snapper = make<ZCKSmartGridSnapper>();
  snapper->initWithViewSettings(settings);
  return snapper;
}

void ZCKSmartGridSnapper::initWithViewSettings(ViewSettings* settings) { m_settings = Ref<ViewSettings>(settings); }

// A major spacing of 60 with 4 minor steps gives 15. The division is done in double, so a step
// count of zero gives a value that is not finite, which the offset and path builders turn away.
double ZCKSmartGridSnapper::snapInterval() const {
  if (!m_settings) return 0;
  return double(m_settings->majorGridSpacing()) / double(m_settings->minorGridSteps());
}

Point ZCKSmartGridSnapper::snapOffsetForPage(const Page* page, double spacing) const {
  if (!page || !m_delegate || !m_delegate->smartGridSnapperShouldCenterGridOnPage(const_cast<ZCKSmartGridSnapper*>(this)))
    return {0, 0};
  if (!(spacing > 0) || !std::isfinite(spacing)) return {0, 0};
  // The result is a multiple of the spacing away from the centre, one line or less before the
  // origin. With a centre at 100 and a spacing of 30, trunc(4.33) is 4, so the offset is 100 - 120
  // = -20 and the lines fall on -20, 10, 40, 70 and 100.
  const Point c = page->center();
  return {c.x - std::trunc(c.x / spacing + 1) * spacing, c.y - std::trunc(c.y / spacing + 1) * spacing};
}

Point ZCKSmartGridSnapper::minorSnapOffsetForPage(const Page* page) const { return snapOffsetForPage(page, snapInterval()); }

Point ZCKSmartGridSnapper::majorSnapOffsetForPage(const Page* page) const {
  return snapOffsetForPage(page, m_settings ? m_settings->majorGridSpacing() : 0);
}

Ref<ZVBezierPath> ZCKSmartGridSnapper::gridPathForPage(const Page* page, double s, Point o) const {
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  if (!page) return path;
  const Rect frame = page->frame();
  const double w = frame.size.width, h = frame.size.height;
  // A spacing read from a document may be zero, negative or tiny: no lattice then.
  if (!(s > 0) || !std::isfinite(s) || (w + 2 * s) / s > MaximumLinesPerAxis || (h + 2 * s) / s > MaximumLinesPerAxis)
    return path;
  // The lattice may start one spacing before the origin, so the strips are two spacings longer
  // than the page to reach its far edge from there.
  const double lineHeight = std::round(h + 2 * s) + 0.5, lineWidth = std::round(w + 2 * s) + 0.5;
  for (double x = o.x; x < w + 2 * s; x += s) {
    const Rect line = RectIntersection({{x, o.y - 0.5}, {0.5, lineHeight}}, frame);
    // Lines before or past the frame vanish in the intersection. For a frame from 0 to 100, an
    // offset of -20 and a spacing of 30, the strip at -20 is dropped, and so is the one at 100,
    // whose overlap has no width.
    if (RectIsNull(line) || RectIsEmpty(line)) continue;
    path->moveToPoint({line.origin.x, line.origin.y});
    path->lineToPoint({line.origin.x, line.origin.y + line.size.height});
  }
  for (double y = o.y; y < h + 2 * s; y += s) {
    const Rect line = RectIntersection({{o.x - 0.5, y}, {lineWidth, 0.5}}, frame);
    if (RectIsNull(line) || RectIsEmpty(line)) continue;
    path->moveToPoint({line.origin.x, line.origin.y});
    path->lineToPoint({line.origin.x + line.size.width, line.origin.y});
  }
  return path;
}

Ref<ZVBezierPath> ZCKSmartGridSnapper::majorGridPathForPage(const Page* page) const {
  return gridPathForPage(page, m_settings ? m_settings->majorGridSpacing() : 0, majorSnapOffsetForPage(page));
}

Ref<ZVBezierPath> ZCKSmartGridSnapper::minorGridPathForPage(const Page* page) const {
  return gridPathForPage(page, snapInterval(), minorSnapOffsetForPage(page));
}

void ZCKSmartGridSnapper::drawGridOnPage(GraphicsContext& gc, const Page* page) const {
  if (!m_settings || !m_settings->showGrid() || !page) return;
  const float zoom = m_settings->zoomLevel();
  const double w = 0.25 / (zoom > 0 ? zoom : 1);
  // The path is stroked twice, solid white and then dashed in the ink, so white shows in the gaps.
  // The saved state keeps this dash from breaking up the white pass of the next grid.
  const auto stroke = [&gc](const ZVBezierPath& path, double width, double on, const RGBAColor& ink) {
    gc.saveGState();
    gc.setLineWidth(width);
    gc.setStrokeColor({1, 1, 1, 1});
    gc.beginPath();
    gc.addPath(path.nativeBezierPath());
    gc.strokePath();
    const double dash[] = {on, 1};
    gc.setLineDash(0, dash, 2);
    gc.setStrokeColor(ink);
    gc.beginPath();
    gc.addPath(path.nativeBezierPath());
    gc.strokePath();
    gc.restoreGState();
  };
  // Minor lines go first, so that the major lines, twice as wide, cover them where the two
  // coincide.
  stroke(*minorGridPathForPage(page), w, 1, {2.0 / 3, 2.0 / 3, 2.0 / 3, 1});
  stroke(*majorGridPathForPage(page), 2 * w, 3, {1.0 / 3, 1.0 / 3, 1.0 / 3, 1});
}

bool ZCKSmartGridSnapper::snaps() const { return m_settings && m_settings->snapToGrid(); }

Page* ZCKSmartGridSnapper::snappingPage() const {
  return m_delegate ? m_delegate->pageForSmartGridSnapper(const_cast<ZCKSmartGridSnapper*>(this)) : nullptr;
}

Point ZCKSmartGridSnapper::guideDragOfPoint(Point point, Point delta) const {
  if (!snaps()) return delta;
  // Without a delegate the page is null and the lattice starts at the origin.
  return snapPointToGrid(point, delta, snapInterval(), minorSnapOffsetForPage(snappingPage()));
}

Point ZCKSmartGridSnapper::guideDragOfRect(const Rect& rect, Point delta) const {
  if (!snaps()) return delta;
  return snapRectToGrid(rect, delta, snapInterval(), minorSnapOffsetForPage(snappingPage()));
}

Point ZCKSmartGridSnapper::guideDragOfPoint(Point point, Point delta, Point alongVector) const {
  if (!snaps()) return delta;
  return snapPointToGridAlongVector(point, delta, alongVector, snapInterval(), minorSnapOffsetForPage(snappingPage()));
}

}  // namespace vg
