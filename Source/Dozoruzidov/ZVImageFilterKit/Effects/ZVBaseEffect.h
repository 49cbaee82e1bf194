// A shader effect with up to three 2D textures (source, destination, extra) and
// premultiplied source-over blending.
#pragma once
#include "Dozoruzidov/ZVImageFilterKit/Effects/ZVShaderEffect.h"

namespace vg {

// One texture slot; used when enabled with a texture name other than 0.
struct ZVEffectTexture {
  bool enabled = true;
  uint32_t name = 0;
  bool isUsed() const { return enabled && name != 0; }
};

// Effects that can read or write single-channel 8-bit textures.
class ZVBaseEffectR8 {
 public:
  virtual ~ZVBaseEffectR8() = default;
  virtual bool srcIsR8() const = 0;
  virtual bool dstIsR8() const = 0;
  virtual bool currentSrcIsR8() const = 0;
  virtual bool currentDstIsR8() const = 0;
  virtual void setCurrentSrcIsR8(bool value) = 0;
  virtual void setCurrentDstIsR8(bool value) = 0;
  // Whether a change of the flags recompiles with defines (else they travel as uniforms).
  virtual bool formatChangeNeedsRecompile() const = 0;
};

class ZVBaseEffect : public ZVShaderEffect {
  VG_OBJECT(ZVBaseEffect, ZVShaderEffect)

 public:
  ZVBaseEffect() = default;
  // The "ZVBaseShader" sources; none when they are missing.
  static Ref<ZVBaseEffect> baseEffect();
  // Initialises from the shader resources of that name; false (logged) when missing.
  bool initWithShaderResource(const QString& name, const char* missingMessage);

  ZVEffectTexture& texture2d0() { return m_textures[0]; }
  ZVEffectTexture& texture2d1() { return m_textures[1]; }
  ZVEffectTexture& texture2d2() { return m_textures[2]; }
  ZVEffectTexture& sourceTexture() { return m_textures[0]; }
  ZVEffectTexture& destinationTexture() { return m_textures[1]; }
  int countOfTexturesUsed() const { return 3; }
  bool usesTextureCoord0() const { return m_textures[0].isUsed(); }
  bool usesTextureCoord1() const { return m_textures[1].isUsed(); }
  bool usesTextureCoord2() const { return m_textures[2].isUsed(); }
  bool supportsSTPQ() const override { return true; }

  void appendDefinesTo(QString& defines) const override;
  void bindUniforms() override;
  void updateUniformsValues() override;
  void setupBlending() override;
  void prepareToDraw() override;

 private:
  ZVEffectTexture m_textures[3];
  bool m_usedTexture1 = false;
  bool m_usedTexture2 = false;
};

}  // namespace vg
