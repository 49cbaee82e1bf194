// The smart handle on the canvas: a white circle with the crosshair cursor.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorSmartShapeAffordance.h"

namespace vg {

class ZCKEditorAppKitSmartShapeAffordance : public ZCKEditorSmartShapeAffordance {
  VG_OBJECT(ZCKEditorAppKitSmartShapeAffordance, ZCKEditorSmartShapeAffordance)

 public:
  void draw() override;
  void resetCursorRects() override;
};

}  // namespace vg
