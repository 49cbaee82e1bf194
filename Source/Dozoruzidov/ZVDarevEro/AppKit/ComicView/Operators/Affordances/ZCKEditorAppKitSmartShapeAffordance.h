// The smart handle on the canvas: a white circle with the crosshair cursor; for a lone
// star or polygon, a small floating palette under the shape whose slider sets the
// number of points.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorSmartShapeAffordance.h"

namespace vg {

class View;
class ZVFloatingWindow;

class ZCKEditorAppKitSmartShapeAffordance : public ZCKEditorSmartShapeAffordance {
  VG_OBJECT(ZCKEditorAppKitSmartShapeAffordance, ZCKEditorSmartShapeAffordance)

 public:
  ~ZCKEditorAppKitSmartShapeAffordance() override;
  void initWithOperator(ZCKOperator* op) override;
  void willBeRemoved() override;
  void draw() override;
  void resetCursorRects() override;
  void endDrag(Point pagePoint) override;

  // The shape while its palette shows, else none.
  Shape* selectedShape() const;
  ZVFloatingWindow* palette() const { return m_palette.get(); }
  void displayPaletteIfNeeded();
  void hidePaletteIfVisible();

 private:
  void displayPaletteNamed(const QString& name);
  Ref<ZVFloatingWindow> m_palette;
  Ref<View> m_smartView;
};

}  // namespace vg
