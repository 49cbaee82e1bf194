// Node editing of a lettering's envelope in shape mode: the six-node path into which
// the glyphs are deformed. Only the middle nodes (1 top, 4 bottom) have control points;
// moving one marks it as placed by the user, so the lettering stops centring it.
// Nodes are neither added nor deleted.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorReshapeAffordance.h"

namespace vg {

class Lettering;

class ZCKEditorReshapeLetteringAffordance : public ZCKEditorReshapeAffordance {
  VG_OBJECT(ZCKEditorReshapeLetteringAffordance, ZCKEditorReshapeAffordance)

 public:
  Lettering* lettering() const;
  bool isValid() const override;
  std::vector<Ref<MutablePath>> reshapeablePaths() const override;
  void pathsHaveReshaped() override;
  bool canEditHandlesOfNodeAtIndexPath(const ZCKNodeIndexPath& indexPath) const override;
  void nodeAtIndexPathDidChange(const ZCKNodeIndexPath& indexPath, int64_t change) override;
  bool keepControlPointsSymmetric() const override { return false; }
  void deleteNodes(Object* sender) override;
  bool deleteSelection() override { return false; }
};

}  // namespace vg
