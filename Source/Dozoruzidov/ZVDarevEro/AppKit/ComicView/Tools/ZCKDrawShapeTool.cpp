/*
 * Collects clicks into a path in page coordinates and turns the finished path into a shape. The
 * drawing state decides what a click means: the first stores a point, the second makes the path
 * from two points, and later ones add a node or close it. drag bends the node of the latest click,
 * and shapeCompleted hands the shape to the delegate and lets go of the path.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKDrawShapeTool.h"

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

VG_DEFINE_CLASS(ZCKDrawShapeTool)

ZCKDrawShapeTool::ZCKDrawShapeTool() = default;
// Defined here, where MutablePath's header is included; the tool's own header just declares that
// class.
ZCKDrawShapeTool::~ZCKDrawShapeTool() = default;

// The argument is not used: the square is centred on the first point, so (100, 40) gives 95 to 105
// across and 35 to 45 down.
Rect ZCKDrawShapeTool::hitRectForPoint(Point) const {
  return {{m_firstPoint.x - 5, m_firstPoint.y - 5}, {10, 10}};
}

bool ZCKDrawShapeTool::hit(Point p) {
  ZCKToolDelegate* d = toolDelegate();
  if (!d) return false;
  const Point q = d->convertPointToPage(p, d->editingPageForTool(this));
  switch (m_drawingState) {
    case 0:
      m_firstPoint = q;
      m_drawingState = 1;
      break;
    // The closing square is not tested here, so a second click near the first still makes a second
    // node.
    case 1:
      m_path = make<MutablePath>();
      m_path->initWithStartPointEndPoint(m_firstPoint, q);
      m_drawingState = 2;
      break;
    case 2:
      if (RectContainsPoint(hitRectForPoint(q), q)) {
        m_path->setClosed(true);
        shapeCompleted();
        // Returns without touching the path again: shapeCompleted may have dropped it, and an
        // override may have switched the tool away.
        return false;
      }
      m_path->addNode(MutablePathNode::nodeWithPoint(q).get());
      break;
    default:
      return false;
  }
  setNeedsDisplay();
  return true;
}

bool ZCKDrawShapeTool::drag(Point p) {
  setNeedsDisplay();
  ZCKToolDelegate* d = toolDelegate();
  // A drag after the first click finds no path and bends nothing.
  if (!d || !m_path || m_path->nodes().empty()) return true;
  const Point q = d->convertPointToPage(p, d->editingPageForTool(this));
  auto* node = dynamic_cast<MutablePathNode*>(m_path->nodes().back().get());
  if (!node) return true;
  // A corner node is turned into a curve node before its control points are moved.
  if (node->type() == PathNodeCorner) node->changeType(PathNodeFullCurve);
  node->changeColinear(keepControlPointsColinear());
  node->changeControlPoint2KeepingControlPoint1Symmetric(q, true);
  setNeedsDisplay();
  return true;
}

void ZCKDrawShapeTool::drawRect(const Rect&) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc || !ZVPointIsValid(m_firstPoint) || !m_path) return;
  Ref<ZVBezierPath> bezier = m_path->bezierPath();
  if (!bezier) return;
  gc->saveGState();
  gc->setFillColor({0, 1, 0, 0.25});
  bezier->fill();
  gc->setStrokeColor({0, 0, 0, 1});
  gc->setLineWidth(1);
  bezier->stroke();
  gc->restoreGState();
}

void ZCKDrawShapeTool::shapeCompleted() {
  ZCKToolDelegate* d = toolDelegate();
  if (!m_path || !d) return;
  Page* page = d->editingPageForTool(this);
  auto* comic = page ? dynamic_cast<Comic*>(page->comic()) : nullptr;
  if (!comic) return;
  const Rect b = m_path->bounds();
  StyleDef* style = comic->stylesheet() ? comic->stylesheet()->styleWithNameType(StyleNameDefault, Shape::classStyleType(Shape::staticClass())) : nullptr;
  Ref<Shape> shape = Shape::createWithSizeStyleType(b.size, style, Shape::User);
  shape->setPage(page);
  Ref<ZVBezierPath> bezier = m_path->bezierPath();
  shape->setPath(bezier.get());
  // An open line is not filled.
  if (!m_path->closed()) shape->setBoolValueForKey(false, StyleFillEnabled);
  shape->updateGeometry();
  // Puts the shape back where it was drawn: bounds at (100, 50) sized 40 by 20 centre it on (120,
  // 60).
  shape->moveToPoint(ZVCenterOfRect(b));
  d->toolDidCreateElement(this, shape.get());
  m_path = nullptr;
}

}  // namespace vg
