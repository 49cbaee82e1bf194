/*
 * Gives the element drawing code its shared steps on a graphics context and on model values. Paths
 * fill and stroke into whatever context is current, so those helpers make the given one current
 * for the call. The clip, transform and layer helpers leave the context's state changed, so the
 * caller brackets them with a save and a restore.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

BlendMode blendModeForModelNumber(int32_t number) {
  // Tested before the cast, so that -1 or 28 becomes Normal rather than an invalid BlendMode.
  if (number < int32_t(BlendMode::Normal) || number > int32_t(BlendMode::PlusLighter)) return BlendMode::Normal;
  return BlendMode(number);
}

void clipToPath(GraphicsContext& gc, const ZVBezierPath* path) {
  if (!path) return;
  // Drops any path left in the context, which would otherwise join the clip.
  gc.beginPath();
  if (auto platformPath = path->quartzPath()) gc.addPath(*platformPath);
  gc.clip(path->fillRule());
}

void fillPathInContext(GraphicsContext& gc, const ZVBezierPath* path) {
  if (!path || path->isEmpty()) return;
  CurrentContextForDrawing current(gc);
  path->fill();
}

void strokePathInContext(GraphicsContext& gc, const ZVBezierPath* path) {
  if (!path || path->isEmpty()) return;
  CurrentContextForDrawing current(gc);
  path->stroke();
}

void concatTransform(GraphicsContext& gc, const ZVAffineTransform* transform) {
  if (transform) gc.concatCTM(transform->transformStruct());
}

void flipContextAroundRect(GraphicsContext& gc, const Rect& rect) {
  // Maps y to 2 * midY - y: for a rect from 10 to 30, the edges 10 and 30 change places.
  double midY = RectGetMidY(rect);
  gc.translateCTM(0, midY);
  gc.scaleCTM(1, -1);
  gc.translateCTM(0, -midY);
}

void beginTransparencyLayerInRect(GraphicsContext& gc, const Rect& rect) {
  if (!RectIsNull(rect)) gc.clipToRect(rect);
  gc.beginTransparencyLayer();
}

Ref<ZVImage> imageOfHandle(const Value& handle) {
  if (!handle) return nullptr;
  if (auto* image = handle.as<ZVImage>()) return Ref<ZVImage>(image);
  // What documents hold: a handle of the comic's image manager.
  if (auto* imageHandle = handle.as<ImageHandle>()) return imageHandle->image();
  // The property is looked up first, so valueForKey is asked only of objects that declare an
  // image.
  Object* object = handle.object();
  if (!object || !object->objectClass().property(QStringLiteral("image"))) return nullptr;
  return object->valueForKey(QStringLiteral("image")).asRef<ZVImage>();
}

// Sums the cross product of each edge, closing each subpath back to its start. The unit square
// (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2.
double signedAreaOfPath(const ZVBezierPath* path) {
  if (!path) return 0;
  double area = 0;
  Point start{}, last{};
  auto edge = [&](Point to) {
    area += last.x * to.y - to.x * last.y;
    last = to;
  };
  for (int64_t i = 0; i < path->elementCount(); ++i) {
    Point p[3];
    switch (path->elementAtIndexAssociatedPoints(i, p)) {
      case ZVMoveToBezierPathElement:
        edge(start);
        start = last = p[0];
        break;
      case ZVLineToBezierPathElement: edge(p[0]); break;
      case ZVCurveToBezierPathElement:
        edge(p[0]);
        edge(p[1]);
        edge(p[2]);
        break;
      default: edge(start); break;
    }
  }
  // Closes a last subpath left open; after a close element this edge has no length and adds 0.
  edge(start);
  return area;
}

}  // namespace vg
