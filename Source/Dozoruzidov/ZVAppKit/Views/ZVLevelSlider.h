// A horizontal slider with three knobs for the black, grey and white points of a
// levels adjustment, each 0 to 1; the black point never passes the white one. The
// bindings "blackValue", "grayValue" and "whiteValue" take what the user drags.
#pragma once
#include "Dozoruzidov/ZVAppKit/Views/ZVLevelSliderCell.h"
#include "Platform/UI/Controls/DrawnControl.h"

namespace vg {

class ZVLevelSlider : public DrawnControl {
  VG_OBJECT(ZVLevelSlider, DrawnControl)

 public:
  enum Knob { KnobNone = 0, KnobWhite = 1, KnobBlack = 2, KnobGray = 3 };

  ZVLevelSlider() = default;
  static const Class& cellClass() { return ZVLevelSliderCell::staticClass(); }
  ZVLevelSliderCell* cell() const;
  static Ref<ZVLevelSlider> create(const Rect& frame);
  void initWithFrame(const Rect& frame) override;

  double blackValue() const { return m_blackValue; }
  void setBlackValue(double value);
  double grayValue() const { return m_grayValue; }
  void setGrayValue(double value);
  double whiteValue() const { return m_whiteValue; }
  void setWhiteValue(double value);
  // White 1, black 0, grey 0.5.
  void setDefaultValues();

  Rect knobRectForValue(double value) const { return cell()->knobRectForValue(value); }
  int knobAtLocation(Point point) const { return cell()->knobAtLocation(point); }
  int trackedKnob() const { return cell()->trackedKnob(); }

  // A press on a knob drags it until the release (the cell tracks it); a press beside
  // the knobs does nothing.
  void mouseDown(Event& event) override;
  AccessibilityRole accessibilityRole() const override { return AccessibilityRole::Slider; }
  // The three knobs.
  std::vector<AccessibilityElement> accessibilityChildren() const override;
  void drawRect(const Rect& dirtyRect) override;
  Value valueForKey(const QString& key) const override;
  // A nil value leaves the knob where it is.
  void setValueForKey(const Value& value, const QString& key) override;

 protected:
  QStringList userBindings() const override;

 private:
  friend class ZVLevelSliderCell;
  // A knob the user moved: the bound model, and the target while dragging when the
  // slider is continuous.
  void knobMovedByUser() { userActed(isContinuous()); }
  void setLevel(double& field, double value, const char* key);

  double m_blackValue = 0, m_grayValue = 0.5, m_whiteValue = 1;
  mutable Ref<ZVLevelSliderCell> m_cell;
};

}  // namespace vg
