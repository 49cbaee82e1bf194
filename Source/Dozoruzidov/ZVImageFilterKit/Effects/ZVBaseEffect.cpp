/*
 * Prepares a shader effect with up to three textures. The shader text depends on which textures
 * are used and, for some effects, on R8 formats, so prepareToDraw() compares these with the last
 * state and asks for a recompile when they differ. Defines, uniform locations and uniform values
 * then follow the same texture slots.
 */
#include "Dozoruzidov/ZVImageFilterKit/Effects/ZVBaseEffect.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

VG_DEFINE_CLASS(ZVBaseEffect)

Ref<ZVBaseEffect> ZVBaseEffect::baseEffect() {
  Ref<ZVBaseEffect> effect = make<ZVBaseEffect>();
  return effect->initWithShaderResource(QStringLiteral("ZVBaseShader"), "%@ : Can't find ZVBaseShader source code")
             ? effect
             : nullptr;
}

bool ZVBaseEffect::initWithShaderResource(const QString& name, const char* missingMessage) {
  const QString vertex = pathForShaderResource(name, QStringLiteral("vert"));
  const QString pixel = pathForShaderResource(name, QStringLiteral("frag"));
  // Both shader files are needed; if either path is empty, the message is logged and nothing is
  // loaded.
  if (vertex.isEmpty() || pixel.isEmpty()) {
    ZVLOG(ZVLogLevelError, missingMessage, this);
    return false;
  }
  return initWithVertexShaderPathPixelShaderPath(vertex, pixel) != nullptr;
}

void ZVBaseEffect::appendDefinesTo(QString& defines) const {
  ZVShaderEffect::appendDefinesTo(defines);
  if (m_textures[1].isUsed()) defines += QStringLiteral("#define TEXCOORD1\n");
  if (m_textures[2].isUsed()) defines += QStringLiteral("#define TEXCOORD2\n");
  // The cast is null for effects without R8 support. Those that pass the formats as uniforms
  // answer false and get no defines.
  if (auto* r8 = dynamic_cast<const ZVBaseEffectR8*>(this); r8 && r8->formatChangeNeedsRecompile()) {
    if (r8->srcIsR8()) defines += QStringLiteral("#define SRC_IS_R8\n");
    if (r8->dstIsR8()) defines += QStringLiteral("#define DST_IS_R8\n");
  }
}

void ZVBaseEffect::bindUniforms() {
  updateLocationForUniform(QStringLiteral("u_sampler0"));
  updateLocationForUniform(QStringLiteral("u_texture0disabled"));
  // Looked up only for a used texture, matching the defines that the shader was built with.
  if (m_textures[1].isUsed()) updateLocationForUniform(QStringLiteral("u_sampler1"));
  if (m_textures[2].isUsed()) updateLocationForUniform(QStringLiteral("u_sampler2"));
  ZVShaderEffect::bindUniforms();
}

void ZVBaseEffect::updateUniformsValues() {
  ZVGLState& gl = ZVGLState::current();
  auto bindUnit = [&](int unit, const QString& sampler) {
    // A location of -1 means the shader has no such sampler, so the unit's state is left alone.
    if (!m_textures[unit].isUsed() || uniformForName(sampler) == -1) return;
    gl.activeTextureUnit = unit;
    gl.boundTextures[unit] = m_textures[unit].name;
    // The sampler holds the unit number, not the texture name, and is uploaded only when it
    // changed.
    if (uniformChangedValue(sampler, Value(unit))) uploadInts(sampler, {unit});
    // Unit 0 is made active again, so later texture calls do not land on this unit.
    gl.activeTextureUnit = 0;
  };
  bindUnit(0, QStringLiteral("u_sampler0"));
  const int disabled = m_textures[0].isUsed() ? 0 : 1;
  if (uniformForName(QStringLiteral("u_texture0disabled")) != -1 &&
      uniformChangedValue(QStringLiteral("u_texture0disabled"), Value(disabled)))
    uploadInts(QStringLiteral("u_texture0disabled"), {disabled});
  bindUnit(1, QStringLiteral("u_sampler1"));
  bindUnit(2, QStringLiteral("u_sampler2"));
  ZVShaderEffect::updateUniformsValues();
}

void ZVBaseEffect::setupBlending() {
  ZVGLState& gl = ZVGLState::current();
  gl.blendingEnabled = true;
  // Suits colours already multiplied by alpha: 0.25 at alpha 0.5 over 1 gives 0.25 + 1 * 0.5 =
  // 0.75.
  gl.sourceFactor = ZVGLOne;
  gl.destinationFactor = ZVGLOneMinusSourceAlpha;
}

void ZVBaseEffect::prepareToDraw() {
  // Only a change between used and unused matters; swapping one texture for another keeps the
  // shader.
  if (m_textures[1].isUsed() != m_usedTexture1 || m_textures[2].isUsed() != m_usedTexture2) {
    m_usedTexture1 = m_textures[1].isUsed();
    m_usedTexture2 = m_textures[2].isUsed();
    setNeedsRecompile();
  }
  if (auto* r8 = dynamic_cast<ZVBaseEffectR8*>(this); r8 && r8->formatChangeNeedsRecompile() &&
                                                      (r8->srcIsR8() != r8->currentSrcIsR8() ||
                                                       r8->dstIsR8() != r8->currentDstIsR8())) {
    // Recording the formats now keeps the next draw from asking for a recompile again.
    r8->setCurrentSrcIsR8(r8->srcIsR8());
    r8->setCurrentDstIsR8(r8->dstIsR8());
    setNeedsRecompile();
  }
  // Comes last, so that a recompile request is already in place when the base class prepares.
  ZVShaderEffect::prepareToDraw();
}

}  // namespace vg
