// Shader effects: the define block, recompiles on state changes, uniform bookkeeping
// and uploads only on change, the adjust effect's defaults, the blend modes' defines
// and blending, and the halftone effect's dither matrix.
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVImageFilterKit/Effects/ZVAdjustEffect.h"
#include "Dozoruzidov/ZVImageFilterKit/Effects/ZVBlendEffect.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUContext.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUTexture2D.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUVector.h"
#include "Platform/Graphics/Color.h"

using namespace vg;

namespace {

// The vertex source declares only u_mvp, the matrix whose uploads are counted further down.
const QString Vertex = QStringLiteral("uniform mat4 u_mvp;\nvoid main() {}\n");
// u_extra sits behind U_EXTRA, so a program has that uniform only when the define block switches
// it on. The two samplers differ in their endings, a digit and a letter, which decides the texture
// unit each one gets.
const QString Pixel = QStringLiteral(
    "uniform vec4 u_tint;\n#ifdef U_EXTRA\nuniform float u_extra;\n#endif\nuniform sampler2D u_tex2;\n"
    "uniform sampler2D u_texA;\nvoid main() {}\n");

Ref<ZVShaderEffect> plainEffect(const QString& pixel = Pixel) {
  return make<ZVShaderEffect>()->initWithVertexShaderPixelShader(Vertex, pixel);
}

}  // namespace

TEST(ZVShaderEffect, DefineBlockAndRecompiles) {
  // The marker is a plain comment on the source's first line, yet it changes the version line put
  // in front of both shaders. It stands only in the pixel source, and the vertex text gets the ES
  // 3 version line too.
  Ref<ZVShaderEffect> es3 = plainEffect(QStringLiteral("// ES3\n") + Pixel);
  es3->prepareToDraw();
  EXPECT_TRUE(es3->lastPixelText().startsWith(QStringLiteral("#version 300\n#define mediump\n")));
  EXPECT_TRUE(es3->lastVertexText().startsWith(QStringLiteral("#version 300\n")));

  Ref<ZVShaderEffect> effect = plainEffect();
  // Registering the name ties the uniform to a define of the same name in capitals: u_extra gives
  // U_EXTRA. Without a value the define stays out, so the first compile has no such uniform and
  // its location is -1.
  effect->addUniformNeedsRecompile(QStringLiteral("u_extra"), true);
  effect->prepareToDraw();
  EXPECT_EQ(effect->compileCount(), 1);
  EXPECT_EQ(effect->uniformForName(QStringLiteral("u_extra")), -1);
  // Giving the uniform its first value changes the define block, so the next prepareToDraw has to
  // compile again before the value has a location to go to.
  effect->setValueForUniform(Value(1.5), QStringLiteral("u_extra"));
  effect->prepareToDraw();
  EXPECT_EQ(effect->compileCount(), 2);
  EXPECT_TRUE(effect->lastPixelText().contains(QStringLiteral("#define U_EXTRA\n")));
  EXPECT_NE(effect->uniformForName(QStringLiteral("u_extra")), -1);
  // Nothing changed since the last call, so the count must stay at 2.
  effect->prepareToDraw();
  EXPECT_EQ(effect->compileCount(), 2);
  effect->setValueForUniform(Value(), QStringLiteral("u_extra"));  // nil removes the value
  // A type of -1 means that no value is stored under the name.
  EXPECT_EQ(effect->uniformTypeForName(QStringLiteral("u_extra")), -1);

  // This pixel source has no main(), so no program comes of it. The program stays 0 and the
  // compile count, which leaves failed builds out, is still 0 after two attempts.
  Ref<ZVShaderEffect> broken = plainEffect(QStringLiteral("uniform float u_x;\n"));
  broken->prepareToDraw();
  broken->prepareToDraw();
  EXPECT_EQ(broken->program(), 0u);
  EXPECT_EQ(broken->compileCount(), 0);
}

TEST(ZVShaderEffect, UniformsUploadOnlyWhenChanged) {
  Ref<ZVShaderEffect> effect = plainEffect();
  ZVGPUContext::sharedContext()->makeCurrentContext();
  Ref<ZVGPUTexture2D> texture = ZVGPUTexture2D::textureWithContentSize({2, 2}, 1);
  // These components are exact in binary floating point, so the uploaded floats can be compared
  // for equality below.
  effect->setValueForUniform(Value(ZVGPUVector::vectorWithArray({1.0, 0.5, 0.25, 1.0})), QStringLiteral("u_tint"));
  effect->setValueForUniform(Value(texture), QStringLiteral("u_tex2"));
  effect->setValueForUniform(Value(texture), QStringLiteral("u_texA"));
  effect->prepareToDraw();
  // The second call with unchanged values is what the upload counts of 1 below depend on.
  effect->prepareToDraw();
  const ZVShaderProgram* program = effect->compiledProgram();
  ASSERT_TRUE(program);
  EXPECT_EQ(program->uploadCountFor(QStringLiteral("u_mvp")), 1);
  EXPECT_EQ(program->uploadCountFor(QStringLiteral("u_tint")), 1);
  EXPECT_EQ(*program->floats(program->uniformLocation(QStringLiteral("u_tint"))), (std::vector<float>{1, 0.5f, 0.25f, 1}));
  // A sampler uniform holds a texture unit, not a texture. The unit follows the digit that ends
  // the name: u_tex2 gets 2, and u_texA, with no digit, gets 0. Declaration order would have given
  // 0 and 1.
  EXPECT_EQ(*program->ints(program->uniformLocation(QStringLiteral("u_tex2"))), std::vector<int>{2});
  EXPECT_EQ(*program->ints(program->uniformLocation(QStringLiteral("u_texA"))), std::vector<int>{0});
  // The matrix is edited in place through the reference and no setter runs, so prepareToDraw
  // itself has to notice the difference and upload u_mvp a second time.
  effect->transform().modelviewMatrix[12] = 3;
  effect->prepareToDraw();
  EXPECT_EQ(program->uploadCountFor(QStringLiteral("u_mvp")), 2);
  EXPECT_EQ(effect->uniformTypeForName(QStringLiteral("u_tint")), 2);
  EXPECT_EQ(effect->uniformTypeForName(QStringLiteral("u_tex2")), 5);
  // Both lists hold the same two numbers in opposite order and get different types, so the first
  // element decides: the integer 1 in front gives 3, the fractional 2.5 in front gives 4.
  effect->setValueForUniform(Value(makeArray({Value(1), Value(2.5)})), QStringLiteral("u_list"));
  EXPECT_EQ(effect->uniformTypeForName(QStringLiteral("u_list")), 3);
  effect->setValueForUniform(Value(makeArray({Value(2.5), Value(1)})), QStringLiteral("u_list"));
  EXPECT_EQ(effect->uniformTypeForName(QStringLiteral("u_list")), 4);
  // The current context belongs to the thread, so it is cleared here to keep later tests from
  // inheriting it.
  ZVGPUContext::setCurrentContext(nullptr);
}

TEST(ZVBaseEffect, TexturesAndBlending) {
  Ref<ZVBaseEffect> effect = ZVBaseEffect::baseEffect();
  ASSERT_TRUE(effect);
  effect->prepareToDraw();
  EXPECT_EQ(effect->compileCount(), 1);
  EXPECT_TRUE(ZVGLState::current().blendingEnabled);
  // One minus source alpha as destination factor lets what is already drawn show through by the
  // part the source does not cover.
  EXPECT_EQ(ZVGLState::current().destinationFactor, ZVGLOneMinusSourceAlpha);
  // Giving the second texture a name is enough to switch it on. It adds the TEXCOORD1 define,
  // which costs one recompile and brings u_sampler1 into the program.
  effect->texture2d1().name = 7;
  effect->prepareToDraw();
  EXPECT_EQ(effect->compileCount(), 2);
  EXPECT_TRUE(effect->lastPixelText().contains(QStringLiteral("#define TEXCOORD1\n")));
  EXPECT_NE(effect->uniformForName(QStringLiteral("u_sampler1")), -1);
  effect->prepareToDraw();
  EXPECT_EQ(effect->compileCount(), 2);
}

TEST(ZVAdjustEffect, DefaultsAndUniforms) {
  Ref<ZVAdjustEffect> effect = ZVAdjustEffect::adjustEffect();
  ASSERT_TRUE(effect);
  EXPECT_TRUE(effect->hasDefaultValues());
  // The colour alone does not count as a change from the defaults, while the exposure set next
  // does.
  effect->color = Color::calibratedRGB(0, 1, 0, 1);
  EXPECT_TRUE(effect->hasDefaultValues());
  effect->exposure = 0.5;
  EXPECT_FALSE(effect->hasDefaultValues());
  // The colour channels reach the shader doubled and the alpha unchanged: 0.5 becomes 1, 0.25
  // becomes 0.5, 0 stays 0, and the alpha stays 0.5.
  effect->color = Color::calibratedRGB(0.5, 0.25, 0, 0.5);
  effect->srcIsR8Flag = true;
  effect->prepareToDraw();
  const ZVShaderProgram* program = effect->compiledProgram();
  ASSERT_TRUE(program);
  EXPECT_EQ(*program->floats(program->uniformLocation(QStringLiteral("u_exposure"))), std::vector<float>{0.5f});
  EXPECT_EQ(*program->floats(program->uniformLocation(QStringLiteral("u_color"))), (std::vector<float>{1, 0.5f, 0, 0.5f}));
  EXPECT_EQ(*program->ints(program->uniformLocation(QStringLiteral("u_srcIsR8"))), std::vector<int>{1});
  EXPECT_FALSE(effect->lastPixelText().contains(QStringLiteral("SRC_IS_R8")));  // a uniform, not a define
  effect->reset();
  EXPECT_TRUE(effect->hasDefaultValues());
}

TEST(ZVBlendEffect, ModesDefinesAndBlending) {
  Ref<ZVBlendEffect> effect = ZVBlendEffect::blendEffect();
  ASSERT_TRUE(effect);
  // The mode decides both the shader's defines and the blend state. Mode 17 turns fixed blending
  // off and says so with NO_BLENDING; mode 23 turns it on with a source factor of zero, so the
  // source adds no colour term of its own.
  effect->setBlendMode(17);
  effect->prepareToDraw();
  EXPECT_TRUE(effect->lastPixelText().contains(QStringLiteral("#define NO_BLENDING\n")));
  EXPECT_FALSE(ZVGLState::current().blendingEnabled);
  effect->setBlendMode(23);
  effect->prepareToDraw();
  EXPECT_TRUE(ZVGLState::current().blendingEnabled);
  EXPECT_EQ(ZVGLState::current().sourceFactor, ZVGLZero);

  effect->setBlendMode(3);
  effect->prepareToDraw();
  // The modes drawn above have already raised the count, so the step to mode 5 is measured from
  // here. It may cost one compile, and the repeated prepareToDraw none.
  const int before = effect->compileCount();
  effect->setBlendMode(5);
  effect->prepareToDraw();
  effect->prepareToDraw();
  EXPECT_EQ(effect->compileCount(), before + 1);
  EXPECT_TRUE(effect->lastPixelText().contains(QStringLiteral("#define ModeLighten\n")));
  EXPECT_FALSE(ZVGLState::current().blendingEnabled);

  // A number that matches no mode draws as ModeNormal instead of failing.
  effect->setBlendMode(99);
  effect->prepareToDraw();
  EXPECT_TRUE(effect->lastPixelText().contains(QStringLiteral("#define ModeNormal\n")));
  effect->setDstIsR8(true);
  effect->prepareToDraw();
  EXPECT_TRUE(effect->lastPixelText().contains(QStringLiteral("#define DST_IS_R8\n")));

  effect->setBlendMode(40);
  effect->prepareToDraw();
  const ZVShaderProgram* program = effect->compiledProgram();
  ASSERT_TRUE(program);
  // The pattern is looked up through the program, so the pointer is checked before its elements
  // are read.
  const std::vector<int>* pattern = program->ints(program->uniformLocation(QStringLiteral("u_ditherPattern")));
  ASSERT_TRUE(pattern);
  // Only the first eight entries are compared, the top row of the 8 by 8 ordered dither matrix.
  EXPECT_EQ(std::vector<int>(pattern->begin(), pattern->begin() + 8), (std::vector<int>{0, 32, 8, 40, 2, 34, 10, 42}));
  EXPECT_EQ(ZVBlendEffect::defineForMode(41), QStringLiteral("#define ModeHardAlpha\n"));
  // The static lookup has no fallback: 42 gives an empty string, although an unknown mode set on
  // an effect ends up as ModeNormal.
  EXPECT_TRUE(ZVBlendEffect::defineForMode(42).isEmpty());
}

TEST(ZVHalftoneEffect, DitherMatrixAndHalftoneUniforms) {
  Ref<ZVHalftoneEffect> effect = ZVHalftoneEffect::halftoneEffect();
  ASSERT_TRUE(effect);
  // Mode 1 needs no dither matrix by itself, as the last effect in this test shows, so the upload
  // counted below comes from halftoning being enabled.
  effect->setBlendMode(1);
  effect->halftoningEnabled = true;
  effect->halftoneType = 0;
  effect->halftoneSize = 12;
  effect->halftoneCenter = {3, 4};
  effect->prepareToDraw();
  const ZVShaderProgram* program = effect->compiledProgram();
  ASSERT_TRUE(program);
  EXPECT_EQ(program->uploadCountFor(QStringLiteral("u_ditherPattern")), 1);
  EXPECT_EQ(*program->floats(program->uniformLocation(QStringLiteral("u_halftoneCenter"))), (std::vector<float>{3, 4}));
  EXPECT_EQ(*program->floats(program->uniformLocation(QStringLiteral("u_halftoneSize"))), std::vector<float>{12});

  // Here the mode asks for the matrix and halftoning is off: the pattern is uploaded, while the
  // halftone size never is.
  Ref<ZVHalftoneEffect> off = ZVHalftoneEffect::halftoneEffect();
  off->setBlendMode(40);
  off->prepareToDraw();
  EXPECT_EQ(off->compiledProgram()->uploadCountFor(QStringLiteral("u_ditherPattern")), 1);
  EXPECT_EQ(off->compiledProgram()->uploadCountFor(QStringLiteral("u_halftoneSize")), 0);
  Ref<ZVHalftoneEffect> plain = ZVHalftoneEffect::halftoneEffect();
  plain->setBlendMode(1);
  plain->prepareToDraw();
  EXPECT_EQ(plain->compiledProgram()->uploadCountFor(QStringLiteral("u_ditherPattern")), 0);
}
