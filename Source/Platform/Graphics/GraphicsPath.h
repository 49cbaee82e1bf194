// The platform path: an immutable-once-built list of move, line, quadratic,
// cubic and close elements in user space, with the platform's arc, ellipse and
// rect builders, bounding boxes and an exact point-in-path test.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/AffineTransform.h"

namespace vg {

enum class GraphicsPathElementType : uint8_t {
  MoveToPoint = 0,
  AddLineToPoint = 1,
  AddQuadCurveToPoint = 2,
  AddCurveToPoint = 3,
  CloseSubpath = 4,
};

// One element. Move, line: points[0]. Quadratic: control, end. Cubic: control 1, control 2, end.
struct GraphicsPathElement {
  GraphicsPathElementType type = GraphicsPathElementType::MoveToPoint;
  Point points[3];
};

enum class FillRule : uint8_t { Winding = 0, EvenOdd = 1 };

class GraphicsPath {
 public:
  GraphicsPath() = default;

  // Building. A segment without a current point is ignored; a segment after a
  // close starts a new subpath at the closed subpath's start.
  void moveToPoint(Point p);
  void addLineToPoint(Point p);
  void addQuadCurveToPoint(Point control, Point end);
  void addCurveToPoint(Point control1, Point control2, Point end);
  void closeSubpath();
  // Move (minX, minY), lines counter-clockwise round the corners, close.
  void addRect(const Rect& r);
  // Four quarter curves counter-clockwise from (maxX, midY), then close.
  void addEllipseInRect(const Rect& r);
  // A circular arc about the centre; angles in radians, growing counter-clockwise
  // (y up) unless `clockwise`. A line joins the current point to the arc's start,
  // or the arc starts a new subpath. Split into pieces of at most 90 degrees.
  void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
  // The arc of the radius tangent to the lines current point → p1 and p1 → p2,
  // preceded by a line to its first tangent point. Degenerate cases add a line to p1.
  void addArcToPoint(Point p1, Point p2, double radius);
  void addPath(const GraphicsPath& other);
  // Every point mapped through the transform.
  void applyTransform(const AffineTransform& t);
  void removeAllElements();

  bool isEmpty() const { return m_elements.empty(); }
  size_t elementCount() const { return m_elements.size(); }
  const GraphicsPathElement& elementAt(size_t index) const { return m_elements[index]; }
  const std::vector<GraphicsPathElement>& elements() const { return m_elements; }
  bool hasCurrentPoint() const { return m_hasCurrentPoint; }
  // The end of the last segment; (0, 0) when there is none.
  Point currentPoint() const { return m_current; }

  // All points, control points included; the null rect when empty.
  Rect boundingBox() const;
  // Whether the filled area contains the point; open subpaths count as closed.
  // Exact on lines and curves, allocates nothing.
  bool containsPoint(Point p, FillRule rule) const;

  // The rule an owner of the path fills it with (the window system's own path
  // object carries one; the drawing context's fill calls take theirs explicitly).
  FillRule windingRule() const { return m_windingRule; }
  void setWindingRule(FillRule rule) { m_windingRule = rule; }

  friend bool operator==(const GraphicsPath& a, const GraphicsPath& b);

 private:
  void append(GraphicsPathElementType type, Point p0, Point p1 = {}, Point p2 = {});
  bool prepareSegment();
  // The crossings of the fill outline with the ray from the point towards +x,
  // counted +1 upwards and -1 downwards; `parity` counts them unsigned.
  void countCrossings(Point p, int& winding, int& parity) const;

  std::vector<GraphicsPathElement> m_elements;
  Point m_current;
  Point m_subpathStart;
  bool m_hasCurrentPoint = false;
  bool m_afterClose = false;
  FillRule m_windingRule = FillRule::Winding;
};

}  // namespace vg
