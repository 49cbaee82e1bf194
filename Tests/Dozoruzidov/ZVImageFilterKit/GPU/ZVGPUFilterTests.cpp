// The GPU filter base: lookup of shader functions, shared pipeline descriptions,
// argument binding by name and kind, built-in size arguments, and the blur.
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <random>

#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVImageFilterKit/GPU/GPUTestSupport.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilter.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilters/ZVGPURotoscopeFilters.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUVector.h"

using namespace vg;
using vg::test::CurrentGPUContext;

namespace {

// A probe fragment function that records what it was bound.
struct Probe {
  // The fragment function overwrites all of these on each pass. The -1 in scalar stands for
  // "nothing bound", which a zero could not tell apart from a bound zero.
  std::array<float, 4> vector3{};
  std::array<int32_t, 4> ints{};
  float width = 0, height = 0, scalar = -1;
  bool sawTexture = false;
};

// The registered function stays in the library after a test ends, so the record it writes to is a
// static and not a local of the test.
Probe& probe() {
  static Probe p;
  return p;
}

// Registers a fragment function that draws nothing and copies its bindings into probe(). Each kind
// of argument counts its indices from 0, which is why inputTexture, v3 and smp can all have index
// 0.
void addProbe(const QString& name) {
  using T = ZVGPUDataType;
  ZVGPUFunctionLibrary::kitLibrary()->addFunction(
      {name, false,
       {{QStringLiteral("inputTexture"), ZVGPUArgumentKind::Texture, 0, T::None, {}},
        {QStringLiteral("v3"), ZVGPUArgumentKind::Buffer, 0, T::Float3, {}},
        {QStringLiteral("i2"), ZVGPUArgumentKind::Buffer, 1, T::Int2, {}},
        {QStringLiteral("f"), ZVGPUArgumentKind::Buffer, 2, T::Float, {}},
        {QStringLiteral("imageWidth"), ZVGPUArgumentKind::Buffer, 3, T::Float, {}},
        {QStringLiteral("imageHeight"), ZVGPUArgumentKind::Buffer, 4, T::Float, {}},
        {QStringLiteral("s"), ZVGPUArgumentKind::Buffer, 5, T::Struct, {{QStringLiteral("m"), T::Float, 0}}},
        {QStringLiteral("smp"), ZVGPUArgumentKind::Sampler, 0, T::None, {}}},
       [](const ZVGPUBindings& b, ZVGPUTexture2D&) {
         probe().vector3 = b.floats(QStringLiteral("v3"));
         probe().ints = b.ints(QStringLiteral("i2"));
         // The second argument is what comes back when the buffer was not bound.
         probe().scalar = b.floatValue(QStringLiteral("f"), -1);
         probe().width = b.floatValue(QStringLiteral("imageWidth"));
         probe().height = b.floatValue(QStringLiteral("imageHeight"));
         probe().sawTexture = b.texture(0) != nullptr;
       }});
}

// Records the filter passes run while it is in scope. There is one observer for all filters, and
// the destructor clears it instead of restoring an earlier one, so two logs must not be alive at
// the same time.
struct PassLog {
  // The passes in the order they ran, each with the filter's name and the parameters it was run
  // with.
  std::vector<std::pair<QString, Dictionary>> passes;
  PassLog() {
    // The observer keeps a pointer to this object, so a log must stay where it was built and not
    // be copied.
    ZVGPUFilter::setPassObserver([this](const ZVGPUFilter& f, const Dictionary& p) { passes.push_back({f.name(), p}); });
  }
  ~PassLog() { ZVGPUFilter::setPassObserver(nullptr); }
  int count(const QString& name) const {
    int n = 0;
    for (const auto& pass : passes) n += pass.first == name;
    return n;
  }
  // Finds the pass with this name at a zero-based index, or null if there are fewer. The index
  // counts down only on matching names: for passes A, B, A and index 1, the first A lowers it to
  // 0, B leaves it alone and the second A is returned. The pointer goes stale once another pass is
  // logged, as the vector may move.
  const Dictionary* nth(const QString& name, int index) const {
    for (const auto& pass : passes)
      if (pass.first == name && index-- == 0) return &pass.second;
    return nullptr;
  }
};

// Random premultiplied RGBA bytes (some clear, some opaque) as a texture of code 1, or
// random bytes as an alpha-only texture of code 9.
Ref<ZVGPUImage> randomTextureImage(std::mt19937& rng, int width, int height, int64_t code) {
  // Widening the width first makes the whole product a qsizetype. A pixel takes one byte for code
  // 9 and four otherwise.
  QByteArray bytes(qsizetype(width) * height * (code == 9 ? 1 : 4), '\0');
  for (qsizetype i = 0; i < bytes.size(); i += code == 9 ? 1 : 4) {
    // A quarter of the pixels come out clear, a quarter opaque and the rest get a random alpha.
    // The second number is drawn only for the rest, so the count of draws depends on the data.
    // Adding or moving a draw shifts everything after it and changes the pinned hashes.
    const int roll = int(rng() % 4), a = roll == 0 ? 0 : roll == 1 ? 255 : int(rng() % 256);
    if (code == 9) {
      bytes[i] = char(a);
      continue;
    }
    // A colour channel never exceeds its alpha, as premultiplied pixels require: alpha 100 allows
    // 0 to 100. Clear pixels get zeros and draw no numbers.
    for (int c = 0; c < 3; ++c) bytes[i + c] = char(a ? int(rng() % uint32_t(a + 1)) : 0);
    bytes[i + 3] = char(a);
  }
  return ZVGPUImage::imageWithTexture(
      ZVGPUTexture2D::textureWithData(bytes, code, width, height, {double(width), double(height)}));
}

// Carries a running hash over the image's bytes with the FNV-1a step, xor and then multiply,
// wrapping at 64 bits. Each result is fed into the next call, so the order of the images matters
// as well as their content.
uint64_t hashImageBytes(uint64_t hash, const Ref<ZVGPUImage>& image) {
  const QByteArray bytes = image->texture()->copyRGBA8FromRect(image->extent());
  // The cast keeps bytes of 128 and above from being sign-extended into the upper bits of the
  // hash.
  for (char b : bytes) hash = (hash ^ uint8_t(b)) * 1099511628211ull;
  return hash;
}

}  // namespace

TEST(ZVGPUFilter, MaskPassesKeepTheirExactResults) {
  // The colour mask over translucent pixels, the mask union and the alpha transfer with
  // masks of every value, one hash of all their outputs.
  CurrentGPUContext context;
  // The standard fixes the numbers this generator yields for a seed. They are reduced with %
  // because the results of the library's distributions may differ between implementations.
  std::mt19937 rng(5);
  uint64_t hash = 1469598103934665603ull;
  Ref<ZVGPUFilter> colorMask = ZVGPUStage(QStringLiteral("ColorMask"), false, false);
  Ref<ZVGPUFilter> mix = ZVGPUStage(QStringLiteral("MultiplyAlpha"), false, false);
  Ref<ZVGPUFilter> transfer = ZVGPUStage(QStringLiteral("CopyAlpha"), false, false);
  for (Ref<ZVGPUFilter> filter : {colorMask, mix, transfer})
    filter->setValueForKey(Value(int64_t(1)), ZVGPUFilterOutputPixelFormatKey);
  // Must follow the loop, which has just given all three filters format 1.
  colorMask->setValueForKey(Value(int64_t(5)), ZVGPUFilterOutputPixelFormatKey);
  for (int round = 0; round < 12; ++round) {
    const int w = 1 + int(rng() % 40), h = 1 + int(rng() % 20);
    Ref<ZVGPUImage> picture = randomTextureImage(rng, w, h, 1);
    // The two masks are initialised from left to right, so the alpha-only one always takes its
    // random numbers first.
    Ref<ZVGPUImage> alphaMask = randomTextureImage(rng, w, h, 9), rgbaMask = randomTextureImage(rng, w, h, 1);
    colorMask->setValueForKey(Value(double(rng() % 300) / 1000), QStringLiteral("tolerance"));
    // The elements of a braced list are evaluated in order, so red, green and blue are drawn in a
    // fixed sequence.
    colorMask->setValueForKey(Value(ZVGPUVector::vectorWithArray({double(rng() % 256) / 255, double(rng() % 256) / 255,
                                                                   double(rng() % 256) / 255})),
                              QStringLiteral("color"));
    hash = hashImageBytes(hash, ZVGPURunStage(*colorMask, picture));
    // Every third round removes the factor, so the stage also runs without one. The others give a
    // first component from 0 to 0.75: round 4 gives 0, round 5 gives 0.25, round 2 gives 0.5 and
    // round 7 gives 0.75.
    if (round % 3 == 0) mix->setValueForKey(Value(), QStringLiteral("factor"));
    else mix->setValueForKey(Value(ZVGPUVector::vectorWithArray({0.25 * (round % 4), 0.75})), QStringLiteral("factor"));
    // Each stage runs against an alpha-only and an RGBA background, since the two store their
    // alpha differently.
    for (const Ref<ZVGPUImage>& background : {alphaMask, rgbaMask}) {
      mix->setValueForKey(Value(background), QStringLiteral("inputBackgroundImage"));
      hash = hashImageBytes(hash, ZVGPURunStage(*mix, alphaMask));
      transfer->setValueForKey(Value(background), QStringLiteral("inputBackgroundImage"));
      hash = hashImageBytes(hash, ZVGPURunStage(*transfer, picture));
    }
  }
  // One changed byte in any output, or one changed random draw, gives another value. A mismatch
  // therefore tells that something moved, but not which stage or round.
  EXPECT_EQ(hash, 0xc0f734ab0b8594e2ull);
}

TEST(ZVGPUFilter, ColourFunctionsKeepTheirExactResults) {
  // 8-bit passes of colour functions over translucent pixels with repeated values, and
  // one into half floats; one hash of all their outputs.
  CurrentGPUContext context;
  std::mt19937 rng(3);
  uint64_t hash = 1469598103934665603ull;
  const std::vector<std::pair<QString, int64_t>> passes = {{QStringLiteral("CIRGB2LAB"), 1},
                                                           {QStringLiteral("CILAB2RGB"), 1},
                                                           {QStringLiteral("CIExposureAdjust"), 1},
                                                           {QStringLiteral("CIColorControls"), 1},
                                                           {QStringLiteral("CIRGB2LAB"), 6}};
  for (int round = 0; round < 6; ++round) {
    const int height = 1 + int(rng() % 60);  // drawn first: the order the pinned hash was made with
    // Only the width is drawn inside the call. With two draws among the arguments their order
    // would be up to the compiler.
    Ref<ZVGPUImage> picture = randomTextureImage(rng, 1 + int(rng() % 90), height, 1);
    // The pixels are changed directly in the texture's memory, before any filter reads them.
    // Format 1 has four bytes per pixel, so each texel fits one uint32_t.
    uint32_t* texels = reinterpret_cast<uint32_t*>(picture->texture()->bytes());
    const uint32_t count = uint32_t(picture->texture()->width() * picture->texture()->height());
    // About half of the texels become copies of an earlier one, so equal colours recur across the
    // picture. Texel 5 may copy texel 0 to 4. The loop starts at 1 because the remainder by 0 is
    // undefined.
    for (uint32_t i = 1; i < count; ++i)
      if (rng() % 2) texels[i] = texels[rng() % i];
    for (const auto& [name, code] : passes) {
      Ref<ZVGPUFilter> filter = ZVGPUStage(name, false, false);
      filter->setValueForKey(Value(code), ZVGPUFilterOutputPixelFormatKey);
      // Over the six rounds the exposure runs from -1 to 1.5, with 0 in round 2, and the
      // saturation from 0 to 1.5. All five passes are given the same values.
      filter->setValueForKey(Value(0.5 * (round - 2)), QStringLiteral("inputEV"));
      filter->setValueForKey(Value(0.3 * round), QStringLiteral("inputSaturation"));
      filter->setValueForKey(Value(1.5), QStringLiteral("inputContrast"));
      hash = hashImageBytes(hash, ZVGPURunStage(*filter, picture));
    }
  }
  EXPECT_EQ(hash, 0x3c5d5142d31464f7ull);
}

// The caller's spare texture is both input and output of outputImageReusingTexture: the pass draws
// into it when the spare is its sole owner, and otherwise makes a new texture and leaves that in
// the variable.
TEST(ZVGPUFilter, RendersIntoASpareOnlyWhenNothingElseHoldsIt) {
  CurrentGPUContext context;
  Ref<ZVGPUFilter> invert = ZVGPUStage(QStringLiteral("CIColorInvert"), true, false);
  invert->setInputImage(vg::test::gpuImageOf(vg::test::solidImage(6, 4, Qt::red), 1));
  Ref<ZVGPUTexture2D> spare;
  Ref<ZVGPUImage> first = invert->outputImageReusingTexture(spare);
  ASSERT_TRUE(first);
  EXPECT_EQ(spare, first->texture());
  const QByteArray pixels = first->texture()->copyRGBA8FromRect(first->extent());
  // Drawing into the spare now would overwrite the pixels of the first image, so a second texture
  // has to appear.
  Ref<ZVGPUImage> second = invert->outputImageReusingTexture(spare);  // the first is still held
  EXPECT_NE(second->texture(), first->texture());
  EXPECT_EQ(spare, second->texture());
  // A raw pointer adds no reference. It is kept only to compare addresses, and after the next line
  // the spare is the sole holder.
  const ZVGPUTexture2D* released = second->texture().get();
  second = nullptr;
  invert->setInputImage(vg::test::gpuImageOf(vg::test::solidImage(6, 4, Qt::blue), 1));
  Ref<ZVGPUImage> third = invert->outputImageReusingTexture(spare);
  EXPECT_EQ(third->texture().get(), released);
  // Inverted blue is yellow, with no blue in it, while the earlier inverted red had full blue. The
  // zero proves that the reused texture was really drawn again.
  EXPECT_EQ(third->colorAtXY(2, 2)->rgba().blue, 0);
  // The first image still has the pixels copied before the other passes ran.
  EXPECT_EQ(first->texture()->copyRGBA8FromRect(first->extent()), pixels);
  // A read-back sharing the spare's pixels keeps them: the pass takes a new texture.
  const QByteArray readBack = third->texture()->copyRGBA8FromRect(third->extent());
  const ZVGPUTexture2D* readTexture = third->texture().get();
  // With the image gone, the read-back is all that still shares the spare's pixels.
  third = nullptr;
  EXPECT_NE(invert->outputImageReusingTexture(spare)->texture().get(), readTexture);
  // A spare of another size or format is left alone.
  Ref<ZVGPUTexture2D> small = ZVGPUTexture2D::textureWithContentSize({3, 3}, 1);
  spare = small;
  // Dropping this reference leaves the spare unshared, so its size is the only reason to refuse
  // it.
  small = nullptr;
  EXPECT_EQ(invert->outputImageReusingTexture(spare)->texture()->width(), 6);
}

// A filter name leads to its functions by adding Vertex and Fragment, with or without the
// namespace prefix. Filters of one name share a pipeline description, which is counted by the
// filters alive.
TEST(ZVGPUFilter, FunctionLookupAndSharedDescriptions) {
  Ref<ZVGPUFunctionLibrary> library = ZVGPUFunctionLibrary::kitLibrary();
  // The library is shared by the whole process, so these functions remain registered for later
  // tests.
  library->addFunction({QStringLiteral("SepiaVertex"), true, {}, {}});
  library->addFunction({QStringLiteral("SepiaFragment"), false, {}, [](const ZVGPUBindings&, ZVGPUTexture2D&) {}});
  library->addFunction({QStringLiteral("zevrant::Sepia2Fragment"), false, {}, [](const ZVGPUBindings&, ZVGPUTexture2D&) {}});
  Ref<ZVGPUFilter> sepia = ZVGPUFilter::filterWithName(QStringLiteral("Sepia"));
  ASSERT_TRUE(sepia->isValid());
  EXPECT_EQ(sepia->filterPipelineDescriptor()->vertexFunction->name, QStringLiteral("SepiaVertex"));
  EXPECT_EQ(sepia->filterPipelineDescriptor()->fragmentFunction->name, QStringLiteral("SepiaFragment"));
  // Sepia2 has just a fragment function, and that only under the prefixed name. The lookup finds
  // it there and takes the default vertex function for the missing half.
  Ref<ZVGPUFilter> sepia2 = ZVGPUFilter::filterWithName(QStringLiteral("Sepia2"));
  EXPECT_EQ(sepia2->filterPipelineDescriptor()->vertexFunction->name, QStringLiteral("zevrant::defaultTexturedVertex"));
  EXPECT_EQ(sepia2->filterPipelineDescriptor()->fragmentFunction->name, QStringLiteral("zevrant::Sepia2Fragment"));

  Ref<ZVGPUFilter> again = ZVGPUFilter::filterWithName(QStringLiteral("Sepia"));
  // The descriptions are compared as pointers: the second filter must get the same object, not an
  // equal one.
  EXPECT_EQ(again->filterPipelineDescriptor(), sepia->filterPipelineDescriptor());
  EXPECT_EQ(ZVGPUFilter::programUseCount(QStringLiteral("Sepia")), 2);
  // Destroying a filter gives its use back, so the count falls to 1.
  again = nullptr;
  EXPECT_EQ(ZVGPUFilter::programUseCount(QStringLiteral("Sepia")), 1);
  EXPECT_FALSE(ZVGPUFilter::filterWithName(QString()));
  EXPECT_EQ(ZVGPUFilter::nameFromClassName(QStringLiteral("ZVGPUGaussianBlurFilter")),
            QStringLiteral("CIGaussianBlurFilter"));
  // The prefix ZV alone is cut when CI already follows it, while ZVGPU is replaced by CI. A
  // trailing Filter stays in both cases.
  EXPECT_EQ(ZVGPUFilter::nameFromClassName(QStringLiteral("ZVCIThing")), QStringLiteral("CIThing"));
}

TEST(ZVGPUFilter, BindsArgumentsByNameAndKind) {
  // The function's name must be the filter's name followed by Fragment for the lookup to find it.
  addProbe(QStringLiteral("ProbeFragment"));
  Ref<ZVGPUFilter> filter = ZVGPUFilter::filterWithName(QStringLiteral("Probe"));
  filter->setInputImage(vg::test::gpuImageOf(vg::test::solidImage(1000, 500, Qt::blue)));
  // Two numbers for a three-component argument: the missing one is filled with zero.
  filter->setValueForKey(Value(ZVGPUVector::vectorWithArray({1.0, 2.0})), QStringLiteral("v3"));
  // Three numbers for a two-component integer argument: 7.9 is cut to 7, -3 is kept and the 5 is
  // dropped.
  filter->setValueForKey(Value(ZVGPUVector::vectorWithArray({7.9, -3.0, 5.0})), QStringLiteral("i2"));
  filter->setValueForKey(Value(ZVGPUVector::vectorWithArray({4.0})), QStringLiteral("f"));  // a list for a float: skipped
  filter->setValueForKey(Value(1.0), QStringLiteral("s"));                                    // a struct: logged, not bound
  filter->setValueForKey(Value(1.0), QStringLiteral("smp"));
  filter->setValueForKey(Value(1.0), QStringLiteral("unknown"));
  // The parameters that do not fit must not stop the pass, so an image is still expected.
  ASSERT_TRUE(filter->outputImage());
  EXPECT_EQ(probe().vector3, (std::array<float, 4>{1, 2, 0, 0}));
  EXPECT_EQ(probe().ints, (std::array<int32_t, 4>{7, -3, 0, 0}));
  // Still the probe's "not bound" value, as the list offered for this float was skipped.
  EXPECT_EQ(probe().scalar, -1);
  // The test never sets imageWidth or imageHeight; the filter supplies them from its input image.
  EXPECT_EQ(probe().width, 1000);
  EXPECT_EQ(probe().height, 500);
  EXPECT_TRUE(probe().sawTexture);
  // Setting nil removes a parameter.
  filter->setValueForKey(Value(), QStringLiteral("v3"));
  EXPECT_FALSE(filter->parameters().contains(QStringLiteral("v3")));
}

TEST(ZVGPUFilter, DisableAnswersTheInputAndOutputFormatIsAnOption) {
  Ref<ZVGPUImage> input = vg::test::gpuImageOf(vg::test::solidImage(8, 8, Qt::red));
  Ref<ZVGPUFilter> invert = ZVGPUFilter::filterWithName(QStringLiteral("CIColorInvert"));
  invert->setInputImage(input);
  Ref<ZVGPUImage> inverted = invert->outputImage();
  ASSERT_TRUE(inverted);
  EXPECT_EQ(inverted->pixelFormat(), 6);  // half floats unless asked otherwise
  // Red is (1, 0, 0), so its inverse has no red and full green.
  RGBAColor c = inverted->colorAtXY(3, 3)->rgba();
  EXPECT_NEAR(c.red, 0, 0.01);
  EXPECT_NEAR(c.green, 1, 0.01);
  // The format is read when the filter runs, so the same filter gives a different format on its
  // next output.
  invert->setValueForKey(Value(int64_t(1)), ZVGPUFilterOutputPixelFormatKey);
  EXPECT_EQ(invert->outputImage()->pixelFormat(), 1);
  invert->setValueForKey(Value(true), QStringLiteral("disable"));
  // The comparison is by identity: a disabled filter hands back the input image itself, not a
  // copy.
  EXPECT_EQ(invert->outputImage(), input);
}

TEST(ZVGPUGaussianBlurFilter, SmallRadiiPassThroughAndTwoPassesBlur) {
  // Called in each test that needs the kit's own filter classes, so the tests can run alone and in
  // any order.
  ZVGPURegisterKitFilters();
  QImage edge = vg::test::solidImage(40, 10, Qt::black);
  // The right half turns white, which puts a sharp vertical edge between columns 19 and 20.
  for (int y = 0; y < 10; ++y)
    for (int x = 20; x < 40; ++x) edge.setPixel(x, y, qRgb(255, 255, 255));
  Ref<ZVGPUImage> input = vg::test::gpuImageOf(edge);
  Ref<ZVGPUFilter> blur = ZVGPUFilter::filterWithName(QStringLiteral("CIGaussianBlur"));
  blur->setInputImage(input);
  // The limit lies between the two radii tried here: 0.4 returns the input image itself, 0.5
  // already blurs.
  blur->setValueForKey(Value(0.4), QStringLiteral("inputRadius"));
  EXPECT_EQ(blur->outputImage(), input);
  // Created after the pass-through call, so the count covers the 0.5 blur alone.
  PassLog log;
  blur->setValueForKey(Value(0.5), QStringLiteral("inputRadius"));
  EXPECT_NE(blur->outputImage(), input);
  EXPECT_EQ(log.count(QStringLiteral("CIGaussianBlur")), 2);
  for (double radius : {2.0, 6.0}) {  // sampled and recursive kernels
    blur->setValueForKey(Value(radius), QStringLiteral("inputRadius"));
    Ref<ZVGPUImage> blurred = blur->outputImage();
    // One sample lies on the black side of the edge and one on the white side. Both must have
    // moved towards grey, which shows that the blur spreads in both directions.
    const double left = blurred->colorAtXY(18, 5)->rgba().red, right = blurred->colorAtXY(21, 5)->rgba().red;
    EXPECT_GT(left, 0.05) << radius;
    EXPECT_LT(right, 0.95) << radius;
    // Column 1 is 18.5 pixels from the edge, about three times the larger radius, so next to
    // nothing of the white may arrive there.
    EXPECT_NEAR(blurred->colorAtXY(1, 5)->rgba().red, 0, 0.02) << radius;
    // The sample is within the larger radius of the image's border. Its alpha must stay near 1, so
    // the blur may not mix in clear pixels from outside the image.
    EXPECT_NEAR(blurred->colorAtXY(5, 5)->rgba().alpha, 1, 0.02) << radius;
  }
}

TEST(ZVGPUBlurredInputFilters, UnsharpMaskWithoutRadiusPassesTheInputAsBlurredImage) {
  ZVGPURegisterKitFilters();
  Ref<ZVGPUImage> input = vg::test::gpuImageOf(vg::test::solidImage(8, 8, Qt::gray));
  // Unsharp mask skips the blur without a radius; sharpen always blurs by 2; gloom by its radius.
  for (auto [name, radius] : {std::pair{"CIUnsharpMask", 0.0}, std::pair{"CISharpenLuminance", 0.0},
                              std::pair{"CIGloom", 3.0}}) {
    Ref<ZVGPUFilter> filter = ZVGPUFilter::filterWithName(QString::fromLatin1(name));
    filter->setInputImage(input);
    filter->setValueForKey(Value(radius), QStringLiteral("inputRadius"));
    // A new log for each filter, so index 0 below is this filter's own first pass.
    PassLog log;
    ASSERT_TRUE(filter->outputImage()) << name;
    const Dictionary* own = log.nth(QString::fromLatin1(name), 0);
    ASSERT_TRUE(own) << name;
    // The blurred image is read from the parameters the final pass was given, as it is not kept on
    // the filter.
    Ref<ZVGPUImage> blurred = own->get(QStringLiteral("blurredImage")).asRef<ZVGPUImage>();
    if (QString::fromLatin1(name) == QStringLiteral("CIUnsharpMask")) EXPECT_EQ(blurred, input);
    else EXPECT_NE(blurred, input) << name;
    // The blurred image is handed to the pass alone. Left among the filter's parameters, it would
    // survive into the next output with an old picture.
    EXPECT_FALSE(filter->parameters().contains(QStringLiteral("blurredImage")));
  }
}

// The rotoscope is a chain of smaller stages. The test reads the stage order and the values worked
// out from inputLevel out of the log, without looking at pixels.
TEST(ZVGPURotoscopeFilter, StagesGetTheirParametersFromTheLevel) {
  ZVGPURegisterKitFilters();
  Ref<ZVGPUImage> input = vg::test::gpuImageOf(vg::test::solidImage(6, 6, Qt::darkGreen));
  Ref<ZVGPUFilter> rotoscope = ZVGPUFilter::filterWithName(QStringLiteral("CIRotoscope"));
  rotoscope->setInputImage(input);
  {
    // The enclosing block ends this log before the loop below creates its own, because only one
    // may observe at a time.
    PassLog log;
    ASSERT_TRUE(rotoscope->outputImage());
    const Dictionary* first = log.nth(QStringLiteral("CIBilateralBlur3"), 0);
    const Dictionary* second = log.nth(QStringLiteral("CIBilateralBlur3"), 1);
    ASSERT_TRUE(first && second);
    // In the first stage sr is a quarter of sd: 0.28196 / 4 = 0.07049. The same ratio holds at
    // level 0 further down, where 0.008397 / 4 gives 0.002099. The second stage does not follow
    // it.
    EXPECT_NEAR(first->get(QStringLiteral("sd")).toDouble(), 0.28196, 1e-5);
    EXPECT_NEAR(first->get(QStringLiteral("sr")).toDouble(), 0.07049, 1e-5);
    EXPECT_NEAR(second->get(QStringLiteral("sd")).toDouble(), 1.531501, 1e-5);
    EXPECT_NEAR(second->get(QStringLiteral("sr")).toDouble(), 0.032875, 1e-5);
    EXPECT_EQ(first->get(ZVGPUFilterOutputPixelFormatKey).toInt(), 1);
    const Dictionary* edges = log.nth(QStringLiteral("CIDogSep"), 0);
    ASSERT_TRUE(edges);
    EXPECT_NEAR(edges->get(QStringLiteral("sigma_e")).toDouble(), 0.65742, 1e-5);
    EXPECT_NEAR(edges->get(QStringLiteral("sigma_r")).toDouble(), 1.03292, 1e-5);
    EXPECT_NEAR(edges->get(QStringLiteral("tau")).toDouble(), 0.96644, 1e-5);
    EXPECT_EQ(edges->get(QStringLiteral("phi")).toDouble(), 2);
    EXPECT_EQ(edges->get(QStringLiteral("e")).toDouble(), 0);
    // The edge detection runs as two passes under one name, and the second is marked by pass = 1.
    EXPECT_EQ(log.nth(QStringLiteral("CIDogSep"), 1)->get(QStringLiteral("pass")).toInt(), 1);
    // With borders on, the chain ends by multiplying the outlines over the flattened colours.
    EXPECT_EQ(log.passes.back().first, QStringLiteral("CIMultiply"));
  }
  // bilaterals is the exact number of bilateral passes expected, edges tells whether CIDogSep runs
  // at all, and last names the final pass.
  struct Case { double level; int type; bool borders; int bilaterals; bool edges; const char* last; };
  // Type 0 runs three bilateral passes at level 0 and four at 0.55, and without borders it skips
  // the edge stage and ends on the quantised colours. Type 1 runs the edge stage even with borders
  // off and ends by inverting it.
  for (const Case& c : {Case{0, 0, true, 3, true, "CIMultiply"}, Case{0.55, 1, false, 2, true, "CIColorInvert"},
                        Case{0.55, 0, false, 4, false, "CIColorQuantificationToRGB"}}) {
    rotoscope->setValueForKey(Value(float(c.level)), QStringLiteral("inputLevel"));
    rotoscope->setValueForKey(Value(c.type), QStringLiteral("inputType"));
    rotoscope->setValueForKey(Value(c.borders), QStringLiteral("inputBorders"));
    PassLog log;
    ASSERT_TRUE(rotoscope->outputImage());
    EXPECT_EQ(log.count(QStringLiteral("CIBilateralBlur3")), c.bilaterals) << c.level << " " << c.type;
    EXPECT_EQ(log.count(QStringLiteral("CIDogSep")) > 0, c.edges) << c.type;
    EXPECT_EQ(log.passes.back().first, QString::fromLatin1(c.last)) << c.type;
    if (c.level == 0) {
      EXPECT_NEAR(log.nth(QStringLiteral("CIBilateralBlur3"), 0)->get(QStringLiteral("sd")).toDouble(), 0.008397, 1e-6);
      EXPECT_NEAR(log.nth(QStringLiteral("CIBilateralBlur3"), 0)->get(QStringLiteral("sr")).toDouble(), 0.002099, 1e-6);
    }
  }
  // Running the stages must leave the filter's own input in place.
  EXPECT_FALSE(rotoscope->inputImage() == nullptr);
}

// The filter keeps its rotoscope image and runs only the halftone again when the picture is
// unchanged. The number of bilateral passes in each log tells whether the cache was used.
TEST(ZVGPURetroFilter, HalftoneParametersAndTheContentKeyedCache) {
  ZVGPURegisterKitFilters();
  vg::test::CurrentGPUContext context;
  Ref<ZVGPUImage> input = vg::test::gpuImageOf(vg::test::solidImage(6, 6, Qt::yellow));
  Ref<ZVGPUFilter> retro = ZVGPUFilter::filterWithName(QStringLiteral("Retro"));
  retro->setInputImage(input);
  {
    PassLog log;
    ASSERT_TRUE(retro->outputImage());
    const Dictionary* halftone = log.nth(QStringLiteral("CIHalftone"), 0);
    ASSERT_TRUE(halftone);
    EXPECT_FLOAT_EQ(halftone->get(QStringLiteral("level")).toFloat(), 0.5f);
    EXPECT_FLOAT_EQ(halftone->get(QStringLiteral("dotWidth")).toFloat(), 2.5f);
    EXPECT_GT(log.count(QStringLiteral("CIBilateralBlur3")), 0);
  }
  {
    PassLog log;
    // The dots scale with the resolution: the default width of 2.5 becomes 2.5 * 300 / 72 =
    // 10.4167. The rotoscope does not depend on this value, so no bilateral pass may run.
    retro->setValueForKey(Value(300.0), QStringLiteral("inputDPI"));
    retro->setInputImage(input);  // the same image: the cache stays
    ASSERT_TRUE(retro->outputImage());
    EXPECT_NEAR(log.nth(QStringLiteral("CIHalftone"), 0)->get(QStringLiteral("dotWidth")).toDouble(), 10.4167, 1e-3);
    EXPECT_EQ(log.count(QStringLiteral("CIBilateralBlur3")), 0);
  }
  {
    // Pixels edited in place make the cached rotoscope stale.
    PassLog log;
    // The texture is written behind the filter's back, with no setter called, so comparing image
    // pointers would miss the change. The cache has to be checked against the pixels.
    input->texture()->setTexel(0, 0, {0, 0, 1, 1});
    ASSERT_TRUE(retro->outputImage());
    EXPECT_GT(log.count(QStringLiteral("CIBilateralBlur3")), 0);
  }
  {
    PassLog log;
    retro->setInputImage(vg::test::gpuImageOf(vg::test::solidImage(6, 6, Qt::cyan)));
    // Setting a different image drops the cache at once, before anything is rendered.
    EXPECT_FALSE(static_cast<ZVGPURetroFilter&>(*retro).cachedImage());
    ASSERT_TRUE(retro->outputImage());
    EXPECT_GT(log.count(QStringLiteral("CIBilateralBlur3")), 0);
  }
}

TEST(ZVGPUComposedRotoscopeFilter, DotsFromLevelSizeAndResolution) {
  ZVGPURegisterKitFilters();
  Ref<ZVGPUImage> input = vg::test::gpuImageOf(vg::test::solidImage(6, 6, Qt::magenta));
  Ref<ZVGPUFilter> composed = ZVGPUFilter::filterWithName(QStringLiteral("Rotoscope"));
  EXPECT_FALSE(composed->isValid());  // no pipeline of its own
  composed->setInputImage(input);
  {
    PassLog log;
    Ref<ZVGPUImage> plain = composed->outputImage();  // level 0: the rotoscope image itself
    // The same object is expected: at level 0 no halftone is laid over the cached rotoscope.
    EXPECT_EQ(plain, static_cast<ZVGPUComposedRotoscopeFilter&>(*composed).cachedImage());
    EXPECT_EQ(log.count(QStringLiteral("CIHalftone")), 0);
  }
  composed->setValueForKey(Value(2.0f), QStringLiteral("inputLevel"));
  composed->setValueForKey(Value(4.0f), QStringLiteral("inputDotSize"));
  composed->setValueForKey(Value(144.0f), QStringLiteral("inputDPI"));
  PassLog log;
  ASSERT_TRUE(composed->outputImage());
  EXPECT_EQ(log.count(QStringLiteral("CIBilateralBlur3")), 0);  // the cached rotoscope is reused
  const Dictionary* halftone = log.nth(QStringLiteral("CIHalftone"), 0);
  ASSERT_TRUE(halftone);
  EXPECT_FLOAT_EQ(halftone->get(QStringLiteral("level")).toFloat(), 1);
  // The resolution does not act here as it does in Retro, where the width is multiplied by DPI /
  // 72. That rule would turn a size of 4 at 144 into 8, not 4.
  EXPECT_FLOAT_EQ(halftone->get(QStringLiteral("dotWidth")).toFloat(), 4);
  // The log has counted no bilateral pass so far, so any found after this call come from the new
  // input.
  composed->setInputImage(vg::test::gpuImageOf(vg::test::solidImage(6, 6, Qt::white)));
  ASSERT_TRUE(composed->outputImage());
  EXPECT_GT(log.count(QStringLiteral("CIBilateralBlur3")), 0);
}

TEST(ZVGPUPenFilter, RunsTheRotoscopeForOutlines) {
  ZVGPURegisterKitFilters();
  Ref<ZVGPUFilter> pen = ZVGPUFilter::filterWithName(QStringLiteral("Pen"));
  pen->setInputImage(vg::test::gpuImageOf(vg::test::solidImage(6, 6, Qt::gray)));
  pen->setValueForKey(Value(0.3f), QStringLiteral("inputLevel"));
  PassLog log;
  ASSERT_TRUE(pen->outputImage());
  // The chain ends as the rotoscope does for type 1, with the inverted edges. No multiply may run,
  // since there are no colours to lay the lines over.
  EXPECT_EQ(log.passes.back().first, QStringLiteral("CIColorInvert"));
  EXPECT_EQ(log.count(QStringLiteral("CIMultiply")), 0);
}

TEST(ZVGPURotoscopeFilter, PhotographPicture) {
  QImage photo(QStringLiteral("/work/shared/photos/chelsea.png"));
  // Without the photograph the test is reported as skipped, not failed.
  if (photo.isNull()) GTEST_SKIP() << "the shared photographs are not here";
  ZVGPURegisterKitFilters();
  // scaledToWidth keeps the proportions, so only the width is fixed.
  Ref<ZVGPUImage> input = vg::test::gpuImageOf(photo.scaledToWidth(300));
  Ref<ZVGPUFilter> rotoscope = ZVGPUFilter::filterWithName(QStringLiteral("CIRotoscope"));
  rotoscope->setInputImage(input);
  Ref<ZVGPUImage> output = rotoscope->outputImage();
  ASSERT_TRUE(output);
  EXPECT_EQ(output->texture()->width(), input->texture()->width());
  Ref<ZVImage> picture = output->ZVImageValue();
  ASSERT_TRUE(picture);
  // Written out for looking at; the result of the save is not checked.
  picture->CGImage()->image().save(QStringLiteral("/tmp/gpu-rotoscope.png"));
  // A chain that merely passed the photograph through would keep the width and still fail here.
  EXPECT_NE(output->texture()->copyRGBA8FromRect(output->extent()), input->texture()->copyRGBA8FromRect(input->extent()));
}

namespace vg {
namespace {

// A disc of the radius (black on white unless given), drawn smooth.
QImage discPicture(int side, int radius, QColor disc = Qt::black, QColor paper = Qt::white) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(paper);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // A pen would stroke along the rim and make the disc wider than its radius.
  painter.setPen(Qt::NoPen);
  painter.setBrush(disc);
  painter.drawEllipse(QPointF(side / 2.0, side / 2.0), radius, radius);
  return image;
}

// Lightness of the output's pixels (0 black, 255 white).
QImage greyOf(const Ref<ZVGPUImage>& image) {
  // A missing image becomes a null QImage, so callers can test isNull() once instead of checking
  // each step.
  Ref<ZVImage> picture = image ? image->ZVImageValue() : nullptr;
  return picture ? picture->CGImage()->image().convertToFormat(QImage::Format_Grayscale8) : QImage();
}

// The share of pixels darker than half within `band` pixels of the disc's edge, and
// the share lighter than half far from it, inside and out.
std::pair<double, double> edgeDarkness(const QImage& grey, int radius, double band) {
  int near = 0, nearDark = 0, far = 0, farLight = 0;
  const double c = grey.width() / 2.0;
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) {
      // The distance to the circle's line, not to its centre, so inside and outside count alike.
      // Adding 0.5 measures from pixel centres. With a side of 160 and radius 50, pixel (130, 79)
      // is 50.5 from the centre and so 0.5 from the edge.
      const double d = std::abs(std::hypot(x + 0.5 - c, y + 0.5 - c) - radius);
      const int v = qGray(grey.pixel(x, y));
      // The comparison adds 0 or 1. Pixels farther out than the band but within 12 count for
      // neither share, which leaves the soft flank of a line out of both.
      if (d <= band) near++, nearDark += v < 128;
      if (d > 12) far++, farLight += v >= 128;
    }
  // Both counts must be above zero. The picture used below, a disc of 50 in a square of 160, has
  // pixels in both zones.
  return {double(nearDark) / near, double(farLight) / far};
}

// The pen draws the outline of a disc, and lines on a photograph; the rotoscope's
// outlines darken the disc's edge over its flat colours.
TEST(ZVGPURotoscopeFilter, OutlinesAreDrawn) {
  ZVGPURegisterKitFilters();
  vg::test::CurrentGPUContext context;
  const int side = 160, radius = 50;
  Ref<ZVGPUImage> disc = vg::test::gpuImageOf(discPicture(side, radius));
  Ref<ZVGPUFilter> pen = ZVGPUFilter::filterWithName(QStringLiteral("Pen"));
  pen->setInputImage(disc);
  const QImage penDisc = greyOf(pen->outputImage());
  ASSERT_FALSE(penDisc.isNull());
  penDisc.save(QStringLiteral("/tmp/gpu-pen-disc.png"));
  // The disc's inside is dark in the picture but flat: only its edge gets a line.
  auto [penNear, penFar] = edgeDarkness(penDisc, radius, 2.5);
  // A line may be thinner than the ring of 2.5 pixels on each side, so only a part of the ring has
  // to be dark. Away from the edge nearly everything must be light, the disc's inside included.
  EXPECT_GT(penNear, 0.3);
  EXPECT_GT(penFar, 0.95);

  // A mid-grey disc, so that a dark line shows on both of its sides.
  Ref<ZVGPUFilter> rotoscope = ZVGPUFilter::filterWithName(QStringLiteral("CIRotoscope"));
  rotoscope->setInputImage(vg::test::gpuImageOf(discPicture(side, radius, QColor(110, 110, 110), QColor(230, 230, 230))));
  const QImage outlined = greyOf(rotoscope->outputImage());
  // The input and the other settings stay the same, so the outlines are the only thing that
  // differs between the two pictures.
  rotoscope->setValueForKey(Value(false), QStringLiteral("inputBorders"));
  const QImage flat = greyOf(rotoscope->outputImage());
  ASSERT_FALSE(outlined.isNull() || flat.isNull());
  outlined.save(QStringLiteral("/tmp/gpu-rotoscope-disc.png"));
  int darker = 0, ring = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double d = std::abs(std::hypot(x + 0.5 - side / 2.0, y + 0.5 - side / 2.0) - radius);
      // Only the ring within 2.5 pixels of the edge is compared, as in the pen check above.
      if (d > 2.5) continue;
      ring++;
      // A pixel counts when the outlined picture is more than 40 levels darker: where the flat one
      // has 110, it must be below 70. Smaller differences are not taken for a line.
      darker += qGray(outlined.pixel(x, y)) + 40 < qGray(flat.pixel(x, y));
    }
  EXPECT_GT(double(darker) / ring, 0.3);

  QImage photo(QStringLiteral("/work/shared/photos/chelsea.png"));
  // The disc checks above have already run by now, so a skip here leaves out the photograph alone.
  if (photo.isNull()) GTEST_SKIP() << "the shared photographs are not here";
  pen->setInputImage(vg::test::gpuImageOf(photo.scaledToWidth(300)));
  const QImage penPhoto = greyOf(pen->outputImage());
  ASSERT_FALSE(penPhoto.isNull());
  penPhoto.save(QStringLiteral("/tmp/gpu-pen-photo.png"));
  int dark = 0;
  for (int y = 0; y < penPhoto.height(); ++y)
    for (int x = 0; x < penPhoto.width(); ++x) dark += qGray(penPhoto.pixel(x, y)) < 128;
  const double share = double(dark) / (penPhoto.width() * penPhoto.height());
  // The bounds rule out the two empty results, a page left white and one gone mostly black.
  // Between 1 and 50 percent of the pixels have to be dark.
  EXPECT_GT(share, 0.01);
  EXPECT_LT(share, 0.5);
}

}  // namespace
}  // namespace vg
