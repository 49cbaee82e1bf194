// The two ends of a shape whose path is one straight line: either end is dragged while
// the other stays where it is on the page, optionally locked to 45-degree directions.
// The current angle feeds the editor's line read-out.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorReshapeAffordance.h"

namespace vg {

class Contour;

class ZCKEditorReshapeLineAffordance : public ZCKEditorReshapeAffordance {
  VG_OBJECT(ZCKEditorReshapeLineAffordance, ZCKEditorReshapeAffordance)

 public:
  Contour* contour() const;
  bool isValid() const override;
  bool drawsHandlesDuringInteraction() const override { return false; }
  double currentAngle() const override { return m_currentAngle; }
  bool hitTest(Point elementPoint) override;
  std::vector<Ref<MutablePath>> reshapeablePaths() const override;
  void pathsHaveReshaped() override;
  void continueDragOfNode(Point pagePoint) override;
  virtual bool shouldLockAngleTo45() const { return false; }

 protected:
  bool m_dragStarted = false;
  double m_currentAngle = 0;
};

}  // namespace vg
