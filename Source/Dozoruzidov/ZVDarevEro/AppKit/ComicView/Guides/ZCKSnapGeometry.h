// The arithmetic of snapping a drag: edges lined up within a tolerance, neighbours on
// one side of a rectangle, equal gaps between three rectangles, grid lines near a
// point, and the shapes the guides are drawn with. Plain values in, plain values out.
#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "Platform/Foundation/Geometry.h"

namespace vg {

// "Vertical" guides line up y values (and are drawn across, as horizontal lines);
// "horizontal" guides line up x values.
enum class ZCKGuideAxis { Vertical, Horizontal };

// Mid, min and max of the rectangle along the axis, in this order.
std::array<double, 3> edgesOfRect(const Rect& rect, ZCKGuideAxis axis);
double coordinateOfPoint(Point point, ZCKGuideAxis axis);
double& mutableCoordinateOfPoint(Point& point, ZCKGuideAxis axis);

// The first source edge that, moved by `delta`, comes within `tolerance` (strictly) of a
// target edge: the one at the same position, or any target when `allCombinations`.
// On a match `delta` becomes what lines them up exactly and `matched` the target value.
bool detectAlignmentOfEdges(const double* sourceEdges, int numSourceEdges, const double* targetEdges,
                            int numTargetEdges, bool allCombinations, double tolerance, double* delta, double* matched);

// Directions of a neighbour search: smaller y, larger y, smaller x, larger x.
enum ZCKNeighbourDirection : unsigned { ZCKNeighbourAbove = 0, ZCKNeighbourBelow = 1, ZCKNeighbourLeft = 2, ZCKNeighbourRight = 3 };

// The indexes, in list order, of at most `limit` rectangles that overlap `rect` across
// the direction and lie wholly on its side in the direction (touching does not count).
std::vector<size_t> subsetNearRect(const std::vector<Rect>& rects, const Rect& rect, unsigned direction, unsigned limit);

// What an equal-spacing match records: the two gap rectangles (each spanning one gap,
// 10 units across), the three anchors of the extension lines and the area to redisplay.
struct ZCKDistanceGuide {
  Rect guide1, guide2;
  std::array<double, 3> anchors{};
  Rect redrawRect;
};

// Whether the gaps first–middle and middle–last along the axis differ by less than the
// tolerance (twice that while the middle is dragged). On a match `delta` moves the middle
// by half the difference, or the dragged end by all of it, and `guide` records the gaps
// as they were measured. Overlapping or touching rectangles have no gap and never match.
bool testGapBetweenRects(const Rect& first, const Rect& middle, const Rect& last, ZCKGuideAxis axis, double tolerance,
                         bool draggingMiddle, double* delta, ZCKDistanceGuide* guide);

// The element guide line broken around a 20-unit mark at each of the two centres
// (smaller first), 10 units clear of each mark.
std::array<Rect, 5> linesForElementGuide(const Rect& guide, const double centers[2], ZCKGuideAxis axis);

// The strokes of a dimension line across one gap: two extension lines from the anchors,
// the line itself and an arrowhead at each end. Vertical: anchors are x values (top,
// bottom); horizontal: y values (left, right).
std::vector<std::vector<Point>> distanceGuideStrokes(const Rect& guide, double firstAnchor, double secondAnchor,
                                                     ZCKGuideAxis axis);
// The bounding box of strokes.
Rect boundsOfStrokes(const std::vector<std::vector<Point>>& strokes);

// Grid snapping of one coordinate: the position p + d is compared with the grid line at
// or towards the origin from it and the one after that; within half an interval the
// delta moves onto the nearer of those (the first on a tie), else it stays. An interval
// that is not a positive finite number, or a position beyond 32-bit line counts, snaps
// nothing.
double snapCoordinateToGrid(double position, double delta, double interval, double offset);
// The delta of the point snapped on both axes.
Point snapPointToGrid(Point point, Point delta, double interval, Point offset);
// Each corner snapped with the same delta; per axis the smallest move wins, the later
// corner on a tie.
Point snapRectToGrid(const Rect& rect, Point delta, double interval, Point offset);
// The point moved onto the nearest grid crossing of the line through it along the
// vector; a vector along an axis (or none) snaps as a plain point.
Point snapPointToGridAlongVector(Point point, Point delta, Point vector, double interval, Point offset);

}  // namespace vg
