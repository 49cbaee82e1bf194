/*
 * Keeps text inside an outline by describing everything outside it as exclusion paths. Changes to
 * the shape or margin only store values and tell the layout manager that the geometry changed; the
 * paths themselves are rebuilt in layoutWillStart, which has to run before a layout pass. The top
 * band also depends on the offset held by a ZVVerticalLayoutManager, so a new offset needs a
 * rebuild too.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"

#include <algorithm>
#include <limits>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVVerticalLayoutManager.h"

namespace vg {

VG_DEFINE_CLASS(ZVShapeTextContainer)

namespace {

constexpr double ShapeFlatness = 2;

// The pair is (bottom, right), height first, and setShape swaps it back when it builds a Size.
// Without a shape the largest float stands for an unbounded side.
std::pair<double, double> farCorner(const ZVBezierPath* shape) {
  if (!shape) return {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Rect bounds = shape->bounds();
  return {bounds.maxY(), bounds.maxX()};
}

}  // namespace

Size zvContainerSize(const TextContainer& container) { return container.containerSize(); }

void setZVContainerSize(TextContainer& container, Size size) { container.setContainerSize(size); }

Point zvContainerCenter(const TextContainer& container) {
  Size size = container.containerSize();
  return {size.width * 0.5, size.height * 0.5};
}

ZVShapeTextContainer::ZVShapeTextContainer() { setLineFragmentPadding(0); }

Ref<ZVShapeTextContainer> ZVShapeTextContainer::withContainerSize(Size size) {
  Ref<ZVShapeTextContainer> container = make<ZVShapeTextContainer>();
  // The qualified call bypasses the override below, so even a size within 0.01 of the initial one
  // is stored.
  container->TextContainer::setContainerSize(size);
  return container;
}

void ZVShapeTextContainer::setMargin(float margin) {
  if (margin == m_margin) return;
  m_margin = margin;
  // Padding covers only the line ends; the margin above and below comes from topOffset and the
  // bottom band.
  setLineFragmentPadding(margin);
  if (LayoutManager* manager = layoutManager()) manager->textContainerChangedGeometry(this);
}

void ZVShapeTextContainer::setShape(const Ref<ZVBezierPath>& shape) {
  // Compares identity, not outline: an equal path in another object still goes through the full
  // update.
  if (shape.get() == m_shape.get()) return;
  auto oldCorner = farCorner(m_shape.get()), newCorner = farCorner(shape.get());
  if (oldCorner != newCorner) setZVContainerSize(*this, {newCorner.second, newCorner.first});
  if (shape) {
    // The container holds its own copy, so setting the flatness leaves the caller's path as it
    // was.
    Ref<Object> copied = shape->copy();
    m_shape = Ref<ZVBezierPath>(dynamic_cast<ZVBezierPath*>(copied.get()));
    if (m_shape) m_shape->setFlatness(ShapeFlatness);
  } else {
    m_shape = nullptr;
  }
  if (LayoutManager* manager = layoutManager()) manager->textContainerChangedGeometry(this);
}

void ZVShapeTextContainer::setContainerSize(Size size) {
  if (ZVEqualSizes(size, containerSize(), 0.01)) return;
  TextContainer::setContainerSize(size);
}

double ZVShapeTextContainer::topOffset() const {
  // With margin 10 and a shape starting at y = 20 the band is 10 + 20 - 3 = 27 high; a manager
  // offset of 40 raises it to 40. A margin below 3 without a shape would go negative, hence the
  // final clamp to 0.
  double t = m_margin - 3.0;
  if (m_shape) t = m_margin + m_shape->bounds().minY() - 3.0;
  if (auto* vertical = dynamic_cast<ZVVerticalLayoutManager*>(layoutManager())) t = std::max(t, double(vertical->yOffset()));
  return std::max(t, 0.0);
}

void ZVShapeTextContainer::layoutWillStart() {
  // Starts from a fresh copy of the external paths, so repeated calls do not pile up old bands.
  std::vector<GraphicsPath> paths = m_externalExclusionPaths;
  Size size = containerSize();
  double top = topOffset();
  if (top > 0) {
    GraphicsPath band;
    band.addRect({{0, 0}, {size.width, top}});
    paths.push_back(band);
  }
  if (m_shape) {
    Ref<ZVBezierPath> frame = ZVBezierPath::bezierPathWithRect({{-5, -5}, {size.width + 10, size.height + 10}});
    // A positive product means both outlines wind the same way. Reversing the shape then makes the
    // windings cancel inside it, so under the non-zero rule only the area between frame and shape
    // is excluded.
    Ref<ZVBezierPath> hole = double(frame->area()) * double(m_shape->area()) > 0 ? m_shape->bezierPathByReversingPath() : m_shape;
    GraphicsPath framed = frame->nativeBezierPath();
    framed.addPath(hole->nativeBezierPath());
    paths.push_back(framed);
  }
  if (m_margin > 0) {
    GraphicsPath bottom;
    bottom.addRect({{0, size.height - m_margin}, {size.width, size.height}});
    paths.push_back(bottom);
  }
  setExclusionPaths(std::move(paths));
}

bool ZVShapeTextContainer::shapeContainsPoint(Point point) const {
  if (!m_shape) return false;
  if (m_shape->isEmpty()) {
    ZVLogWarn("empty shape = %@", m_shape->description());
    return false;
  }
  return m_shape->containsPoint(point);
}

// Centre of the shape's bounds, unlike zvContainerCenter, which halves the size from the origin:
// for a shape from y = 20 to 120 this gives 70, the other 60.
Point ZVShapeTextContainer::containerCenter() const {
  if (!m_shape) return zvContainerCenter(*this);
  Rect bounds = m_shape->bounds();
  return {bounds.minX() + bounds.size.width / 2, bounds.minY() + bounds.size.height / 2};
}

}  // namespace vg
