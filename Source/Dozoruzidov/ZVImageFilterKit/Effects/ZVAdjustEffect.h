// A colour-adjustment effect: exposure, contrast, saturation, brightness, hue, a tint,
// and background and foreground colour keys. Its R8 flags travel as uniforms.
#pragma once
#include "Dozoruzidov/ZVImageFilterKit/Effects/ZVBaseEffect.h"

namespace vg {

class Color;

// ZVBaseEffect finds the R8 side by dynamic_cast, so no registration is needed beyond the second
// base class.
class ZVAdjustEffect : public ZVBaseEffect, public ZVBaseEffectR8 {
  VG_OBJECT(ZVAdjustEffect, ZVBaseEffect)

 public:
  ZVAdjustEffect();
  ~ZVAdjustEffect() override;
  // The "ZVAdjustShader" sources, reset; none when they are missing.
  static Ref<ZVAdjustEffect> adjustEffect();
  void reset();
  bool hasDefaultValues() const;

  // These values are repeated in the member initialisers below and have to change together with
  // them; reset() and hasDefaultValues() read only the functions.
  static double defaultExposure() { return 0; }
  static double defaultContrast() { return 1; }
  static double defaultSaturation() { return 1; }
  static double defaultBrightness() { return 0; }
  static double defaultHueChange() { return 0; }
  static double defaultColorAmount() { return 0; }
  static double defaultBackgroundColorThreshold() { return 0; }
  static double defaultForegroundColorThreshold() { return 0; }
  static bool defaultRemoveBackground() { return true; }
  static bool defaultExtractForeground() { return true; }

  double exposure = 0, contrast = 1, saturation = 1, brightness = 0, hueChange = 0, colorAmount = 0;
  // Any of these may be null; updateUniformsValues() then uploads the default strength for that
  // colour.
  Ref<Color> color, backgroundColor, foregroundColor;
  double backgroundColorThreshold = 0, foregroundColorThreshold = 0;
  bool removeBackground = true, extractForeground = true, preview = false;
  bool srcIsR8Flag = false, dstIsR8Flag = false;

  bool srcIsR8() const override { return srcIsR8Flag; }
  bool dstIsR8() const override { return dstIsR8Flag; }
  bool currentSrcIsR8() const override { return m_currentSrcIsR8; }
  bool currentDstIsR8() const override { return m_currentDstIsR8; }
  void setCurrentSrcIsR8(bool value) override { m_currentSrcIsR8 = value; }
  void setCurrentDstIsR8(bool value) override { m_currentDstIsR8 = value; }
  // False stops ZVBaseEffect from adding the R8 defines and from recompiling when a flag changes.
  // The shader learns the formats from u_srcIsR8 and u_dstIsR8 instead.
  bool formatChangeNeedsRecompile() const override { return false; }

  void updateColorUniformWithColor(const QString& uniform, const Color* color);
  void bindUniforms() override;
  void updateUniformsValues() override;

 private:
  // ZVBaseEffect::prepareToDraw() updates this pair only for effects that recompile on a format
  // change, so here it moves only through the setters.
  bool m_currentSrcIsR8 = false;
  bool m_currentDstIsR8 = false;
};

}  // namespace vg
