// A segmented cell drawn over a rounded background colour (another colour when the
// control is disabled).
#pragma once
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Controls/SegmentedCell.h"

namespace vg {

class ZVSegmentedCell : public SegmentedCell {
  VG_OBJECT(ZVSegmentedCell, SegmentedCell)

 public:
  ZVSegmentedCell() = default;
  // White when unset.
  Color* backgroundColor() const { return m_backgroundColor.get(); }
  void setBackgroundColor(Color* color);
  // Grey when unset.
  Color* disabledBackgroundColor() const { return m_disabledBackgroundColor.get(); }
  void setDisabledBackgroundColor(Color* color);

  bool drawsBackground() const override { return true; }
  void drawWithFrame(const Rect& frame, View& controlView) override;

 private:
  void redisplay();
  Ref<Color> m_backgroundColor;
  Ref<Color> m_disabledBackgroundColor;
};

}  // namespace vg
