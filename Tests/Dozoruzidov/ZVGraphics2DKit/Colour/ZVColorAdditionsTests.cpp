/*
 * Exercises the free functions that build colours from hex values, describe them as hex or plain
 * text, pick a contrasting grey, split them into hue, saturation and brightness, and compare them
 * by value. Most expectations are exact component lists, so they pin down rounding, clamping and
 * default values as well as the main result. Colours in grey, CMYK and named forms appear beside
 * RGB ones to check that a conversion comes before the components are used.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorAdditions.h"

#include <gtest/gtest.h>

using namespace vg;

TEST(ZVColorAdditions, HexConstructors) {
  Ref<Color> c = colorWithWebhex(0xFF000080u);
  // The lowest byte is the alpha: 0x80 is 128, and 128 / 255 is about 0.502. The division is done
  // in float and then widened, because the comparison is exact and a division in double would give
  // a slightly different number.
  EXPECT_EQ(c->components(), (std::vector<double>{1, 0, 0, double(128.0f / 255.0f)}));
  // The top byte of a hex RGB value is ignored.
  Ref<Color> red = colorWithCalibratedHexRGBAlpha(0x12FF0000u, 1);
  EXPECT_EQ(red->components(), (std::vector<double>{1, 0, 0, 1}));
  EXPECT_TRUE(red->isEqual(colorWithWebhexAlpha(0xFF0000u, 1).get()));
  EXPECT_EQ(red->colorSpace(), ColorSpace::genericRGB());
}

TEST(ZVColorAdditions, WebStringTruncatesAndContrastColourUsesLuminance) {
  // 0.999 * 255 is 254.745, which is cut to 254, or fe; rounding would give ff.
  EXPECT_EQ(webString(*Color::calibratedRGB(0.999, 0, 0, 1)), "fe0000");
  EXPECT_EQ(webString(*Color::calibratedWhite(1, 1)), "ffffff");
  // A colour without a space cannot be converted: white.
  EXPECT_EQ(webString(*Color::named("System", "x")), "ffffff");
  struct Case {
    Ref<Color> color;
    double expectedWhite;
  };
  const Case cases[] = {
      {Color::deviceRGB(0, 1, 0, 1), 0},            // luminance 0.7154: black
      {Color::deviceRGB(1, 0, 0, 1), 1},            // 0.2125: white
      {Color::deviceRGB(0, 0, 1, 1), 1},
      {Color::deviceRGB(0.5, 0.5, 0.5, 1), 1},      // exactly 0.5: white (strictly greater)
  };
  for (const Case& c : cases) {
    Ref<Color> contrast = monoContrastColor(*c.color);
    // The contrast colour has two components, white and alpha, and the alpha is 1 here in every
    // case.
    EXPECT_EQ(contrast->components(), (std::vector<double>{c.expectedWhite, 1})) << c.color->description().toStdString();
  }
}

TEST(ZVColorAdditions, HueSaturationBrightness) {
  struct Case {
    double r, g, b, hue, saturation, brightness;
  };
  // The hue is a fraction of a full turn. For (1, 0.5, 0) the largest part is red and the spread
  // is 1, so the hue is (0.5 - 0) / 1 / 6 = 0.0833, or 30 / 360. Black and grey have no spread and
  // give a hue and saturation of 0.
  const Case cases[] = {
      {1, 0, 0, 0, 1, 1},           {0, 1, 0, 1.0 / 3, 1, 1}, {0, 0, 1, 2.0 / 3, 1, 1},
      {0, 0, 0, 0, 0, 0},           {0.4, 0.4, 0.4, 0, 0, 0.4}, {1, 0.5, 0, 30.0 / 360, 1, 1},
  };
  for (const Case& c : cases) {
    // -1 lies outside the valid results, so an output that was never written fails the checks.
    double h = -1, s = -1, v = -1, a = -1;
    zvGetColorSpaceHueSaturationBrightnessAlpha(*Color::calibratedRGB(c.r, c.g, c.b, 0.5), &h, &s, &v, &a);
    EXPECT_NEAR(h, c.hue, 1e-12);
    EXPECT_NEAR(s, c.saturation, 1e-12);
    EXPECT_EQ(v, c.brightness);
    EXPECT_EQ(a, 0.5);
  }
  // Callers may pass null for outputs they do not need; here that holds for all four at once.
  zvGetColorSpaceHueSaturationBrightnessAlpha(*Color::calibratedRGB(1, 0, 0, 1), nullptr, nullptr, nullptr, nullptr);
}

TEST(ZVColorAdditions, HueSaturationBrightnessOfGreyAndCMYKGoThroughRGB) {
  double h = -1, s = -1, v = -1, a = -1;
  // A grey colour has two components, 0.5 and 0.8 here, so reading them as red and green would
  // give a wrong brightness and a false hue.
  zvGetColorSpaceHueSaturationBrightnessAlpha(*Color::calibratedWhite(0.5, 0.8), &h, &s, &v, &a);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(v, 0.5);  // not the alpha read as green
  EXPECT_EQ(a, 0.8);
  // Magenta and yellow ink make red, not the cyan its raw components would say.
  zvGetColorSpaceHueSaturationBrightnessAlpha(*Color::deviceCMYK(0, 1, 1, 0, 0.6), &h, &s, &v, &a);
  // Red sits where the hue wraps round, so a slight shift can land just above 0 or just below 1.
  // The limits are loose because the conversion from CMYK ink need not give pure red.
  EXPECT_TRUE(h < 0.05 || h > 0.95) << h;
  EXPECT_GT(s, 0.8);
  EXPECT_GT(v, 0.8);
  EXPECT_NEAR(a, 0.6, 1e-6);
}

TEST(ZVColorAdditions, ValueEquality) {
  Ref<Color> rgb = Color::calibratedRGB(0.5, 0.5, 0.5, 1);
  EXPECT_TRUE(isEqualToValueOfObject(*rgb, Color::calibratedRGB(0.5, 0.5, 0.5, 1).get()));
  EXPECT_FALSE(isEqualToValueOfObject(*rgb, Color::calibratedRGB(0.5, 0.5, 0.5, 0.9).get()));  // alpha differs
  EXPECT_FALSE(isEqualToValueOfObject(*rgb, Color::calibratedWhite(0.5, 1).get()));           // models differ
  // The same components in another space with the same profile are equal by value.
  EXPECT_TRUE(isEqualToValueOfObject(*rgb, Color::deviceRGB(0.5, 0.5, 0.5, 1).get()));
  EXPECT_TRUE(isEqualToValueOfObject(*Color::named("A", "b"), Color::named("A", "b").get()));
  EXPECT_FALSE(isEqualToValueOfObject(*Color::named("A", "b"), rgb.get()));
  // A null object is a valid argument and equals no colour.
  EXPECT_FALSE(isEqualToValueOfObject(*rgb, nullptr));
}

TEST(ZVColorAdditions, TextForm) {
  // The form has four numbers with six decimals in the order red, green, blue, alpha. A grey is
  // expanded first, and a named colour is written through the colour supplied with it.
  EXPECT_EQ(ZVStringFromColor(*Color::calibratedRGB(1, 1, 1, 1)), "1.000000 1.000000 1.000000 1.000000");
  EXPECT_EQ(ZVStringFromColor(*Color::calibratedWhite(0, 0.5)), "0.000000 0.000000 0.000000 0.500000");
  EXPECT_EQ(ZVStringFromColor(*Color::named("A", "b", Color::calibratedRGB(0, 1, 0, 1))),
            "0.000000 1.000000 0.000000 1.000000");
  Ref<Color> back = ZVColorFromString(QStringLiteral("1.000000 1.000000 1.000000 1.000000"));
  EXPECT_TRUE(back->isEqual(Color::calibratedRGB(1, 1, 1, 1).get()));
  struct Case {
    const char* text;
    std::vector<double> components;
  };
  // A missing or unreadable number ends the reading, and the rest take their defaults: "0.5 x 0.5
  // 0.5" keeps the first 0.5, then green and blue are 0 and alpha is 1. By contrast "nan" counts
  // as a number, becomes 0 and lets the reading go on. A fifth number is ignored.
  const Case cases[] = {
      {"0.25 0.5", {0.25, 0.5, 0, 1}},         // missing numbers: 0, alpha 1
      {"", {0, 0, 0, 1}},
      {"  0.1\t0.2\n0.3 0.4 9", {0.1, 0.2, 0.3, 0.4}},
      {"0.5 x 0.5 0.5", {0.5, 0, 0, 1}},       // reading stops at the first non-number
      {"nan 1 1 1", {0, 1, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(ZVColorFromString(QString::fromUtf8(c.text))->components(), c.components) << c.text;
}
