// How a balloon and its parts move, turn and transform a part together with what
// hangs on it; the balloon calls its parts with updateBalloon false so that it alone
// opens the transaction and recomputes its geometry.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZVAffineTransform;

class BalloonCoordination {
 public:
  virtual ~BalloonCoordination() = default;
  virtual void moveToPointWithSubElementsUpdateBalloon(Point p, bool withSubElements, bool updateBalloon) = 0;
  virtual void rotateByDegreesWithSubElementsUpdateBalloon(double, bool, bool) {}
  virtual void applyTransformWithSubElementsUpdateBalloon(const ZVAffineTransform*, bool, bool) {}
};

}  // namespace vg
