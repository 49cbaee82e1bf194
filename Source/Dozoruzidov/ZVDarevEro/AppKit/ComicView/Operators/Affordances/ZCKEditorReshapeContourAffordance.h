// Node editing of a contour element's user path (panel, shape, caption, bubble): one
// editable path per subpath, written back as the element's new contour.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorReshapeAffordance.h"

namespace vg {

class Contour;

class ZCKEditorReshapeContourAffordance : public ZCKEditorReshapeAffordance {
  VG_OBJECT(ZCKEditorReshapeContourAffordance, ZCKEditorReshapeAffordance)

 public:
  Contour* contour() const;
  std::vector<Ref<MutablePath>> reshapeablePaths() const override;
  void pathsHaveReshaped() override;
};

}  // namespace vg
