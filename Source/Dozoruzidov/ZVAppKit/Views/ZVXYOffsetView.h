// A two-axis pad on which the user drags an offset (x and y within their ranges);
// ZVBoxOffsetView draws the offset as a box extruded from its resting place. The
// bindings "xOffsetValue" and "yOffsetValue" take what the user drags.
#pragma once
#include "Platform/Graphics/GraphicsTypes.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Controls/DrawnControl.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"

namespace vg {

class ZVGradient;

class ZVXYOffsetView : public DrawnControl, public AwakeFromNib {
  VG_OBJECT(ZVXYOffsetView, DrawnControl)

 public:
  ZVXYOffsetView() = default;
  static Ref<ZVXYOffsetView> create(const Rect& frame);

  float xOffsetValue() const { return m_xOffsetValue; }
  void setXOffsetValue(float value);
  float yOffsetValue() const { return m_yOffsetValue; }
  void setYOffsetValue(float value);
  float xOffsetMinimumValue() const { return m_xOffsetMinimumValue; }
  void setXOffsetMinimumValue(float value);
  float yOffsetMinimumValue() const { return m_yOffsetMinimumValue; }
  void setYOffsetMinimumValue(float value);
  float xOffsetMaximumValue() const { return m_xOffsetMaximumValue; }
  void setXOffsetMaximumValue(float value);
  float yOffsetMaximumValue() const { return m_yOffsetMaximumValue; }
  void setYOffsetMaximumValue(float value);
  void setIsEnabled(bool enabled) { setEnabled(enabled); }
  void setEnabled(bool enabled) override;

  // Ranges of -20 to 20 on both axes.
  void awakeFromNib() override;
  bool acceptsFirstMouse(Event*) const override { return true; }
  // While enabled: the press and each drag until the release set the offset.
  void mouseDown(Event& event) override;
  void drawRect(const Rect& dirtyRect) override;
  // Nil values are ignored; the exposed keys redraw.
  void setValueForKey(const Value& value, const QString& key) override;
  Value valueForKey(const QString& key) const override;

  // Where a value (and the zero offset) is drawn in the bounds.
  Point pointForOffset(float x, float y) const;
  Point zeroPoint() const { return pointForOffset(0, 0); }

 protected:
  QStringList userBindings() const override { return {QStringLiteral("xOffsetValue"), QStringLiteral("yOffsetValue")}; }
  void processEvent(const Event& event);
  // The rounded pad, filled with its colour and the shade, and its black frame.
  Rect bezelRect() const { return RectInset(bounds(), 0.5, 0.5); }
  void fillBezel();
  void strokeBezel();

 public:
  // The pad's colour: the enclosing view's colour, else light grey.
  RGBAColor color() const;

 public:
  // The shade over the pad: black at 0.2 at the bottom to clear white at the top.
  static const ZVGradient& bezelGradient();

 private:
  void setFloat(float& field, float value, const char* key);

  float m_xOffsetValue = 0, m_yOffsetValue = 0;
  float m_xOffsetMinimumValue = -20, m_yOffsetMinimumValue = -20;
  float m_xOffsetMaximumValue = 20, m_yOffsetMaximumValue = 20;
};

class ZVBoxOffsetView : public ZVXYOffsetView {
  VG_OBJECT(ZVBoxOffsetView, ZVXYOffsetView)

 public:
  static Ref<ZVBoxOffsetView> create(const Rect& frame);
  void drawRect(const Rect& dirtyRect) override;
};

}  // namespace vg
