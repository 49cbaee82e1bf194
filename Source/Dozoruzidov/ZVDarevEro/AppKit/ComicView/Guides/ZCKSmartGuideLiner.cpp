/*
 * Bends the proposed delta of a dragged rect or point so that it lines up with something nearby. A
 * drag first clears the old guides and sets the centre by which the other elements are sorted.
 * Each axis then tries the page's edges, margins and manual guides, next the other elements and,
 * for rects, the spacing between neighbours; the first match corrects the delta and ends that
 * axis. Matches other than those on manual guides are kept in m_guides for the drawing code, and
 * the delegate hears which areas to redraw. The last part finds and moves the manual guides held
 * by the view settings.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGuideLiner.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(ZCKSmartGuideLiner)

namespace {

double midX(const Rect& r) { return r.minX() + r.size.width / 2; }
double midY(const Rect& r) { return r.minY() + r.size.height / 2; }
Point centerOf(const Rect& r) { return {midX(r), midY(r)}; }

// Left squared because it is only compared, and squares of distances sort in the same order as the
// distances.
double distanceSquared(Point a, Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// A rect grown across the guide's line: above and below for y guides, left and right
// for x guides.
Rect grownAcross(const Rect& r, ZCKGuideAxis axis, double by) {
  // A negative inset grows the rect on both sides. A y guide from 100 to 100.5 grown by 1 covers
  // 99 to 101.5.
  return axis == ZCKGuideAxis::Vertical ? RectInset(r, 0, -by) : RectInset(r, -by, 0);
}

}  // namespace

ZCKSmartGuideLiner::~ZCKSmartGuideLiner() = default;

Ref<ZCKSmartGuideLiner> ZCKSmartGuideLiner::createWithViewSettings(ViewSettings* settings) {
  auto liner = make<ZCKSmartGuideLiner>();
  liner->initWithViewSettings(settings);
  return liner;
}

void ZCKSmartGuideLiner::initWithViewSettings(ViewSettings* settings) {
  m_viewSettings = Ref<ViewSettings>(settings);
  m_guidelinesColor = cyanColor();
  m_spacingGuidesColor = cyanColor();
  // In screen points; pageTolerance() converts it to page units.
  m_tolerance = 5.0;
  m_center = {0, 0};
  m_guides = {};
}

Ref<Color> ZCKSmartGuideLiner::cyanColor() { return Color::calibratedRGB(0, 1, 1); }
Ref<Color> ZCKSmartGuideLiner::purpleColor() { return Color::calibratedRGB(0.5, 0, 0.5); }
Ref<Color> ZCKSmartGuideLiner::systemPurpleColor() { return Color::calibratedRGB(0.686, 0.322, 0.871); }

void ZCKSmartGuideLiner::setGuidelinesColor(Color* color) {
  // Null brings back the default cyan, so the stored colour does not become null through this
  // setter.
  m_guidelinesColor = color ? Ref<Color>(color) : cyanColor();
}

void ZCKSmartGuideLiner::setSpacingGuidesColor(Color* color) {
  m_spacingGuidesColor = color ? Ref<Color>(color) : cyanColor();
}

// Gates the two guideDrag entry points, the guide drawing and extent(). Missing settings count as
// off.
bool ZCKSmartGuideLiner::guidesEnabled() const { return m_viewSettings && m_viewSettings->sglEnabled(); }

float ZCKSmartGuideLiner::zoomLevel() const {
  // A zoom read from a document that is not a positive number counts as 100%.
  const float zoom = m_viewSettings ? m_viewSettings->zoomLevel() : 1.0f;
  // NaN fails the first test and infinity the second. The result is used as a divisor throughout,
  // so it has to be positive and finite.
  return zoom > 0 && std::isfinite(zoom) ? zoom : 1.0f;
}

double ZCKSmartGuideLiner::pageTolerance() const { return m_tolerance / double(zoomLevel()); }
double ZCKSmartGuideLiner::guidelineWidth() const { return 0.5 / double(zoomLevel()); }

// Null without a data source, without a page, or when the page's owner is not a Comic, so callers
// have to test the result.
Comic* ZCKSmartGuideLiner::comic() const {
  Page* page = m_dataSource ? m_dataSource->pageForSmartGuideLiner(const_cast<ZCKSmartGuideLiner*>(this)) : nullptr;
  return page ? dynamic_cast<Comic*>(page->comic()) : nullptr;
}

// Snapping.

std::vector<ZCKGuideCandidate> ZCKSmartGuideLiner::sortedCandidates() {
  // Extents and centres are read once per drag, so both axes work on the same values. Null
  // elements are left out.
  std::vector<ZCKGuideCandidate> candidates;
  if (!m_dataSource) return candidates;
  for (Element* element : m_dataSource->unselectedElementsForSmartGuideLiner(this))
    if (element) candidates.push_back({element, element->extent(), element->center()});
  // m_center has to be set before this call. It is the dragged thing's position before the delta,
  // so nearness is measured from where the drag began.
  const Point c = m_center;
  // The element matchers stop at the first hit, so this order decides which element wins. The
  // stable sort keeps the data source's order between elements at equal distances.
  std::stable_sort(candidates.begin(), candidates.end(), [c](const ZCKGuideCandidate& a, const ZCKGuideCandidate& b) {
    return distanceSquared(c, a.center) < distanceSquared(c, b.center);
  });
  return candidates;
}

// The same order as sortedCandidates, for bare elements. Neither may be null, and the result
// depends on the m_center left by the last drag.
bool ZCKSmartGuideLiner::proximitySort(const Element* a, const Element* b) const {
  return distanceSquared(m_center, a->center()) < distanceSquared(m_center, b->center());
}

// The delta is corrected in place, one axis after the other, so a rect can snap to the page on one
// axis and to an element on the other. With the guides off it comes back unchanged and the old
// records are left alone.
Point ZCKSmartGuideLiner::guideDragOfRect(const Rect& rect, Point delta) {
  if (!guidesEnabled()) return delta;
  // Must come before any matching, since it reports the old guides for redrawing and drops their
  // flags; the matchers below only set flags.
  clearGuideLines();
  m_center = centerOf(rect);
  Page* page = m_dataSource ? m_dataSource->pageForSmartGuideLiner(this) : nullptr;
  const std::vector<ZCKGuideCandidate> elements = sortedCandidates();
  // Vertical stands for y coordinates and so yields lines that run across the page; Horizontal
  // stands for x coordinates and yields lines that run down it.
  for (ZCKGuideAxis axis : {ZCKGuideAxis::Vertical, ZCKGuideAxis::Horizontal}) {
    if (guideDragOfRectOnPage(rect, page, axis, &delta)) continue;
    if (guideDragOfRectWithElements(rect, elements, axis, &delta)) continue;
    guideSpacingOfRect(rect, elements, axis, &delta);
  }
  return delta;
}

// Bit 1 of the direction allows snapping in y and bit 2 in x, so 3 allows both, and 0 merely
// clears the old guides. A point has no size to space out, so there is no spacing stage as there
// is for rects.
Point ZCKSmartGuideLiner::guideDragOfPoint(Point point, Point delta, unsigned direction) {
  if (!guidesEnabled()) return delta;
  clearGuideLines();
  m_center = point;
  Page* page = m_dataSource ? m_dataSource->pageForSmartGuideLiner(this) : nullptr;
  const std::vector<ZCKGuideCandidate> elements = sortedCandidates();
  if (direction & 1)
    if (!guideDragOfPointOnPage(point, page, ZCKGuideAxis::Vertical, &delta))
      guideDragOfPointWithElements(point, elements, ZCKGuideAxis::Vertical, &delta);
  if (direction & 2)
    if (!guideDragOfPointOnPage(point, page, ZCKGuideAxis::Horizontal, &delta))
      guideDragOfPointWithElements(point, elements, ZCKGuideAxis::Horizontal, &delta);
  return delta;
}

std::vector<double> ZCKSmartGuideLiner::manualGuideValues(ZCKGuideAxis axis) const {
  // setHorizontalGuide and setVerticalGuide round to single precision too, so a guide moved
  // through them is matched at exactly the value that was stored.
  std::vector<double> values;
  if (!m_viewSettings) return values;
  // y values are the horizontal guides; stored numbers are read as single precision.
  for (double v : axis == ZCKGuideAxis::Vertical ? m_viewSettings->horizontalGuides() : m_viewSettings->verticalGuides())
    values.push_back(double(float(v)));
  return values;
}

// The line is centred on the matched coordinate and spans the rect it matched, either the page's
// frame or its margins. At a zoom of 1 the width is 0.5, so a match at 100 fills 99.75 to 100.25.
void ZCKSmartGuideLiner::recordPageGuide(ZCKGuideAxis axis, const Rect& across, double matched) {
  const double w = guidelineWidth();
  if (axis == ZCKGuideAxis::Vertical) {
    m_guides.pageVerticalGuide = {{across.minX(), matched - w / 2}, {across.size.width, w}};
    m_guides.showPageVerticalGuide = true;
    shouldRedrawRect(m_guides.pageVerticalGuide);
  } else {
    m_guides.pageHorizontalGuide = {{matched - w / 2, across.minY()}, {w, across.size.height}};
    m_guides.showPageHorizontalGuide = true;
    shouldRedrawRect(m_guides.pageHorizontalGuide);
  }
}

bool ZCKSmartGuideLiner::guideDragOfRectOnPage(const Rect& rect, const Page* page, ZCKGuideAxis axis, Point* delta) {
  const double tol = pageTolerance();
  double& d = mutableCoordinateOfPoint(*delta, axis);
  const std::array<double, 3> source = edgesOfRect(rect, axis);
  double matched = 0;
  if (page) {
    // The frame is tried before the margins, so it wins when both are within reach.
    for (const Rect& target : {page->frame(), page->marginRect()}) {
      const std::array<double, 3> edges = edgesOfRect(target, axis);
      if (detectAlignmentOfEdges(source.data(), 3, edges.data(), 3, true, tol, &d, &matched)) {
        recordPageGuide(axis, target, matched);
        return true;
      }
    }
  }
  // Reached without a page too, so manual guides work even when the data source gives none.
  const std::vector<double> guides = manualGuideValues(axis);
  if (guides.empty()) return false;
  // Against the manual guides the edges go min, mid, max; the guides draw themselves.
  const double ordered[] = {source[1], source[0], source[2]};
  // A hit here ends the axis for the caller but records no guide, so no page guide flag is set
  // although the result is true.
  return detectAlignmentOfEdges(ordered, 3, guides.data(), int(guides.size()), true, tol, &d, &matched);
}

// The same stages as for a rect, with the point's single coordinate in place of three edges.
bool ZCKSmartGuideLiner::guideDragOfPointOnPage(Point point, const Page* page, ZCKGuideAxis axis, Point* delta) {
  const double tol = pageTolerance();
  double& d = mutableCoordinateOfPoint(*delta, axis);
  const double source = coordinateOfPoint(point, axis);
  double matched = 0;
  if (page) {
    for (const Rect& target : {page->frame(), page->marginRect()}) {
      const std::array<double, 3> edges = edgesOfRect(target, axis);
      if (detectAlignmentOfEdges(&source, 1, edges.data(), 3, true, tol, &d, &matched)) {
        recordPageGuide(axis, target, matched);
        return true;
      }
    }
  }
  const std::vector<double> guides = manualGuideValues(axis);
  if (guides.empty()) return false;
  return detectAlignmentOfEdges(&source, 1, guides.data(), int(guides.size()), true, tol, &d, &matched);
}

bool ZCKSmartGuideLiner::guideDragOfRectWithElements(const Rect& rect, const std::vector<ZCKGuideCandidate>& elements,
                                                     ZCKGuideAxis axis, Point* delta) {
  const double tol = pageTolerance(), w = guidelineWidth();
  double& d = mutableCoordinateOfPoint(*delta, axis);
  const std::array<double, 3> source = edgesOfRect(rect, axis);
  // Candidates are taken in the given order and the first that aligns ends the search, even if a
  // later one would need a smaller correction.
  for (const ZCKGuideCandidate& candidate : elements) {
    const Rect& e = candidate.extent;
    const std::array<double, 3> target = edgesOfRect(e, axis);
    double matched = 0;
    if (!detectAlignmentOfEdges(source.data(), 3, target.data(), 3, false, tol, &d, &matched)) continue;
    if (axis == ZCKGuideAxis::Vertical) {
      const double left = std::min(rect.minX(), e.minX()), right = std::max(rect.maxX(), e.maxX());
      // The line covers both rects and sticks out 10 units at either end: for rects reaching from
      // 20 to 80 together it starts at 10 and is 80 wide. It begins at the matched coordinate
      // instead of being centred on it, unlike a page guide.
      m_guides.elementVerticalGuide = {{left - 10, matched}, {right - left + 20, w}};
      // The centres are stored smaller first, whichever of the two belongs to the dragged rect.
      m_guides.rectVerticalCenters[0] = std::min(midX(rect), midX(e));
      m_guides.rectVerticalCenters[1] = std::max(midX(rect), midX(e));
      m_guides.showElementVerticalGuide = true;
      // Grown by the same 1 unit as in clearGuideLines, so the area reported on showing the guide
      // equals the one reported on removing it.
      shouldRedrawRect(grownAcross(m_guides.elementVerticalGuide, axis, 1));
    } else {
      const double top = std::min(rect.minY(), e.minY()), bottom = std::max(rect.maxY(), e.maxY());
      m_guides.elementHorizontalGuide = {{matched, top - 10}, {w, bottom - top + 20}};
      m_guides.rectHorizontalCenters[0] = std::min(midY(rect), midY(e));
      m_guides.rectHorizontalCenters[1] = std::max(midY(rect), midY(e));
      m_guides.showElementHorizontalGuide = true;
      shouldRedrawRect(grownAcross(m_guides.elementHorizontalGuide, axis, 1));
    }
    return true;
  }
  return false;
}

bool ZCKSmartGuideLiner::guideDragOfPointWithElements(Point point, const std::vector<ZCKGuideCandidate>& elements,
                                                      ZCKGuideAxis axis, Point* delta) {
  const double tol = pageTolerance(), w = guidelineWidth();
  double& d = mutableCoordinateOfPoint(*delta, axis);
  const double source = coordinateOfPoint(point, axis);
  for (const ZCKGuideCandidate& candidate : elements) {
    const Rect& e = candidate.extent;
    const std::array<double, 3> target = edgesOfRect(e, axis);
    double matched = 0;
    if (!detectAlignmentOfEdges(&source, 1, target.data(), 3, true, tol, &d, &matched)) continue;
    // The marks go at the point and at the element's centre along the line.
    if (axis == ZCKGuideAxis::Vertical) {
      const double left = std::min(point.x, e.minX());
      // No overhang here: the line ends at the point or at the element's far edge. A point at 5
      // and an element from 20 to 80 give a line from 5 to 80.
      m_guides.elementVerticalGuide = {{left, matched}, {std::max(point.x, e.maxX()) - left, w}};
      m_guides.rectVerticalCenters[0] = std::min(point.x, midX(e));
      m_guides.rectVerticalCenters[1] = std::max(point.x, midX(e));
      m_guides.showElementVerticalGuide = true;
      shouldRedrawRect(m_guides.elementVerticalGuide);
    } else {
      const double top = std::min(point.y, e.minY());
      m_guides.elementHorizontalGuide = {{matched, top}, {w, std::max(point.y, e.maxY()) - top}};
      m_guides.rectHorizontalCenters[0] = std::min(point.y, midY(e));
      m_guides.rectHorizontalCenters[1] = std::max(point.y, midY(e));
      m_guides.showElementHorizontalGuide = true;
      shouldRedrawRect(m_guides.elementHorizontalGuide);
    }
    return true;
  }
  return false;
}

// Looks at up to two neighbours on either side along the axis and tries three arrangements in
// turn: the dragged rect between its neighbours, after two of them, and before two of them. The
// first that testGap accepts corrects the delta and is recorded.
bool ZCKSmartGuideLiner::guideSpacingOfRect(const Rect& rect, const std::vector<ZCKGuideCandidate>& elements,
                                            ZCKGuideAxis axis, Point* delta) {
  const bool vertical = axis == ZCKGuideAxis::Vertical;
  Rect moved = rect;
  // Neighbours are sought from the proposed position along this axis, not from where the drag
  // began.
  mutableCoordinateOfPoint(moved.origin, axis) += mutableCoordinateOfPoint(*delta, axis);
  std::vector<Rect> extents;
  extents.reserve(elements.size());
  // Kept in the order of the candidates, because the neighbour searches return indices into this
  // list.
  for (const ZCKGuideCandidate& candidate : elements) extents.push_back(candidate.extent);
  ZVLogDebug("finding elements near: %@", Value(moved));
  const std::vector<size_t> before = vg::subsetNearRect(extents, moved, vertical ? ZCKNeighbourAbove : ZCKNeighbourLeft, 2);
  const std::vector<size_t> after = vg::subsetNearRect(extents, moved, vertical ? ZCKNeighbourBelow : ZCKNeighbourRight, 2);
  if (!before.empty() && !after.empty() && testGap(extents[before[0]], moved, extents[after[0]], axis, delta, true))
    return true;
  // Rects are passed in order along the axis, the farther neighbour first and the dragged rect
  // last. The size test guards before[1], which exists only when two neighbours were found.
  if (before.size() == 2 && testGap(extents[before[1]], extents[before[0]], moved, axis, delta, false)) return true;
  if (after.size() == 2 && testGap(moved, extents[after[0]], extents[after[1]], axis, delta, false)) return true;
  return false;
}

bool ZCKSmartGuideLiner::testGap(const Rect& first, const Rect& middle, const Rect& last, ZCKGuideAxis axis,
                                 Point* delta, bool draggingMiddle) {
  // Filled by testGapBetweenRects, which also corrects the delta through the pointer. On a miss
  // the function returns before any record is touched.
  ZCKDistanceGuide guide;
  if (!testGapBetweenRects(first, middle, last, axis, pageTolerance(), draggingMiddle, &mutableCoordinateOfPoint(*delta, axis),
                           &guide))
    return false;
  if (axis == ZCKGuideAxis::Vertical) {
    m_guides.verticalDistanceGuide1 = guide.guide1;
    m_guides.verticalDistanceGuide2 = guide.guide2;
    // Despite their names, rectRightEdges holds the anchors of the y gaps and rectBottomEdges
    // those of the x gaps. Drawing reads three of them, two for each gap with the middle one
    // shared.
    std::copy(guide.anchors.begin(), guide.anchors.end(), m_guides.rectRightEdges);
    // Kept so that clearGuideLines can report the same area again when the guide goes away.
    m_guides.verticalDistanceRedrawRect = guide.redrawRect;
    m_guides.showVerticalDistanceGuide = true;
  } else {
    m_guides.horizontalDistanceGuide1 = guide.guide1;
    m_guides.horizontalDistanceGuide2 = guide.guide2;
    std::copy(guide.anchors.begin(), guide.anchors.end(), m_guides.rectBottomEdges);
    m_guides.horizontalDistanceRedrawRect = guide.redrawRect;
    m_guides.showHorizontalDistanceGuide = true;
  }
  shouldRedrawRect(guide.redrawRect);
  return true;
}

// This and the wrappers below run a single stage on a fixed axis. They neither test guidesEnabled
// nor clear earlier records, both of which guideDragOfRect and guideDragOfPoint do first.
bool ZCKSmartGuideLiner::guideVerticalDragOfRect(const Rect& rect, const Page* page, Point* delta) {
  return guideDragOfRectOnPage(rect, page, ZCKGuideAxis::Vertical, delta);
}
bool ZCKSmartGuideLiner::guideHorizontalDragOfRect(const Rect& rect, const Page* page, Point* delta) {
  return guideDragOfRectOnPage(rect, page, ZCKGuideAxis::Horizontal, delta);
}
bool ZCKSmartGuideLiner::guideVerticalDragOfPoint(Point point, const Page* page, Point* delta) {
  return guideDragOfPointOnPage(point, page, ZCKGuideAxis::Vertical, delta);
}
bool ZCKSmartGuideLiner::guideHorizontalDragOfPoint(Point point, const Page* page, Point* delta) {
  return guideDragOfPointOnPage(point, page, ZCKGuideAxis::Horizontal, delta);
}
// The overloads that take candidates search them in the order given, so the caller decides which
// element has priority.
bool ZCKSmartGuideLiner::guideVerticalDragOfRect(const Rect& rect, const std::vector<ZCKGuideCandidate>& elements,
                                                 Point* delta) {
  return guideDragOfRectWithElements(rect, elements, ZCKGuideAxis::Vertical, delta);
}
bool ZCKSmartGuideLiner::guideHorizontalDragOfRect(const Rect& rect, const std::vector<ZCKGuideCandidate>& elements,
                                                   Point* delta) {
  return guideDragOfRectWithElements(rect, elements, ZCKGuideAxis::Horizontal, delta);
}
bool ZCKSmartGuideLiner::guideVerticalDragOfPoint(Point point, const std::vector<ZCKGuideCandidate>& elements,
                                                  Point* delta) {
  return guideDragOfPointWithElements(point, elements, ZCKGuideAxis::Vertical, delta);
}
bool ZCKSmartGuideLiner::guideHorizontalDragOfPoint(Point point, const std::vector<ZCKGuideCandidate>& elements,
                                                    Point* delta) {
  return guideDragOfPointWithElements(point, elements, ZCKGuideAxis::Horizontal, delta);
}
bool ZCKSmartGuideLiner::guideVerticalSpacingOfRect(const Rect& rect, const std::vector<ZCKGuideCandidate>& elements,
                                                    Point* delta) {
  return guideSpacingOfRect(rect, elements, ZCKGuideAxis::Vertical, delta);
}
bool ZCKSmartGuideLiner::guideHorizontalSpacingOfRect(const Rect& rect, const std::vector<ZCKGuideCandidate>& elements,
                                                      Point* delta) {
  return guideSpacingOfRect(rect, elements, ZCKGuideAxis::Horizontal, delta);
}
// The rects go in order along the axis, top to bottom here and left to right below. The flag tells
// whether the middle one is being dragged or one at an end.
bool ZCKSmartGuideLiner::testVerticalGapBetweenRectsTop(const Rect& top, const Rect& middle, const Rect& bottom,
                                                        Point* delta, bool draggingMiddle) {
  return testGap(top, middle, bottom, ZCKGuideAxis::Vertical, delta, draggingMiddle);
}
bool ZCKSmartGuideLiner::testHorizontalGapBetweenRectsLeft(const Rect& left, const Rect& middle, const Rect& right,
                                                           Point* delta, bool draggingMiddle) {
  return testGap(left, middle, right, ZCKGuideAxis::Horizontal, delta, draggingMiddle);
}

std::vector<Element*> ZCKSmartGuideLiner::subsetNearRect(const std::vector<Element*>& elements, const Rect& rect,
                                                         unsigned direction, unsigned limit) {
  std::vector<Rect> extents;
  std::vector<Element*> present;
  // Both lists skip null elements together, so an index into the extents is also the right index
  // into the elements kept.
  for (Element* element : elements)
    if (element) present.push_back(element), extents.push_back(element->extent());
  std::vector<Element*> found;
  for (size_t i : vg::subsetNearRect(extents, rect, direction, limit)) found.push_back(present[i]);
  ZVLogDebug("finding elements near: %@ returning: %@", Value(rect), Value(qint64(found.size())));
  return found;
}

// A missing delegate is allowed: guides are still recorded, but no redraw is requested.
void ZCKSmartGuideLiner::shouldRedrawRect(const Rect& rect) {
  if (m_delegate) m_delegate->smartGuideLinerDidDirtyRect(this, rect);
}

// The flags tell which rects are still valid, so the old areas are reported first and the flags
// dropped afterwards. The rects themselves keep their old values, which are not read while their
// flags are off.
void ZCKSmartGuideLiner::clearGuideLines() {
  ZCKSmartGuideRecords& g = m_guides;
  if (g.showPageVerticalGuide) shouldRedrawRect(grownAcross(g.pageVerticalGuide, ZCKGuideAxis::Vertical, 1));
  if (g.showPageHorizontalGuide) shouldRedrawRect(grownAcross(g.pageHorizontalGuide, ZCKGuideAxis::Horizontal, 1));
  if (g.showElementVerticalGuide) shouldRedrawRect(grownAcross(g.elementVerticalGuide, ZCKGuideAxis::Vertical, 1));
  if (g.showElementHorizontalGuide)
    shouldRedrawRect(grownAcross(g.elementHorizontalGuide, ZCKGuideAxis::Horizontal, 1));
  // Distance guides reuse the redraw rect stored by testGap, so nothing is added to it here.
  if (g.showVerticalDistanceGuide) shouldRedrawRect(g.verticalDistanceRedrawRect);
  if (g.showHorizontalDistanceGuide) shouldRedrawRect(g.horizontalDistanceRedrawRect);
  g.showPageVerticalGuide = g.showPageHorizontalGuide = false;
  g.showElementVerticalGuide = g.showElementHorizontalGuide = false;
  g.showVerticalDistanceGuide = g.showHorizontalDistanceGuide = false;
}

// Manual guides.

bool ZCKSmartGuideLiner::pointOnGuide(double coordinate, const std::vector<double>& guides, size_t* index) const {
  // Two screen points to either side, with the limits left out. At a zoom of 2 a guide at 100 is
  // hit between 99 and 101, but not at 99 itself.
  const float reach = 2 / zoomLevel();
  size_t i = 0;
  for (double v : guides) {
    // The first guide in the list within reach is taken, which need not be the nearest one.
    if (coordinate > v - reach && coordinate < v + reach) break;
    ++i;
  }
  // The index is written on a miss as well and then equals the number of guides. Callers that do
  // not need it may pass null.
  if (index) *index = i;
  return i < guides.size();
}

bool ZCKSmartGuideLiner::pointOnHorizontalGuide(Point point, size_t* index) const {
  // Stands in for the guides when there are no settings, so the search misses and gives index 0.
  static const std::vector<double> none;
  return pointOnGuide(point.y, m_viewSettings ? m_viewSettings->horizontalGuides() : none, index);
}

bool ZCKSmartGuideLiner::pointOnVerticalGuide(Point point, size_t* index) const {
  static const std::vector<double> none;
  return pointOnGuide(point.x, m_viewSettings ? m_viewSettings->verticalGuides() : none, index);
}

bool ZCKSmartGuideLiner::pointOnGuideLine(Point point) const {
  // Locked guides count as not hit. The two searches called below ignore the lock, so code that
  // calls them directly has to test it.
  if (!m_viewSettings || m_viewSettings->manualGuidesLocked()) return false;
  size_t index = 0;
  // Horizontal guides are tried first, which settles a point where two guides cross.
  return pointOnHorizontalGuide(point, &index) || pointOnVerticalGuide(point, &index);
}

// Takes y from the point and ignores x. An index past the end does nothing, which covers the index
// that pointOnHorizontalGuide leaves after a miss. The lock is not tested here.
void ZCKSmartGuideLiner::setHorizontalGuide(size_t index, Point point) {
  if (m_viewSettings && index < m_viewSettings->countOfHorizontalGuides())
    m_viewSettings->setHorizontalGuideAtIndexToValue(index, double(float(point.y)));
}

// The counterpart for x. The value is rounded to single precision before storing, as
// manualGuideValues does when reading.
void ZCKSmartGuideLiner::setVerticalGuide(size_t index, Point point) {
  if (m_viewSettings && index < m_viewSettings->countOfVerticalGuides())
    m_viewSettings->setVerticalGuideAtIndexToValue(index, double(float(point.x)));
}

}  // namespace vg
