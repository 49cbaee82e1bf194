/*
 * Turns a blend mode into either a fixed-function blend state or a define that selects the mixing
 * code when the shader is compiled. Setting a mode only stores it; prepareToDraw notices the
 * change, asks for a recompile and hands over to the base class. The same stored mode then steers
 * the define, the blend state and the dither upload, so the three agree. The halftone effect adds
 * its own uniforms and leaves the blending to the blend effect.
 */
#include "Dozoruzidov/ZVImageFilterKit/Effects/ZVBlendEffect.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

VG_DEFINE_CLASS(ZVBlendEffect)
VG_DEFINE_CLASS(ZVHalftoneEffect)

const std::array<int, 64> ZVBayerOrdered8x8Pattern = {
    0,  32, 8,  40, 2,  34, 10, 42,  //
    48, 16, 56, 24, 50, 18, 58, 26,  //
    12, 44, 4,  36, 14, 46, 6,  38,  //
    60, 28, 52, 20, 62, 30, 54, 22,  //
    3,  35, 11, 43, 1,  33, 9,  41,  //
    51, 19, 59, 27, 49, 17, 57, 25,  //
    15, 47, 7,  39, 13, 45, 5,  37,  //
    63, 31, 55, 23, 61, 29, 53, 21};

namespace {

// The index is the mode number. ZVBlendModes.cpp keeps the same names in the same order to map a
// define back to its number, so a change here must be made there too.
const char* const ModeNames[ZVBlendEffect::ModeCount] = {
    "Normal",         "Multiply",        "Screen",          "Overlay",          "Darken",           "Lighten",
    "ColorDodge",     "ColorBurn",       "SoftLight",       "HardLight",        "Difference",       "Exclusion",
    "Hue",            "Saturation",      "Color",           "Luminosity",       "Clear",            "Copy",
    "SourceIn",       "SourceOut",       "SourceAtop",      "DestinationOver",  "DestinationIn",    "DestinationOut",
    "DestinationAtop", "XOR",            "PlusDarker",      "PlusLighter",      "LinearBurn",       "DarkerColor",
    "LinearDodge",    "HardMix",         "PinLight",        "LinearLight",      "VividLight",       "LighterColor",
    "Divide",         "Subtract",        "SoftLightClamp",  "HardDestinationOut", "DitherAlpha",    "HardAlpha"};

// These must stay equal to the positions of "Normal", "Copy", "DestinationOut" and "DitherAlpha"
// in ModeNames.
constexpr int64_t ModeNormal = 0, ModeCopy = 17, ModeDestinationOut = 23, ModeDitherAlpha = 40;

}  // namespace

ZVBlendEffect::ZVBlendEffect() = default;
ZVBlendEffect::~ZVBlendEffect() = default;

Ref<ZVBlendEffect> ZVBlendEffect::blendEffect() {
  Ref<ZVBlendEffect> effect = make<ZVBlendEffect>();
  return effect->initWithShaderResource(QStringLiteral("ZVBlendMode"), "%@ : Can't find ZVBlendEffect source code")
             ? effect
             : nullptr;
}

QString ZVBlendEffect::defineForMode(int64_t mode) {
  // The check guards the array read, and the empty result is how appendDefinesTo recognises an
  // unknown mode.
  if (mode < 0 || mode >= ModeCount) return {};
  return QStringLiteral("#define Mode%1\n").arg(QString::fromLatin1(ModeNames[mode]));
}

bool ZVBlendEffect::useOpenGLBlending() const {
  // These three need at most the source alpha to weigh the destination, so the blend unit can do
  // them without the shader reading it: s + d * (1 - sa), s, and d * (1 - sa).
  return m_blendMode == ModeNormal || m_blendMode == ModeCopy || m_blendMode == ModeDestinationOut;
}

void ZVBlendEffect::setupBlending() {
  ZVGLState& gl = ZVGLState::current();
  if (useOpenGLBlending() && m_blendMode == ModeNormal) {
    gl.blendingEnabled = true;
    // The source colour is premultiplied, so it is added with factor one; multiplying by alpha
    // here would apply it twice.
    gl.sourceFactor = ZVGLOne;
    gl.destinationFactor = ZVGLOneMinusSourceAlpha;
  } else if (useOpenGLBlending() && m_blendMode == ModeDestinationOut) {
    gl.blendingEnabled = true;
    // The source adds no colour and only erases: a source alpha of 0.25 keeps 75% of the
    // destination.
    gl.sourceFactor = ZVGLZero;
    gl.destinationFactor = ZVGLOneMinusSourceAlpha;
  } else {
    // Copy ends up here as well as the modes mixed in the shader. With blending off, the shader
    // output replaces the destination.
    gl.blendingEnabled = false;
  }
}

void ZVBlendEffect::appendDefinesTo(QString& defines) const {
  ZVBaseEffect::appendDefinesTo(defines);
  if (useOpenGLBlending()) {
    defines += QStringLiteral("#define NO_BLENDING\n");
    return;
  }
  QString define = defineForMode(m_blendMode);
  // A mode such as 42 still gets a usable define, that of Normal, while setupBlending leaves
  // blending off for it.
  if (define.isEmpty()) {
    ZVLOG(ZVLogLevelError, "Unknown blend mode : %ld", m_blendMode);
    define = defineForMode(ModeNormal);
  }
  defines += define;
}

void ZVBlendEffect::prepareToDraw() {
  // The mode is compiled into the program, so a change needs a new one. The flag has to be set
  // before the base call, which acts on it. Several mode changes between two draws cost one
  // recompile.
  if (m_blendMode != m_currentBlendMode) {
    m_currentBlendMode = m_blendMode;
    setNeedsRecompile();
  }
  ZVBaseEffect::prepareToDraw();
}

void ZVBlendEffect::bindUniforms() {
  // A location is recorded only when the compiled program has this uniform; otherwise
  // loadDitherPattern uploads nothing.
  updateLocationForUniform(QStringLiteral("u_ditherPattern"));
  ZVBaseEffect::bindUniforms();
}

void ZVBlendEffect::loadDitherPattern() {
  uploadInts(QStringLiteral("u_ditherPattern"),
             std::vector<int>(ZVBayerOrdered8x8Pattern.begin(), ZVBayerOrdered8x8Pattern.end()));
}

void ZVBlendEffect::updateUniformsValues() {
  // This goes straight to the program on each update, past the cache that the shader effect keeps
  // for named values.
  if (m_blendMode == ModeDitherAlpha) loadDitherPattern();
  ZVBaseEffect::updateUniformsValues();
}

Ref<ZVHalftoneEffect> ZVHalftoneEffect::halftoneEffect() {
  Ref<ZVHalftoneEffect> effect = make<ZVHalftoneEffect>();
  return effect->initWithShaderResource(QStringLiteral("ZVHalftoneMode"), "%@ : Can't find ZVBlendEffect source code")
             ? effect
             : nullptr;
}

void ZVHalftoneEffect::bindUniforms() {
  for (const char* name : {"u_ditherPattern", "u_halftoningEnabled", "u_halftoneCenter", "u_hard", "u_halftoneType",
                           "u_halftoneSize", "u_halftoneAngle1", "u_halftoneAngle2", "u_noiseType", "u_noiseScale",
                           "u_noiseStrength"})
    updateLocationForUniform(QString::fromLatin1(name));
  ZVBlendEffect::bindUniforms();
}

void ZVHalftoneEffect::updateUniformsValues() {
  // Sent even when halftoning is off, unlike the halftone settings below.
  uploadInts(QStringLiteral("u_hard"), {hard ? 1 : 0});
  // The blend effect's own update loads the matrix for mode 40.
  if (halftoningEnabled && halftoneType == 0 && blendMode() != ModeDitherAlpha) loadDitherPattern();
  // The switch is uploaded in both states, so a program that halftoned in an earlier draw is told
  // to stop.
  uploadInts(QStringLiteral("u_halftoningEnabled"), {halftoningEnabled ? 1 : 0});
  // While halftoning is off, the program keeps the old values of these uniforms; they are all sent
  // again on the first update after it is turned on.
  if (halftoningEnabled) {
    uploadFloats(QStringLiteral("u_halftoneCenter"), {float(halftoneCenter.x), float(halftoneCenter.y)});
    uploadInts(QStringLiteral("u_halftoneType"), {int(halftoneType)});
    uploadFloats(QStringLiteral("u_halftoneSize"), {float(halftoneSize)});
    uploadFloats(QStringLiteral("u_halftoneAngle1"), {float(halftoneAngle1)});
    uploadFloats(QStringLiteral("u_halftoneAngle2"), {float(halftoneAngle2)});
    uploadInts(QStringLiteral("u_noiseType"), {int(noiseType)});
    uploadFloats(QStringLiteral("u_noiseScale"), {float(noiseScale)});
    uploadFloats(QStringLiteral("u_noiseStrength"), {float(noiseStrength)});
  }
  ZVBlendEffect::updateUniformsValues();
}

}  // namespace vg
