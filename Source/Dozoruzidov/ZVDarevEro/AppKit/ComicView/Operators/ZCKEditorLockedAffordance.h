// The lock badge of a locked element: a padlock at the element's top right corner that
// takes no presses.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class ZCKEditorLockedAffordance : public ZCKOperatorAffordance {
  VG_OBJECT(ZCKEditorLockedAffordance, ZCKOperatorAffordance)

 public:
  void initWithOperator(ZCKOperator* op) override;
  // Drawn unrotated at the corner of the element as it shows.
  bool isAlignedWithEditingAngle() const override { return false; }
  // 16 screen points.
  Rect badgeRect() const;
  Rect extent() const override { return badgeRect(); }
  void draw() override;
};

}  // namespace vg
