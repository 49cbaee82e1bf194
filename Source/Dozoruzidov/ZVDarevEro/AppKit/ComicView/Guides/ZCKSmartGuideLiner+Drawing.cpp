// What the liner draws: the page format's trim and safe margins, the guides of the last
// snap and the manual guides. Line widths and dashes that must look the same at every
// zoom are screen points divided by the zoom; marks and arrowheads scale with the page.
#include <cfloat>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGuideLiner.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

namespace {

// Starting at minus half of DBL_MAX keeps the far edges finite, at plus half. No margin rect
// contains it, so the tests that skip drawing inside a margin do not apply.
constexpr Rect InfiniteRect{{-DBL_MAX / 2, -DBL_MAX / 2}, {DBL_MAX, DBL_MAX}};

// A null rect counts as nothing here, which lets extent() start from RectNull and add areas one by
// one.
Rect unionOf(const Rect& a, const Rect& b) {
  if (RectIsNull(a)) return b;
  if (RectIsNull(b)) return a;
  return RectUnion(a, b);
}

RGBAColor inkOf(const Color* color) { return color ? color->rgba() : RGBAColor{0, 1, 1, 1}; }

}  // namespace

void ZCKSmartGuideLiner::drawGuideLines(GraphicsContext& gc) { drawGuideLines(gc, InfiniteRect); }

// Margins are painted first so that the guides lie on top. On each axis one kind of guide is
// drawn, in the order page, element, distance, which is the order in which guideDragOfRect tries
// them. The dirty rect limits the margins but not the guides.
void ZCKSmartGuideLiner::drawGuideLines(GraphicsContext& gc, const Rect& dirtyRect) {
  if (!guidesEnabled()) return;
  renderSafeMarginsDirtyRect(gc, dirtyRect);
  renderTrimMarginsDirtyRect(gc, dirtyRect);
  const ZCKSmartGuideRecords& g = m_guides;
  gc.saveGState();
  gc.setFillColor(inkOf(m_guidelinesColor.get()));
  if (g.showPageVerticalGuide) gc.fillRect(g.pageVerticalGuide);
  else if (g.showElementVerticalGuide) drawElementGuide(gc, ZCKGuideAxis::Vertical);
  else if (g.showVerticalDistanceGuide) {
    drawDistanceGuide(gc, g.verticalDistanceGuide1, g.rectRightEdges[0], g.rectRightEdges[1], ZCKGuideAxis::Vertical);
    // The two gaps share the middle anchor: the first runs from anchor 0 to 1, the second from 1
    // to 2.
    drawDistanceGuide(gc, g.verticalDistanceGuide2, g.rectRightEdges[1], g.rectRightEdges[2], ZCKGuideAxis::Vertical);
  }
  if (g.showPageHorizontalGuide) gc.fillRect(g.pageHorizontalGuide);
  else if (g.showElementHorizontalGuide) drawElementGuide(gc, ZCKGuideAxis::Horizontal);
  else if (g.showHorizontalDistanceGuide) {
    drawDistanceGuide(gc, g.horizontalDistanceGuide1, g.rectBottomEdges[0], g.rectBottomEdges[1],
                      ZCKGuideAxis::Horizontal);
    drawDistanceGuide(gc, g.horizontalDistanceGuide2, g.rectBottomEdges[1], g.rectBottomEdges[2],
                      ZCKGuideAxis::Horizontal);
  }
  gc.restoreGState();
}

// The guide rect and the two centres recorded by the last snap are turned into line rects by
// linesForElementGuide, the same helper extent() uses. They are gathered into one path and filled
// together.
void ZCKSmartGuideLiner::drawElementGuide(GraphicsContext& gc, ZCKGuideAxis axis) {
  const bool vertical = axis == ZCKGuideAxis::Vertical;
  const Rect& guide = vertical ? m_guides.elementVerticalGuide : m_guides.elementHorizontalGuide;
  const double* centers = vertical ? m_guides.rectVerticalCenters : m_guides.rectHorizontalCenters;
  gc.saveGState();
  gc.setFillColor(inkOf(m_guidelinesColor.get()));
  gc.beginPath();
  for (const Rect& line : linesForElementGuide(guide, centers, axis)) gc.addRect(line);
  gc.fillPath();
  gc.restoreGState();
}

void ZCKSmartGuideLiner::drawDistanceGuide(GraphicsContext& gc, const Rect& guide, double firstAnchor,
                                           double secondAnchor, ZCKGuideAxis axis) {
  gc.saveGState();
  gc.setStrokeColor(inkOf(m_spacingGuidesColor.get()));
  gc.setLineWidth(guidelineWidth());
  gc.beginPath();
  for (const std::vector<Point>& stroke : distanceGuideStrokes(guide, firstAnchor, secondAnchor, axis)) {
    // A stroke is a polyline and must hold at least one point, since front() is read before the
    // loop.
    gc.moveToPoint(stroke.front());
    for (size_t i = 1; i < stroke.size(); ++i) gc.addLineToPoint(stroke[i]);
  }
  gc.strokePath();
  gc.restoreGState();
}

void ZCKSmartGuideLiner::renderSafeMarginsDirtyRect(GraphicsContext& gc, const Rect& dirtyRect) {
  Comic* c = comic();
  if (!c) return;
  const Rect safe = c->safeRect();
  // The outline cannot show when the dirty rect misses the safe rect or lies wholly inside it.
  // With a safe rect from 10 to 90 on both axes, a dirty rect from 20 to 80 draws nothing, while
  // one from 0 to 100 draws it.
  if (RectIsNull(safe) || !RectIntersectsRect(dirtyRect, safe) || RectContainsRect(safe, dirtyRect)) return;
  // Dashes are 5 screen points: 2.5 page units at a zoom of 2. The line width of 1 below is in
  // page units and grows with the zoom.
  const double dash[] = {5 / double(zoomLevel()), 5 / double(zoomLevel())};
  gc.saveGState();
  gc.setStrokeColor(systemPurpleColor()->rgba());
  gc.setLineDash(0, dash, 2);
  gc.setLineWidth(1);
  gc.strokeRect(safe);
  gc.restoreGState();
}

void ZCKSmartGuideLiner::renderTrimMarginsDirtyRect(GraphicsContext& gc, const Rect& dirtyRect) {
  Comic* c = comic();
  if (!c || c->trimMargins() == Size{}) return;
  const Rect p = c->pageRect(), t = c->trimRect();
  // Being inside the trim rect is not enough to skip the drawing; the dirty rect must also lie
  // inside the page rect.
  if (!RectIntersectsRect(dirtyRect, t) || (RectContainsRect(p, dirtyRect) && RectContainsRect(t, dirtyRect))) return;
  gc.saveGState();
  gc.beginPath();
  // Crop marks from the page edge to 2 units short of each trim corner.
  const auto mark = [&gc](Point from, Point to) {
    gc.moveToPoint(from);
    gc.addLineToPoint(to);
  };
  // With the page at 0 and the trim corner at (20, 20), this mark runs from (20, 0) to (20, 18)
  // and the next from (0, 20) to (18, 20).
  mark({t.minX(), p.minY()}, {t.minX(), t.minY() - 2});
  mark({p.minX(), t.minY()}, {t.minX() - 2, t.minY()});
  mark({t.maxX(), p.minY()}, {t.maxX(), t.minY() - 2});
  mark({p.maxX(), t.minY()}, {t.maxX() + 2, t.minY()});
  mark({t.minX(), p.maxY()}, {t.minX(), t.maxY() + 2});
  mark({p.minX(), t.maxY()}, {t.minX() - 2, t.maxY()});
  mark({t.maxX(), p.maxY()}, {t.maxX(), t.maxY() + 2});
  mark({p.maxX(), t.maxY()}, {t.maxX() + 2, t.maxY()});
  gc.setStrokeColor(systemPurpleColor()->rgba());
  gc.setLineWidth(1);
  // The marks must be stroked before the dash is set, so that they stay solid while the trim
  // outline that follows is dashed.
  gc.strokePath();
  const double dash[] = {10 / double(zoomLevel()), 5 / double(zoomLevel())};
  gc.setLineDash(0, dash, 2);
  gc.strokeRect(t);
  gc.restoreGState();
}

// Manual guides do not count here, as drawManualGuidesOnPage draws them separately. A safe rect
// equal to the page rect does not count either.
bool ZCKSmartGuideLiner::hasAnythingToDraw() const {
  if (!guidesEnabled()) return false;
  const ZCKSmartGuideRecords& g = m_guides;
  if (g.showPageVerticalGuide || g.showPageHorizontalGuide || g.showElementVerticalGuide ||
      g.showElementHorizontalGuide || g.showVerticalDistanceGuide || g.showHorizontalDistanceGuide)
    return true;
  Comic* c = comic();
  if (!c) return false;
  if (c->trimMargins() != Size{}) return true;
  return c->safeRect() != c->pageRect();
}

// Bounds of the margins and guides, null when there are none or the guides are off. The choice of
// guide on each axis repeats the one in drawGuideLines, and the two must change together, or a
// guide would be drawn outside the reported area.
Rect ZCKSmartGuideLiner::extent() const {
  if (!guidesEnabled()) return RectNull;
  Rect area = RectNull;
  if (Comic* c = comic()) {
    if (c->trimMargins() != Size{}) area = unionOf(area, c->trimRect());
    if (c->safeRect() != c->pageRect()) area = unionOf(area, c->safeRect());
  }
  const ZCKSmartGuideRecords& g = m_guides;
  const double w = guidelineWidth();
  const auto distanceArea = [w](const Rect& guide, double a, double b, ZCKGuideAxis axis) {
    // The strokes are centred on their points and so reach half a line width past them. Growing
    // the bounds by a full width covers that.
    return RectInset(boundsOfStrokes(distanceGuideStrokes(guide, a, b, axis)), -w, -w);
  };
  const auto elementArea = [](const Rect& guide, const double* centers, ZCKGuideAxis axis) {
    Rect lines = RectNull;
    // Standardizing turns a negative width or height into a positive one before the union.
    for (const Rect& line : linesForElementGuide(guide, centers, axis)) lines = unionOf(lines, RectStandardize(line));
    return lines;
  };
  // A page guide is a filled rect, so its own bounds are enough and no stroke width is added.
  if (g.showPageVerticalGuide) area = unionOf(area, g.pageVerticalGuide);
  else if (g.showElementVerticalGuide)
    area = unionOf(area, elementArea(g.elementVerticalGuide, g.rectVerticalCenters, ZCKGuideAxis::Vertical));
  else if (g.showVerticalDistanceGuide) {
    area = unionOf(area, distanceArea(g.verticalDistanceGuide1, g.rectRightEdges[0], g.rectRightEdges[1], ZCKGuideAxis::Vertical));
    area = unionOf(area, distanceArea(g.verticalDistanceGuide2, g.rectRightEdges[1], g.rectRightEdges[2], ZCKGuideAxis::Vertical));
  }
  if (g.showPageHorizontalGuide) area = unionOf(area, g.pageHorizontalGuide);
  else if (g.showElementHorizontalGuide)
    area = unionOf(area, elementArea(g.elementHorizontalGuide, g.rectHorizontalCenters, ZCKGuideAxis::Horizontal));
  else if (g.showHorizontalDistanceGuide) {
    area = unionOf(area, distanceArea(g.horizontalDistanceGuide1, g.rectBottomEdges[0], g.rectBottomEdges[1], ZCKGuideAxis::Horizontal));
    area = unionOf(area, distanceArea(g.horizontalDistanceGuide2, g.rectBottomEdges[1], g.rectBottomEdges[2], ZCKGuideAxis::Horizontal));
  }
  return area;
}

// Works without the guides being enabled; only the view settings and a page are needed. Horizontal
// guides are y values and run across the page's frame, vertical guides are x values and run down
// it.
void ZCKSmartGuideLiner::drawManualGuidesOnPage(GraphicsContext& gc, const Page* page) const {
  if (!m_viewSettings || !page) return;
  const Rect f = page->frame();
  const double w = guidelineWidth();
  gc.saveGState();
  gc.setFillColor(purpleColor()->rgba());
  gc.beginPath();
  // The line begins at the guide's value and extends one line width past it. At a zoom of 1 a
  // guide at 100 fills 100 to 100.5.
  for (double v : m_viewSettings->horizontalGuides()) gc.addRect({{f.minX(), v}, {f.size.width, w}});
  for (double v : m_viewSettings->verticalGuides()) gc.addRect({{v, f.minY()}, {w, f.size.height}});
  gc.fillPath();
  gc.restoreGState();
}

}  // namespace vg
