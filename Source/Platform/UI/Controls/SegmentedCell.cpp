/*
 * Supplies the plain segmented cell's defaults: enabled as its control is, or when it has none,
 * and drawing nothing.
 */
#include "Platform/UI/Controls/SegmentedCell.h"

#include "Platform/UI/Controls/SegmentedControl.h"

namespace vg {

VG_DEFINE_CLASS(SegmentedCell)

bool SegmentedCell::isEnabled() const {
  SegmentedControl* control = controlView();
  return !control || control->isEnabled();
}

void SegmentedCell::drawWithFrame(const Rect&, View&) {}
void SegmentedCell::drawSegment(int, const Rect&, View&) {}

}  // namespace vg
