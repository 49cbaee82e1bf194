/*
 * Feeds a colour-adjustment shader from public fields that callers set directly. Creation loads
 * the shader and resets the fields; bindUniforms() then looks up the uniform locations, and
 * updateUniformsValues() uploads the current fields through them. Both end in the ZVBaseEffect
 * versions, which handle the textures.
 */
#include "Dozoruzidov/ZVImageFilterKit/Effects/ZVAdjustEffect.h"

#include "Platform/Graphics/Color.h"

namespace vg {

VG_DEFINE_CLASS(ZVAdjustEffect)

ZVAdjustEffect::ZVAdjustEffect() = default;
ZVAdjustEffect::~ZVAdjustEffect() = default;

Ref<ZVAdjustEffect> ZVAdjustEffect::adjustEffect() {
  Ref<ZVAdjustEffect> effect = make<ZVAdjustEffect>();
  if (!effect->initWithShaderResource(QStringLiteral("ZVAdjustShader"), "%@ : Can't find ZVAdjustEffect source code"))
    return nullptr;
  // The colours have no value before this call, unlike the numbers, which the class initialises
  // itself.
  effect->reset();
  return effect;
}

// Leaves preview and the two R8 flags as they are.
void ZVAdjustEffect::reset() {
  exposure = defaultExposure();
  contrast = defaultContrast();
  saturation = defaultSaturation();
  brightness = defaultBrightness();
  hueChange = defaultHueChange();
  colorAmount = defaultColorAmount();
  color = Color::calibratedRGB(1, 0, 0, 1);
  backgroundColor = Color::calibratedRGB(1, 1, 1, 1);
  backgroundColorThreshold = defaultBackgroundColorThreshold();
  foregroundColor = Color::calibratedRGB(0, 0, 0, 1);
  foregroundColorThreshold = defaultForegroundColorThreshold();
  removeBackground = defaultRemoveBackground();
  extractForeground = defaultExtractForeground();
}

// Compares the eight numbers only. Colours and switches do not count, so an effect with just
// another background colour still answers true.
bool ZVAdjustEffect::hasDefaultValues() const {
  return exposure == defaultExposure() && contrast == defaultContrast() && saturation == defaultSaturation() &&
         brightness == defaultBrightness() && hueChange == defaultHueChange() && colorAmount == defaultColorAmount() &&
         backgroundColorThreshold == defaultBackgroundColorThreshold() &&
         foregroundColorThreshold == defaultForegroundColorThreshold();
}

void ZVAdjustEffect::bindUniforms() {
  for (const char* name : {"u_exposure", "u_contrast", "u_saturation", "u_brightness", "u_hueChange", "u_colorAmount",
                           "u_color", "u_backgroundColor", "u_backgroundColorThreshold", "u_foregroundColor",
                           "u_foregroundColorThreshold", "u_removeBackground", "u_extractForeground", "u_preview",
                           "u_srcIsR8", "u_dstIsR8"})
    updateLocationForUniform(QString::fromLatin1(name));
  ZVBaseEffect::bindUniforms();
}

void ZVAdjustEffect::updateColorUniformWithColor(const QString& uniform, const Color* c) {
  // Without a colour or a location nothing is uploaded, and the uniform keeps its earlier value.
  if (!c || uniformForName(uniform) == -1) return;
  const RGBAColor v = c->rgba();
  // Divides the colour parts by alpha: (0.25, 0, 0, 0.5) is uploaded as (0.5, 0, 0, 0.5). Zero
  // alpha would divide by zero, so it becomes all zeros.
  if (v.alpha != 0)
    uploadFloats(uniform, {float(v.red / v.alpha), float(v.green / v.alpha), float(v.blue / v.alpha), float(v.alpha)});
  else
    uploadFloats(uniform, {0, 0, 0, 0});
}

void ZVAdjustEffect::updateUniformsValues() {
  uploadFloats(QStringLiteral("u_exposure"), {float(exposure)});
  uploadFloats(QStringLiteral("u_contrast"), {float(contrast)});
  uploadFloats(QStringLiteral("u_saturation"), {float(saturation)});
  uploadFloats(QStringLiteral("u_brightness"), {float(brightness)});
  uploadFloats(QStringLiteral("u_hueChange"), {float(hueChange)});
  // Pairs a colour with its strength. A missing colour leaves the old one in the shader, so the
  // strength falls back to its default of 0 instead of the stored amount.
  auto keyed = [&](const Color* c, const char* colourUniform, const char* amountUniform, double amount, double fallback) {
    if (c) updateColorUniformWithColor(QString::fromLatin1(colourUniform), c);
    uploadFloats(QString::fromLatin1(amountUniform), {float(c ? amount : fallback)});
  };
  keyed(color.get(), "u_color", "u_colorAmount", colorAmount, defaultColorAmount());
  keyed(backgroundColor.get(), "u_backgroundColor", "u_backgroundColorThreshold", backgroundColorThreshold,
        defaultBackgroundColorThreshold());
  keyed(foregroundColor.get(), "u_foregroundColor", "u_foregroundColorThreshold", foregroundColorThreshold,
        defaultForegroundColorThreshold());
  uploadFloats(QStringLiteral("u_extractForeground"), {extractForeground ? 1.0f : 0.0f});
  uploadFloats(QStringLiteral("u_removeBackground"), {removeBackground ? 1.0f : 0.0f});
  uploadFloats(QStringLiteral("u_preview"), {preview ? 1.0f : 0.0f});
  // The R8 flags are uploaded as integers, so a format change needs new values but no new shader.
  uploadInts(QStringLiteral("u_srcIsR8"), {srcIsR8Flag ? 1 : 0});
  uploadInts(QStringLiteral("u_dstIsR8"), {dstIsR8Flag ? 1 : 0});
  ZVBaseEffect::updateUniformsValues();
}

}  // namespace vg
