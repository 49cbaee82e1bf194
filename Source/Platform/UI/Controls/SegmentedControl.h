// Segmented controls: segments with a label or image, a tag, a menu of their own and
// a width; one segment selected, any number, or none kept (momentary). The value is the
// selected segment (-1 for none).
#pragma once
#include <vector>

#include "Platform/UI/Controls/CellSlot.h"
#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/Controls/SegmentedCell.h"

namespace vg {

class Menu;
class RasterImage;


enum class SegmentSwitchTracking { SelectOne, SelectAny, Momentary };

class SegmentedControl : public Control {
  VG_OBJECT(SegmentedControl, Control)

 public:
  SegmentedControl() = default;
  ~SegmentedControl() override;
  static Ref<SegmentedControl> create(const Rect& frame, const QStringList& labels,
                                      SegmentSwitchTracking tracking = SegmentSwitchTracking::SelectOne);

  // The cell that draws under the segments.
  SegmentedCell* cell() const;
  void setCell(SegmentedCell* cell);
  // A segment's frame in the control's top-down coordinates (empty when not shown).
  Rect frameForSegment(int segment) const;

  int segmentCount() const { return int(m_segments.size()); }
  void setSegmentCount(int count);
  SegmentSwitchTracking trackingMode() const { return m_tracking; }
  void setTrackingMode(SegmentSwitchTracking mode);

  QString labelForSegment(int segment) const;
  void setLabel(const QString& label, int segment);
  RasterImage* imageForSegment(int segment) const;
  void setImage(RasterImage* image, int segment);
  Menu* menuForSegment(int segment) const;
  void setMenu(Menu* menu, int segment);
  int64_t tagForSegment(int segment) const;
  void setTag(int64_t tag, int segment);
  bool isEnabledForSegment(int segment) const;
  void setEnabled(bool enabled, int segment);
  void setEnabled(bool enabled) override { Control::setEnabled(enabled); }
  QString toolTipForSegment(int segment) const;
  void setToolTip(const QString& toolTip, int segment);
  double widthForSegment(int segment) const;
  void setWidth(double width, int segment);
  // Widens the control where its segments' labels need more room than its frame.
  void sizeToFit();

  bool isSelectedForSegment(int segment) const;
  void setSelected(bool selected, int segment);
  // The last segment selected (-1 for none).
  int selectedSegment() const;
  void setSelectedSegment(int segment);
  bool selectSegmentWithTag(int64_t tag);
  int64_t selectedTag() const;

  Value objectValue() const override { return Value(selectedSegment()); }
  void setObjectValue(const Value& value) override { setSelectedSegment(value.toInt()); }
  // A bound tag of nothing (no value) selects no segment.
  void setNilValueForKey(const QString& key) override;

  static void describe(ClassBuilder<SegmentedControl>& b);

  // What a click on a segment does.
  void userClickedSegment(int segment);

 protected:
  QStringList userBindings() const override { return {ValueBinding, SelectedIndexBinding, SelectedTagBinding}; }
  QWidget* makeControlWidget() override;
  void updateWidget() override;

 private:
  void setSelectedTagValue(int64_t tag) { selectSegmentWithTag(tag); }
  struct Segment {
    QString label;
    Ref<RasterImage> image;
    Ref<Menu> menu;
    int64_t tag = 0;
    bool enabled = true;
    bool selected = false;
    QString toolTip;
    double width = 0;
  };
  bool valid(int segment) const { return segment >= 0 && segment < segmentCount(); }
  void rebuildButtons();

  std::vector<Segment> m_segments;
  CellSlot<SegmentedCell, SegmentedControl> m_cell;
  SegmentSwitchTracking m_tracking = SegmentSwitchTracking::SelectOne;
  int m_selected = -1;
};

}  // namespace vg
