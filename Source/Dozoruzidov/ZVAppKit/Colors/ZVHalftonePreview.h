// A gradient well that shows its gradient as a halftone: dots of the halftone colour,
// sized by the gradient's darkness, over the background gradient. Bindable: "gradient",
// "halftoneColor", "halftoneBackground", "dotSize" and "isEnabled"; a missing value
// leaves the shown one.
#pragma once
#include <mutex>

#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientWell.h"

namespace vg {

class ZVHalftonePreview : public ZVGradientWell {
  VG_OBJECT(ZVHalftonePreview, ZVGradientWell)

 public:
  ZVHalftonePreview() = default;
  ~ZVHalftonePreview() override;
  static Ref<ZVHalftonePreview> create(const Rect& frame);

  Ref<ZVGradient> halftoneBackground() const;
  void setHalftoneBackground(const Ref<ZVGradient>& gradient);
  Ref<ZVGradient> halftoneColor() const;
  void setHalftoneColor(const Ref<ZVGradient>& gradient);
  double dotSize() const { return m_dotSize; }
  void setDotSize(double size);
  void setNilValueForKey(const QString& key) override;

  void drawRect(const Rect& dirtyRect) override;
  // Opens the gradient panel on the well (no presets popover).
  void mouseDown(Event& event) override;

  static void describe(ClassBuilder<ZVHalftonePreview>& b);

 private:
  mutable std::mutex m_lock;
  Ref<ZVGradient> m_halftoneBackground;
  Ref<ZVGradient> m_halftoneColor;
  double m_dotSize = 0;
};

}  // namespace vg
