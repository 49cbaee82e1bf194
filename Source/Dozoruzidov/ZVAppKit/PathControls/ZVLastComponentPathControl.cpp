/*
 * Gives a path control a cell that collapses a non-empty URL to a single component; the control
 * supplies that cell by overriding makeCell().
 */
#include "Dozoruzidov/ZVAppKit/PathControls/ZVLastComponentPathControl.h"

#include <QUrl>

#include "Platform/UI/Images/FileIcons.h"

namespace vg {

VG_DEFINE_CLASS(ZVLastComponentPathCell)
VG_DEFINE_CLASS(ZVLastComponentPathControl)

void ZVLastComponentPathCell::setURL(const QString& url) {
  PathCell::setURL(url);
  // An empty URL leaves the cells as the base setter made them.
  if (this->url().isEmpty()) return;
  const QUrl parsed(this->url());
  const QString path = parsed.path();
  // Skipping empty sections lets a folder's trailing slash pass: "/a/b/" gives "b", while "/"
  // gives an empty title.
  const QString last = path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
  // Only a local file has an icon: a remote URL's path names nothing here.
  Ref<RasterImage> icon = parsed.isLocalFile() ? iconForFile(parsed.toLocalFile()) : nullptr;
  setPathComponentCells({PathComponentCell::create(last, this->url(), icon.get())});
}

Ref<ZVLastComponentPathControl> ZVLastComponentPathControl::create(const Rect& frame) {
  auto control = make<ZVLastComponentPathControl>();
  control->initWithFrame(frame);
  return control;
}

Ref<PathCell> ZVLastComponentPathControl::makeCell() const { return make<ZVLastComponentPathCell>(); }

unsigned ZVLastComponentPathControl::draggingSourceOperationMask(DraggingContext) const { return DragOperationCopy; }

}  // namespace vg
