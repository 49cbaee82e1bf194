// The smart-shape table: a shape type number and parameters read by key from any
// object select one of the shape constructors.
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

namespace {

// A null object yields a default Value, so the caller needs no check of its own.
Value parameter(const Object* object, const char* key) {
  return object ? object->valueForKey(QString::fromLatin1(key)) : Value();
}

}  // namespace

Ref<ZVBezierPath> ZVBezierPath::bezierPathWithSmartShapeRectForObjectWithType(const Rect& rect, const Object* object,
                                                                             int32_t type) {
  // All parameters are read before the type is looked at, so the object is asked for keys its
  // shape does not use.
  float x = parameter(object, "shape_insetX").toFloat();
  float y = parameter(object, "shape_insetY").toFloat();
  float handleX = parameter(object, "shape_handleX").toFloat();
  float handleY = parameter(object, "shape_handleY").toFloat();
  int count = parameter(object, "shape_pointCount").toInt();
  float offset = parameter(object, "shape_pointOffset").toFloat();
  Point handle{double(handleX), double(handleY)};

  // The cast turns a negative type into a large number, -1 into 4294967295, which ends in the
  // default case. The case numbers are the contract with callers, so renumbering would change
  // which shape an existing type selects.
  switch (uint32_t(type)) {
    case 0: return bezierPathWithRect(rect);
    case 1: return bezierPathWithOvalInRect(rect);
    case 2: return bezierPathWithDiamondInRect(rect);
    case 3: return bezierPathWithTriangleInRect(rect);
    case 4: return bezierPathWithPolygonInRectCount(rect, count);
    case 5: return bezierPathWithRightTriangleInRect(rect);
    case 6: return bezierPathWithArcInRect(rect);
    case 7: return bezierPathWithSemiOvalInRect(rect);
    // x has several meanings from here on: a bulge for type 8, a side inset for 9 and 19, a corner
    // size for 10 to 13 and a slant for 14.
    case 8: return bezierPathWithBulgingRectBulge(rect, x);
    case 9: return bezierPathWithTrapezoidInRectInset(rect, x);
    case 10: return bezierPathWithRoundedRectXRadiusYRadius(rect, x, x);
    case 11: return bezierPathWithInsetRoundedRectRadius(rect, x);
    case 12: return bezierPathWithBeveledRectRadius(rect, x);
    case 13: return bezierPathWithInsetSquareRectRadius(rect, x);
    case 14: return bezierPathWithSkewedRectRadius(rect, x);
    case 15: return bezierPathWithStarInRectOffsetCount(rect, offset, count);
    case 16: return bezierPathWithCogInRectOffsetCount(rect, offset, count);
    case 17: return bezierPathWithArrowInRectInset(rect, handle);
    case 18: return bezierPathWithDoubleArrowInRectInset(rect, handle);
    case 19: return bezierPathWithArrowheadInRectInset(rect, x);
    // Types 20 to 23 reseed the shared ZVRandom generator as a side effect of building their
    // outline.
    case 20: return bezierPathWithCloudInRectCount(rect, count);
    case 21: return bezierPathWithExclaimInRectOffsetCount(rect, offset, count);
    case 22: return bezierPathWithExclaim2InRectOffsetCount(rect, offset, count);
    // The point count serves as the roughness here; 0 leaves a single starting point and a
    // negative value an empty path.
    case 23: return bezierPathWithRoughOvalInRectRoughness(rect, count);
    case 24: return bezierPathWithSpaceOvalInRect(rect);
    case 25: return bezierPathWithHeartInRectInset(rect, y);
    default:
      // The signed value is logged, and the plain rect gives the caller a usable path even for an
      // unknown type.
      ZVLogError("unknown smart shape type: %d", type);
      return bezierPathWithRect(rect);
  }
}

}  // namespace vg
