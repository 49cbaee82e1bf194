// Draws a texture over another with one of 42 blend modes, chosen when the program is
// compiled by a define; modes 0, 17 and 23 use fixed-function blending instead.
#pragma once
#include <array>

#include "Dozoruzidov/ZVImageFilterKit/Effects/ZVBaseEffect.h"

namespace vg {

// The standard 8 x 8 ordered-dither matrix, row by row.
extern const std::array<int, 64> ZVBayerOrdered8x8Pattern;

class ZVBlendEffect : public ZVBaseEffect, public ZVBaseEffectR8 {
  VG_OBJECT(ZVBlendEffect, ZVBaseEffect)

 public:
  static constexpr int64_t ModeCount = 42;
  ZVBlendEffect();
  ~ZVBlendEffect() override;
  // The "ZVBlendMode" sources; none when they are missing.
  static Ref<ZVBlendEffect> blendEffect();
  // The define of a mode ("#define ModeMultiply\n"); none for modes outside 0 to 41.
  static QString defineForMode(int64_t mode);

  int64_t blendMode() const { return m_blendMode; }
  void setBlendMode(int64_t mode) { m_blendMode = mode; }
  int64_t currentBlendMode() const { return m_currentBlendMode; }
  void setSrcIsR8(bool value) { m_srcIsR8 = value; }
  void setDstIsR8(bool value) { m_dstIsR8 = value; }
  bool srcIsR8() const override { return m_srcIsR8; }
  bool dstIsR8() const override { return m_dstIsR8; }
  bool currentSrcIsR8() const override { return m_currentSrcIsR8; }
  bool currentDstIsR8() const override { return m_currentDstIsR8; }
  void setCurrentSrcIsR8(bool value) override { m_currentSrcIsR8 = value; }
  void setCurrentDstIsR8(bool value) override { m_currentDstIsR8 = value; }
  bool formatChangeNeedsRecompile() const override { return true; }
  bool useOpenGLBlending() const;

  void appendDefinesTo(QString& defines) const override;
  void bindUniforms() override;
  void updateUniformsValues() override;
  void setupBlending() override;
  void prepareToDraw() override;

 protected:
  void loadDitherPattern();

 private:
  int64_t m_currentBlendMode = 0;
  bool m_currentDstIsR8 = false;
  bool m_currentSrcIsR8 = false;
  bool m_dstIsR8 = false;
  bool m_srcIsR8 = false;
  int64_t m_blendMode = 0;
};

class ZVHalftoneEffect : public ZVBlendEffect {
  VG_OBJECT(ZVHalftoneEffect, ZVBlendEffect)

 public:
  ZVHalftoneEffect() = default;
  // The "ZVHalftoneMode" sources; none when they are missing.
  static Ref<ZVHalftoneEffect> halftoneEffect();

  bool halftoningEnabled = false;
  bool hard = false;
  int64_t halftoneType = 0;
  double halftoneSize = 0;
  double halftoneAngle1 = 0;
  double halftoneAngle2 = 0;
  int64_t noiseType = 0;
  double noiseScale = 0;
  double noiseStrength = 0;
  Point halftoneCenter{0, 0};

  void bindUniforms() override;
  void updateUniformsValues() override;
};

}  // namespace vg
