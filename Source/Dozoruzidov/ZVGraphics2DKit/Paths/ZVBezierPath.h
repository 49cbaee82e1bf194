// The one path type of the system: a contiguous array of fixed-size move, line,
// cubic and close records, stroke attributes for its own drawing, and two caches
// (the platform path and the tight bounds) that every edit clears.
#pragma once
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/GraphicsPath.h"
#include "Platform/Graphics/GraphicsTypes.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

class Font;
struct OABezierPathIntersectionList;
struct ZVBezierSubpathRecord;

enum ZVBezierPathElementType : uint64_t {
  ZVMoveToBezierPathElement = 0,
  ZVLineToBezierPathElement = 1,
  ZVCurveToBezierPathElement = 2,
  ZVClosePathBezierPathElement = 3,
  // Answered for an index outside the element array; never stored.
  ZVInvalidBezierPathElement = ~uint64_t(0),
};

// One element. Move, line: points[0] is the end point. Curve: control 1, control 2,
// end. Close: points[0] is the start of its subpath (or (0, 0)). Other slots are zero.
struct ZVBezierPathElementStruct {
  uint64_t type = ZVMoveToBezierPathElement;
  Point points[3];
};

class ZVBezierPath : public Object {
  VG_OBJECT(ZVBezierPath, Object)

 public:
  ZVBezierPath() = default;
  ~ZVBezierPath() override;

  // Construction.
  static Ref<ZVBezierPath> bezierPath();
  static Ref<ZVBezierPath> bezierPathWithCGPath(const GraphicsPath& path);
  static Ref<ZVBezierPath> bezierPathWithLineFromTo(Point from, Point to);
  static Ref<ZVBezierPath> bezierPathWithRect(const Rect& rect);
  static Ref<ZVBezierPath> bezierPathWithOvalInRect(const Rect& rect);
  static Ref<ZVBezierPath> bezierPathWithRoundedRectXRadiusYRadius(const Rect& rect, float xRadius, float yRadius);
  // Strokes a line with the default attributes into the current context.
  static void strokeLineFromPointToPoint(Point from, Point to);

  // Parametric shapes: each class method answers a new path with the elements that
  // its append twin adds after whatever the receiver holds. Radii, insets, offsets
  // and bulges are single precision; offsets are percent of the half size.
  static Ref<ZVBezierPath> bezierPathWithInsetRoundedRectRadius(const Rect& rect, float radius);
  static Ref<ZVBezierPath> bezierPathWithBeveledRectRadius(const Rect& rect, float radius);
  static Ref<ZVBezierPath> bezierPathWithSkewedRectRadius(const Rect& rect, float radius);
  static Ref<ZVBezierPath> bezierPathWithTwistedRectRadius(const Rect& rect, float radius);
  static Ref<ZVBezierPath> bezierPathWithInsetSquareRectRadius(const Rect& rect, float radius);
  static Ref<ZVBezierPath> bezierPathWithDiamondInRect(const Rect& rect);
  static Ref<ZVBezierPath> bezierPathWithTriangleInRect(const Rect& rect);
  static Ref<ZVBezierPath> bezierPathWithRightTriangleInRect(const Rect& rect);
  // The inset's x is the head length, its y narrows the shaft.
  static Ref<ZVBezierPath> bezierPathWithArrowInRectInset(const Rect& rect, Point inset);
  static Ref<ZVBezierPath> bezierPathWithArrowheadInRectInset(const Rect& rect, float inset);
  static Ref<ZVBezierPath> bezierPathWithDoubleArrowInRectInset(const Rect& rect, Point inset);
  static Ref<ZVBezierPath> bezierPathWithStarInRectOffsetCount(const Rect& rect, float offset, int count);
  static Ref<ZVBezierPath> bezierPathWithCogInRectOffsetCount(const Rect& rect, float offset, int count);
  static Ref<ZVBezierPath> bezierPathWithPolygonInRectCount(const Rect& rect, int count);
  static Ref<ZVBezierPath> bezierPathWithArcInRect(const Rect& rect);
  static Ref<ZVBezierPath> bezierPathWithSemiOvalInRect(const Rect& rect);
  static Ref<ZVBezierPath> bezierPathWithBulgingRectBulge(const Rect& rect, float bulge);
  static Ref<ZVBezierPath> bezierPathWithTrapezoidInRectInset(const Rect& rect, float inset);
  static Ref<ZVBezierPath> bezierPathWithCloudInRectCount(const Rect& rect, int count);
  static Ref<ZVBezierPath> bezierPathWithExclaimInRectOffsetCount(const Rect& rect, float offset, int count);
  static Ref<ZVBezierPath> bezierPathWithExclaim2InRectOffsetCount(const Rect& rect, float offset, int count);
  static Ref<ZVBezierPath> bezierPathWithRoughOvalInRectRoughness(const Rect& rect, int roughness);
  static Ref<ZVBezierPath> bezierPathWithSpaceOvalInRect(const Rect& rect);
  static Ref<ZVBezierPath> bezierPathWithHeartInRectInset(const Rect& rect, float inset);
  static Ref<ZVBezierPath> bezierPathWithScrollRectRadiusForClipping(const Rect& rect, float radius, bool forClipping);
  static Ref<ZVBezierPath> bezierPathWithScrollRectRadius(const Rect& rect, float radius);
  static Ref<ZVBezierPath> bezierPathWithRoundedRectRadius(const Rect& rect, float radius);
  void appendBezierPathWithInsetRoundedRectRadius(const Rect& rect, float radius);
  void appendBezierPathWithBeveledRectRadius(const Rect& rect, float radius);
  void appendBezierPathWithSkewedRectRadius(const Rect& rect, float radius);
  void appendBezierPathWithTwistedRectRadius(const Rect& rect, float radius);
  void appendBezierPathWithInsetSquareRectRadius(const Rect& rect, float radius);
  void appendBezierPathWithDiamondInRect(const Rect& rect);
  void appendBezierPathWithTriangleInRect(const Rect& rect);
  void appendBezierPathWithRightTriangleInRect(const Rect& rect);
  void appendBezierPathWithArrowInRectInset(const Rect& rect, Point inset);
  void appendBezierPathWithArrowheadInRectInset(const Rect& rect, float inset);
  void appendBezierPathWithDoubleArrowInRectInset(const Rect& rect, Point inset);
  void appendBezierPathWithStarInRectOffsetCount(const Rect& rect, float offset, int count);
  void appendBezierPathWithCogInRectOffsetCount(const Rect& rect, float offset, int count);
  void appendBezierPathWithPolygonInRectCount(const Rect& rect, int count);
  void appendBezierPathWithArcInRect(const Rect& rect);
  void appendBezierPathWithSemiOvalInRect(const Rect& rect);
  void appendBezierPathWithBulgingRectBulge(const Rect& rect, float bulge);
  void appendBezierPathWithTrapezoidInRectInset(const Rect& rect, float inset);
  // A circle with count bumps of pseudo-random size united around it; the whole
  // receiver is fitted to the rect.
  void appendBezierPathWithCloudInRectCount(const Rect& rect, int count);
  void appendBezierPathWithExclaimInRectOffsetCount(const Rect& rect, float offset, int count);
  void appendBezierPathWithExclaim2InRectOffsetCount(const Rect& rect, float offset, int count);
  void appendBezierPathWithRoughOvalInRectRoughness(const Rect& rect, int roughness);
  // Four bulging sides with a notch in each corner; the whole receiver is fitted to the rect.
  void appendBezierPathWithSpaceOvalInRect(const Rect& rect);
  // Not drawn: appends nothing and logs an error.
  void appendBezierPathWithHeartInRectInset(const Rect& rect, float inset);
  // Without the curl when for clipping, so it clips the drawn scroll's interior.
  void appendBezierPathWithScrollRectRadiusForClipping(const Rect& rect, float radius, bool forClipping);
  void appendBezierPathWithScrollRectRadius(const Rect& rect, float radius);
  void appendBezierPathWithRoundedRectRadius(const Rect& rect, float radius);
  // The shape of a type number (0 to 25) with its parameters read from the object's
  // keys "shape_insetX", "shape_insetY", "shape_handleX", "shape_handleY",
  // "shape_pointCount" and "shape_pointOffset" (missing: 0); other types log an
  // error and give the plain rect.
  static Ref<ZVBezierPath> bezierPathWithSmartShapeRectForObjectWithType(const Rect& rect, const Object* object,
                                                                         int32_t type);

  // Debug markers: 10 × 10 (small: 5 × 5) circles and squares centred on the point,
  // and an arrowhead from the point to point + 15 × direction.
  static Ref<ZVBezierPath> circleAtPoint(Point p);
  static Ref<ZVBezierPath> rectAtPoint(Point p);
  static Ref<ZVBezierPath> smallCircleAtPoint(Point p);
  static Ref<ZVBezierPath> smallRectAtPoint(Point p);
  static Ref<ZVBezierPath> triangleAtPointDirection(Point p, Point direction);

  // Building.
  void moveToPoint(Point p);
  void lineToPoint(Point p);
  void curveToPointControlPoint1ControlPoint2(Point end, Point control1, Point control2);
  void closePath();
  void relativeMoveToPoint(Point offset);
  void relativeLineToPoint(Point offset);
  void relativeCurveToPointControlPoint1ControlPoint2(Point end, Point control1, Point control2);
  // Empties the path; capacity, current point and attributes are kept.
  void removeAllPoints();
  void appendBezierPath(const ZVBezierPath* other);
  void appendBezierPathWithRect(const Rect& rect);
  // Angles in degrees.
  void appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(Point center, float radius, float startAngle,
                                                                         float endAngle, bool clockwise);
  void appendBezierPathWithArcWithCenterRadiusStartAngleEndAngle(Point center, float radius, float startAngle,
                                                                float endAngle);
  void appendBezierPathWithArcFromPointToPointRadius(Point point1, Point point2, float radius);
  // Glyph outlines laid out by their advances from the current point.
  void appendBezierPathWithCGGlyphsCountInFont(const Glyph* glyphs, int64_t count, const Font* font);
  void appendBezierPathWithGlyphInFont(Glyph glyph, const Font* font);
  // Appends the elements of a window-system path (its quadratics as cubics).
  void appendNSBezierPath(const GraphicsPath& path);
  // Overwrites the three stored points of an element; an index outside the array is refused.
  void setAssociatedPointsAtIndex(const Point points[3], int64_t index);
  // Maps every stored point and the current point.
  void transformUsingAffineTransform(const AffineTransform& transform);

  // Reading.
  int64_t elementCount() const { return int64_t(m_elementsCount); }
  // The element's type, or ZVInvalidBezierPathElement outside the array.
  uint64_t elementAtIndex(int64_t index) const;
  // The type and the three stored points; outside the array the points are zeroed.
  uint64_t elementAtIndexAssociatedPoints(int64_t index, Point points[3]) const;
  // Direct read access to the records, `elementCount()` of them.
  const ZVBezierPathElementStruct* elements() const { return m_elements.get(); }
  // Capacity of the element array in records.
  uint64_t elementsSize() const { return m_elementsSize; }
  Point currentPoint() const { return m_currentPoint; }
  bool isEmpty() const { return m_elementsCount == 0; }
  bool isClosed() const;
  bool isStraightLine() const;
  bool isPoint() const;
  // Tight bounds (curves through their extrema); zero rect when empty, null rect for moves only.
  Rect bounds() const;
  Rect controlPointBounds() const;
  bool containsPoint(Point p) const;
  // The cached platform path; none for an empty path.
  std::shared_ptr<const GraphicsPath> quartzPath() const;
  // A new window-system path with the same elements and the even-odd rule.
  GraphicsPath nativeBezierPath() const;
  Ref<ZVBezierPath> bezierPathByReversingPath() const;
  // The subpath starting at *index; *index moves to the next move element or the count.
  // None when *index is the count, or (logged) outside [0, count].
  Ref<ZVBezierPath> subpathAtIndex(int64_t* index) const;
  std::vector<Ref<ZVBezierPath>> subpaths() const;
  QString description() const override;
  GraphicsPath debugQuickLookObject() const;

  // Attributes.
  double lineWidth() const { return m_lineWidth; }
  void setLineWidth(double width) { m_lineWidth = width; }
  int lineCapStyle() const { return m_lineCapStyle; }
  void setLineCapStyle(int style) { m_lineCapStyle = style; }
  int lineJoinStyle() const { return m_lineJoinStyle; }
  void setLineJoinStyle(int style) { m_lineJoinStyle = style; }
  int windingRule() const { return m_windingRule; }
  void setWindingRule(int rule) { m_windingRule = rule; }
  double miterLimit() const { return m_miterLimit; }
  void setMiterLimit(double limit) { m_miterLimit = limit; }
  double flatness() const { return m_flatness; }
  void setFlatness(double flatness) { m_flatness = flatness; }
  // Rules 1 and 4 fill, clip and test containment even-odd; every other rule non-zero.
  FillRule fillRule() const { return (m_windingRule == 1 || m_windingRule == 4) ? FillRule::EvenOdd : FillRule::Winding; }
  void setLineDashCountPhase(const double* dashes, int64_t count, double phase);
  void getLineDashCountPhase(double* dashes, int64_t* count, double* phase) const;

  // Drawing into the current context; nothing for an empty path or without a context.
  void stroke() const;
  void fill() const;
  void addClip() const;
  void setClip() const;

  // Copying: elements, width, cap, join, winding rule and miter limit only.
  Ref<Object> copy() const override;
  Ref<ZVBezierPath> copyPath() const;

  // Boolean operations through the contour graph (ZVBezierPath+Boolean.cpp). Neither
  // path is changed; the answer is a new path with the default attributes, winding
  // rule 4 and every coordinate rounded to 0.0001. A none argument counts as empty.
  Ref<ZVBezierPath> unionWith(const ZVBezierPath* other) const;
  Ref<ZVBezierPath> intersectWith(const ZVBezierPath* other) const;
  Ref<ZVBezierPath> subtractWith(const ZVBezierPath* other) const;
  // Exclusive or.
  Ref<ZVBezierPath> differenceWith(const ZVBezierPath* other) const;
  static Ref<ZVBezierPath> unionOfPaths(const std::vector<Ref<ZVBezierPath>>& paths);

  // Stroke hit tests: a point hits a segment within lineWidth / 2 + padding.
  // Segment indexes are element indexes; 0 means none.
  int32_t segmentHitByPointPadding(Point point, float padding) const;
  int32_t segmentHitByPoint(Point point) const;
  bool isStrokeHitByPointPadding(Point point, float padding) const;
  bool isStrokeHitByPoint(Point point) const;
  // (segment - 1) + parameter of the hit, or -1.
  float getSegmentAndPositionForPoint(Point point) const;
  // ((segment - 1) + parameter) / (elementCount - 1), or 0.5.
  float getPositionForPoint(Point point) const;
  bool intersectsRect(const Rect& rect) const;
  // Closed rounded rectangles built from tangent arcs, starting at the middle of the maximum-y edge.
  void appendBezierPathWithRoundedRectangleWithRadius(const Rect& rect, float radius);
  void appendBezierPathWithLeftRoundedRectangleWithRadius(const Rect& rect, float radius);
  void appendBezierPathWithRightRoundedRectangleWithRadius(const Rect& rect, float radius);
  int32_t _segmentHitByPointPositionPadding(Point point, float* position, float padding) const;
  bool _straightLineHitPadding(Point start, Point end, Point point, float* position, float padding) const;
  bool _curvedLineHitStartPointEndPointControlPoint1ControlPoint2PositionPadding(Point point, Point start, Point end,
                                                                                 Point control1, Point control2,
                                                                                 float* position,
                                                                                 float padding) const;

  // Measures and small edits.
  // Appends the quadratic from the current point as the equal cubic.
  void quadraticCurveToPointControlPoint(Point end, Point control);
  // The piece between two positions (element index + parameter); a `from` after `to`
  // runs on past the end and wraps to the start once. Closes in the range become lines.
  Ref<ZVBezierPath> bezierPathFromTo(float from, float to) const;
  // The outline of the path as stroked with its own width, joins, caps, miter limit
  // and dashes (a width of 0 or less strokes 0.01 wide), and that outline's control
  // bounds; none and the zero rect for an empty path.
  Ref<ZVBezierPath> strokedPath() const;
  Rect strokedBounds() const;
  // The signed area of the control polygon: negative for a square turning
  // counter-clockwise with y up.
  float area() const;
  // Lengths along the first subpath. Its arc length to 3 decimals.
  double length() const;
  // The point at an arc length (held to the subpath: its start before 0, its end past
  // the length).
  Point pointAt(double distance) const;
  // The direction in degrees at an arc length along the first contour of the path's
  // contour graph; 0 without contours.
  double angleAt(double distance) const;
  // The nearest point of the first subpath; its distance through the pointer (left
  // alone for an empty path).
  Point closestPointDistance(Point point, float* distance) const;
  // The fraction of the first subpath's length at the point nearest to the given one.
  double parameterAtPoint(Point point) const;
  // Maps the path onto the rect (an axis of no extent is left unscaled).
  void fitPathToRect(const Rect& rect);
  // Mirrors the path top to bottom within the rect, or within its own bounds.
  void flipWithinRect(const Rect& rect);
  void flip();
  // The same class, the same element kinds and every point within the tolerance on
  // each axis; stroke attributes are not compared.
  bool isEqualTolerance(const ZVBezierPath* other, float tolerance) const;

  // Warping: this path is the art, bent along each subpath of a spine (see
  // ZVPathWarp.h). The reference sizes default to the art's own bounds.
  Ref<ZVBezierPath> bezierPathWarpedOnSubPathsReferenceLengthReferenceWidthWidthOffset(
      const std::vector<ZVBezierSubpathRecord>& subpaths, float referenceLength, float referenceWidth, float width,
      float offset) const;
  Ref<ZVBezierPath> bezierPathWarpedOnPathReferenceLengthReferenceWidthWidthOffset(const ZVBezierPath* spine,
                                                                                 float referenceLength,
                                                                                 float referenceWidth, float width,
                                                                                 float offset) const;
  Ref<ZVBezierPath> bezierPathWarpedOnPathWidth(const ZVBezierPath* spine, float width) const;
  Ref<ZVBezierPath> bezierPathWarpedOnPath(const ZVBezierPath* spine) const;

  // Meetings of the first subpaths of this path and another (or this path itself);
  // see ZVPathIntersections.h.
  OABezierPathIntersectionList allIntersectionsWithPath(const ZVBezierPath* other) const;
  // The points of those meetings, in the same order.
  std::vector<Point> intersectionsWithPath(const ZVBezierPath* other) const;

  // Property-list form: {"elements": [{"element": "MOVETO", "point": "{x, y}"}, ...]}.
  DictionaryPtr propertyListRepresentation() const;
  // Appends the elements the dictionary describes; malformed entries are skipped.
  void loadPropertyListRepresentation(const DictionaryPtr& representation);
  // Equal kinds and exactly equal points, in an instance of exactly the same class.
  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  // Whether the path turns clockwise with y pointing upwards (judged on its first subpath).
  bool isClockwise() const;
  // Each line, close and curve as a direction-free string of its rounded points, counted.
  QHash<QString, int> countedSetOfEncodedStrokeSegments() const;
  bool strokesSimilarlyIgnoringEndcapsToPath(const ZVBezierPath* other) const;
  static QString _roundedStringForPoint(Point point);

  // Edge-labelling boolean operation with another path (both are taken turning
  // clockwise; only first subpaths are cut at their meetings): 0 this path minus the
  // other, 1 their intersection, 2 their union; ops 0 and 2 answer even-odd paths,
  // any other operation an empty one. Outlines that meet at most once are decided by
  // which lies inside the other. Neither input is changed or answered itself.
  Ref<ZVBezierPath> bezierPathWithBooleanOperationWithBezierPath(int32_t operation, const ZVBezierPath* other) const;

 private:
  void appendElement(uint64_t type, Point p0, Point p1 = {}, Point p2 = {});
  void clearCaches() {
    m_cachedPath.reset();
    m_cachedBounds = RectNull;
  }
  void reserveElements(uint64_t capacity);
  void appendConvertedElements(const GraphicsPath& path, bool tolerant);
  void appendFromWindowSystemPath(const GraphicsPath& path);
  void appendQuadratic(Point control, Point end);
  Rect computeBounds() const;
  std::shared_ptr<const GraphicsPath> newQuartzPath() const;

  std::unique_ptr<ZVBezierPathElementStruct[]> m_elements;
  uint64_t m_elementsSize = 0;
  uint64_t m_elementsCount = 0;
  Point m_currentPoint;
  double m_lineWidth = 1.0;
  int m_lineCapStyle = 0;
  int m_lineJoinStyle = 0;
  int m_windingRule = 4;
  double m_miterLimit = 10.0;
  std::unique_ptr<double[]> m_dashes;
  uint64_t m_count = 0;
  double m_phase = 0;
  double m_flatness = 0;
  mutable std::shared_ptr<const GraphicsPath> m_cachedPath;
  mutable Rect m_cachedBounds = RectNull;
};

// Ascending order of two floats: 1, -1 or 0.
int compareFloat(const float* a, const float* b);

}  // namespace vg
