/*
 * Turns a contour element's bezier path into mutable node paths for editing and joins the edited
 * paths back into one. An element that isn't a contour, or has no path, offers nothing to edit.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorReshapeContourAffordance.h"

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Contour.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorReshapeContourAffordance)

Contour* ZCKEditorReshapeContourAffordance::contour() const { return dynamic_cast<Contour*>(element()); }

std::vector<Ref<MutablePath>> ZCKEditorReshapeContourAffordance::reshapeablePaths() const {
  Contour* c = contour();
  if (!c || !c->path()) return {};
  std::vector<Ref<MutablePath>> out;
  for (const auto& p : Path::pathsFromBezierPath(c->path())) out.push_back(p->mutableCopyPath());
  return out;
}

void ZCKEditorReshapeContourAffordance::pathsHaveReshaped() {
  Contour* c = contour();
  const std::vector<Ref<MutablePath>> paths = reshapedPaths();
  // With no working paths there is nothing to join, and going on would replace the contour with an
  // empty path.
  if (!c || paths.empty()) return;
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  for (const auto& p : paths) path->appendBezierPath(p->bezierPath().get());
  c->replacePath(path.get());
}

}  // namespace vg
