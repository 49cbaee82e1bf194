// Smart guides: a dragged rectangle or point snaps to the page, its margins, the
// manual guides, the other elements of the page and equal gaps between neighbours; the
// match is recorded and drawn while the drag lasts, with the page format's trim and
// safe margins and the manual guides. Snapping never changes the model; moving a
// manual guide does. All coordinates are the editing page's.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSnapGeometry.h"
#include "Platform/Foundation/Object.h"

namespace vg {

class Color;
class Comic;
class Element;
class GraphicsContext;
class Page;
class ViewSettings;
class ZCKSmartGuideLiner;

class ZCKSmartGuideLinerDataSource {
 public:
  virtual ~ZCKSmartGuideLinerDataSource() = default;
  // The page being edited.
  virtual Page* pageForSmartGuideLiner(ZCKSmartGuideLiner* liner) const = 0;
  // Its elements that are not being dragged.
  virtual std::vector<Element*> unselectedElementsForSmartGuideLiner(ZCKSmartGuideLiner* liner) const = 0;
};

class ZCKSmartGuideLinerDelegate {
 public:
  virtual ~ZCKSmartGuideLinerDelegate() = default;
  // The rectangle, in page coordinates, must be redisplayed.
  virtual void smartGuideLinerDidDirtyRect(ZCKSmartGuideLiner* liner, const Rect& rect) = 0;
};

// The matches of the last snap, one per axis at most: "vertical" records line up y
// values and are drawn across the page, "horizontal" ones line up x values.
struct ZCKSmartGuideRecords {
  bool showPageVerticalGuide = false, showPageHorizontalGuide = false;
  Rect pageVerticalGuide, pageHorizontalGuide;
  bool showElementVerticalGuide = false, showElementHorizontalGuide = false;
  Rect elementVerticalGuide, elementHorizontalGuide;
  // The mid x (vertical) or mid y (horizontal) of the dragged rectangle (or the dragged
  // point) and the matched element, smaller first: where the element guide has its marks.
  double rectVerticalCenters[2] = {0, 0}, rectHorizontalCenters[2] = {0, 0};
  bool showVerticalDistanceGuide = false, showHorizontalDistanceGuide = false;
  Rect verticalDistanceGuide1, verticalDistanceGuide2, horizontalDistanceGuide1, horizontalDistanceGuide2;
  // Where the extension lines start: each rectangle's right edge (vertical) or bottom
  // edge (horizontal) plus 5.
  double rectRightEdges[3] = {0, 0, 0}, rectBottomEdges[3] = {0, 0, 0};
  Rect verticalDistanceRedrawRect, horizontalDistanceRedrawRect;
};

// An element to snap against, with its extent and centre read once per snap.
struct ZCKGuideCandidate {
  Element* element = nullptr;
  Rect extent;
  Point center;
};

class ZCKSmartGuideLiner : public Object {
  VG_OBJECT(ZCKSmartGuideLiner, Object)

 public:
  ~ZCKSmartGuideLiner() override;
  static Ref<ZCKSmartGuideLiner> createWithViewSettings(ViewSettings* settings);
  void initWithViewSettings(ViewSettings* settings);
  ViewSettings* viewSettings() const { return m_viewSettings.get(); }

  Color* guidelinesColor() const { return m_guidelinesColor.get(); }
  void setGuidelinesColor(Color* color);
  Color* spacingGuidesColor() const { return m_spacingGuidesColor.get(); }
  void setSpacingGuidesColor(Color* color);
  // In screen points; every test divides it by the zoom.
  double tolerance() const { return m_tolerance; }
  void setTolerance(double tolerance) { m_tolerance = tolerance; }
  ZCKSmartGuideLinerDataSource* dataSource() const { return m_dataSource; }
  void setDataSource(ZCKSmartGuideLinerDataSource* source) { m_dataSource = source; }
  ZCKSmartGuideLinerDelegate* delegate() const { return m_delegate; }
  void setDelegate(ZCKSmartGuideLinerDelegate* delegate) { m_delegate = delegate; }
  // Where neighbours are counted from: the dragged rectangle's centre or the dragged point.
  Point center() const { return m_center; }
  void setCenter(Point center) { m_center = center; }
  const ZCKSmartGuideRecords& guides() const { return m_guides; }

  // The tolerance in page units and half a screen point, at the current zoom.
  double pageTolerance() const;
  double guidelineWidth() const;

  // Snapping. Each takes the dragged thing where it was before the move and the proposed
  // delta, and answers the delta that lines the first close match up exactly; with smart
  // guides off the delta comes back unchanged and the records stay as they were.
  Point guideDragOfRect(const Rect& rect, Point delta);
  // Bit 1 of the mask snaps y, bit 2 snaps x.
  Point guideDragOfPoint(Point point, Point delta, unsigned direction);
  Point guideDragOfPoint(Point point, Point delta) { return guideDragOfPoint(point, delta, 3); }
  // Hides every record, redisplaying what it covered.
  void clearGuideLines();
  void shouldRedrawRect(const Rect& rect);

  // Neighbours and proximity, over elements.
  static std::vector<Element*> subsetNearRect(const std::vector<Element*>& elements, const Rect& rect, unsigned direction,
                                              unsigned limit);
  // Whether a's centre is nearer to the liner's centre than b's.
  bool proximitySort(const Element* a, const Element* b) const;

  // The steps of a snap, by axis; each answers whether it matched.
  bool guideVerticalDragOfRect(const Rect& rect, const Page* page, Point* delta);
  bool guideHorizontalDragOfRect(const Rect& rect, const Page* page, Point* delta);
  bool guideVerticalDragOfPoint(Point point, const Page* page, Point* delta);
  bool guideHorizontalDragOfPoint(Point point, const Page* page, Point* delta);
  bool guideVerticalDragOfRect(const Rect& rect, const std::vector<ZCKGuideCandidate>& elements, Point* delta);
  bool guideHorizontalDragOfRect(const Rect& rect, const std::vector<ZCKGuideCandidate>& elements, Point* delta);
  bool guideVerticalDragOfPoint(Point point, const std::vector<ZCKGuideCandidate>& elements, Point* delta);
  bool guideHorizontalDragOfPoint(Point point, const std::vector<ZCKGuideCandidate>& elements, Point* delta);
  bool guideVerticalSpacingOfRect(const Rect& rect, const std::vector<ZCKGuideCandidate>& elements, Point* delta);
  bool guideHorizontalSpacingOfRect(const Rect& rect, const std::vector<ZCKGuideCandidate>& elements, Point* delta);
  bool testVerticalGapBetweenRectsTop(const Rect& top, const Rect& middle, const Rect& bottom, Point* delta,
                                      bool draggingMiddle);
  bool testHorizontalGapBetweenRectsLeft(const Rect& left, const Rect& middle, const Rect& right, Point* delta,
                                         bool draggingMiddle);

  // Drawing, in page coordinates.
  // The margins and the recorded guides; only the margins look at the dirty rectangle.
  void drawGuideLines(GraphicsContext& gc, const Rect& dirtyRect);
  void drawGuideLines(GraphicsContext& gc);
  void renderSafeMarginsDirtyRect(GraphicsContext& gc, const Rect& dirtyRect);
  void renderTrimMarginsDirtyRect(GraphicsContext& gc, const Rect& dirtyRect);
  bool hasAnythingToDraw() const;
  // What the margins and the recorded guides cover; null with smart guides off.
  Rect extent() const;
  void drawManualGuidesOnPage(GraphicsContext& gc, const Page* page) const;

  // Manual guides: hit within two screen points (the first stored wins), and moved.
  bool pointOnHorizontalGuide(Point point, size_t* index) const;
  bool pointOnVerticalGuide(Point point, size_t* index) const;
  // Never while the guides are locked.
  bool pointOnGuideLine(Point point) const;
  void setHorizontalGuide(size_t index, Point point);
  void setVerticalGuide(size_t index, Point point);

  // Colours guides are drawn in.
  static Ref<Color> cyanColor();
  static Ref<Color> purpleColor();
  static Ref<Color> systemPurpleColor();

 private:
  bool guidesEnabled() const;
  float zoomLevel() const;
  Comic* comic() const;
  // The data source's elements, sorted by proximity to the centre.
  std::vector<ZCKGuideCandidate> sortedCandidates();
  bool guideDragOfRectOnPage(const Rect& rect, const Page* page, ZCKGuideAxis axis, Point* delta);
  bool guideDragOfPointOnPage(Point point, const Page* page, ZCKGuideAxis axis, Point* delta);
  bool guideDragOfRectWithElements(const Rect& rect, const std::vector<ZCKGuideCandidate>& elements, ZCKGuideAxis axis,
                                   Point* delta);
  bool guideDragOfPointWithElements(Point point, const std::vector<ZCKGuideCandidate>& elements, ZCKGuideAxis axis,
                                    Point* delta);
  bool guideSpacingOfRect(const Rect& rect, const std::vector<ZCKGuideCandidate>& elements, ZCKGuideAxis axis,
                          Point* delta);
  bool testGap(const Rect& first, const Rect& middle, const Rect& last, ZCKGuideAxis axis, Point* delta,
               bool draggingMiddle);
  // The page or margin line through the matched value across the given rectangle.
  void recordPageGuide(ZCKGuideAxis axis, const Rect& across, double matched);
  std::vector<double> manualGuideValues(ZCKGuideAxis axis) const;
  bool pointOnGuide(double coordinate, const std::vector<double>& guides, size_t* index) const;
  void drawElementGuide(GraphicsContext& gc, ZCKGuideAxis axis);
  void drawDistanceGuide(GraphicsContext& gc, const Rect& guide, double firstAnchor, double secondAnchor,
                         ZCKGuideAxis axis);

  Ref<ViewSettings> m_viewSettings;
  Ref<Color> m_guidelinesColor;
  Ref<Color> m_spacingGuidesColor;
  double m_tolerance = 5.0;
  ZCKSmartGuideLinerDataSource* m_dataSource = nullptr;
  ZCKSmartGuideLinerDelegate* m_delegate = nullptr;
  Point m_center;
  ZCKSmartGuideRecords m_guides;
};

}  // namespace vg
