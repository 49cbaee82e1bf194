#include "Platform/Graphics/Color.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

#include "Platform/Graphics/ColorSpacePrivate.h"
#include "Platform/Graphics/ColorTransform.h"

using namespace vg;

TEST(ColorSpace, NamedSpacesAndModels) {
  struct Case {
    const char* name;
    ColorSpaceModel model;
    size_t components;
  };
  const Case cases[] = {
      {ColorSpaceName::GenericGray, ColorSpaceModel::Monochrome, 1}, {ColorSpaceName::GenericRGB, ColorSpaceModel::RGB, 3},
      {ColorSpaceName::SRGB, ColorSpaceModel::RGB, 3},               {ColorSpaceName::GenericCMYK, ColorSpaceModel::CMYK, 4},
      {ColorSpaceName::GenericLab, ColorSpaceModel::Lab, 3},         {ColorSpaceName::DeviceCMYK, ColorSpaceModel::CMYK, 4},
  };
  for (const Case& c : cases) {
    Ref<ColorSpace> space = ColorSpace::withName(QString::fromLatin1(c.name));
    ASSERT_TRUE(space) << c.name;
    EXPECT_EQ(space->model(), c.model) << c.name;
    EXPECT_EQ(space->numberOfComponents(), c.components) << c.name;
    EXPECT_FALSE(space->iccData().isEmpty()) << c.name;
  }
  EXPECT_FALSE(ColorSpace::withName(QStringLiteral("kCGColorSpaceNoSuchSpace")));
  // Device and generic spaces share profiles but are different spaces.
  EXPECT_FALSE(ColorSpace::deviceRGB()->isEqual(ColorSpace::genericRGB().get()));
  EXPECT_TRUE(ColorSpace::genericRGB()->isEqual(ColorSpace::withName(QStringLiteral("kCGColorSpaceSRGB")).get()));
}

TEST(ColorSpace, ProfileDataInAndOut) {
  // Our own profile data makes an equal-data space back.
  Ref<ColorSpace> cmyk = ColorSpace::withICCData(ColorSpace::genericCMYK()->iccData());
  ASSERT_TRUE(cmyk);
  EXPECT_EQ(cmyk->model(), ColorSpaceModel::CMYK);
  EXPECT_EQ(cmyk->iccData(), ColorSpace::genericCMYK()->iccData());
  // A profile file written by another program.
  QFile adobe(QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc"));
  if (adobe.open(QIODevice::ReadOnly)) {
    Ref<ColorSpace> space = ColorSpace::withICCData(adobe.readAll());
    ASSERT_TRUE(space);
    EXPECT_EQ(space->model(), ColorSpaceModel::RGB);
  }
  // Data that is no profile, or a truncated one, gives none.
  for (const QByteArray& bad : {QByteArray(), QByteArray("not a profile"), cmyk->iccData().left(200)})
    EXPECT_FALSE(ColorSpace::withICCData(bad));
  // A colour space or device class that no profile kind has (the header's fields at 16
  // and 12) is read as a number, never as one of the library's kinds.
  for (int offset : {16, 12}) {
    QByteArray odd = ColorSpace::genericRGB()->iccData();
    odd.replace(offset, 4, QByteArray("\xD9\x52\x41\x59", 4));
    EXPECT_FALSE(ColorSpace::withICCData(odd)) << offset;
  }
}

TEST(Color, ComponentsAreCheckedAndNaNReadsAsZero) {
  EXPECT_FALSE(Color::withColorSpace(ColorSpace::genericRGB(), std::vector<double>{1, 0, 0}));  // no alpha
  EXPECT_FALSE(Color::withColorSpace(nullptr, std::vector<double>{1, 1}));
  Ref<Color> c = Color::calibratedRGB(NAN, 0.5, 1, 1);
  EXPECT_EQ(c->component(0), 0);
  EXPECT_EQ(c->alpha(), 1);
  EXPECT_EQ(c->rgba(), (RGBAColor{0, 0.5, 1, 1}));
}

TEST(Color, ConversionBetweenSpaces) {
  // Grey and RGB share the sRGB curve: grey 0.5 is RGB 0.5.
  Ref<Color> grey = Color::calibratedWhite(0.5, 0.25);
  Ref<Color> rgb = grey->colorUsingColorSpace(ColorSpace::genericRGB());
  ASSERT_TRUE(rgb);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(rgb->component(i), 0.5, 1e-3);
  EXPECT_EQ(rgb->alpha(), 0.25);

  // RGB to CMYK and back keeps the colour within the printer's gamut.
  Ref<Color> orange = Color::calibratedRGB(0.8, 0.5, 0.2, 1);
  Ref<Color> cmyk = orange->colorUsingColorSpace(ColorSpace::genericCMYK());
  ASSERT_TRUE(cmyk);
  EXPECT_EQ(cmyk->numberOfComponents(), 5u);
  EXPECT_LT(cmyk->component(0), cmyk->component(2));  // less cyan than yellow
  Ref<Color> back = cmyk->colorUsingColorSpace(ColorSpace::genericRGB());
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(back->component(i), orange->component(i), 0.05);

  // Device CMYK uses the generic profile: converting between them changes nothing.
  Ref<Color> device = Color::deviceCMYK(0.1, 0.2, 0.3, 0.4, 1);
  EXPECT_EQ(device->colorUsingColorSpace(ColorSpace::genericCMYK())->components(), device->components());

  // Catalogue colours have no space: they do not convert, but draw as their appearance.
  Ref<Color> named = Color::named("System", "controlColor", Color::calibratedRGB(0, 1, 0, 1));
  EXPECT_FALSE(named->colorUsingColorSpace(ColorSpace::genericRGB()));
  EXPECT_EQ(named->rgba(), (RGBAColor{0, 1, 0, 1}));
  EXPECT_TRUE(named->isEqual(Color::named("System", "controlColor").get()));
  EXPECT_FALSE(named->isEqual(Color::named("System", "textColor").get()));
}

TEST(ColorTransform, BytesMatchDoublesAndAreShared) {
  auto bytes = ColorTransform::cached(*ColorSpace::genericRGB(), *ColorSpace::genericCMYK(), RenderingIntent::Default,
                                      ColorTransform::Format::Byte);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes, ColorTransform::cached(*ColorSpace::genericRGB(), *ColorSpace::genericCMYK(),
                                          RenderingIntent::Default, ColorTransform::Format::Byte));
  const uint8_t in[3] = {204, 128, 51};
  uint8_t out[4] = {};
  bytes->convert(in, out, 1);
  Ref<Color> cmyk = Color::calibratedRGB(0.8, 128 / 255.0, 0.2, 1)->colorUsingColorSpace(ColorSpace::genericCMYK());
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(out[i], cmyk->component(i) * 255, 3) << i;
}
