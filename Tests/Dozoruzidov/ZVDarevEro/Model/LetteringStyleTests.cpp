/*
 * Checks what a lettering takes from its style: the default values, the font with its size and
 * traits, and the layout mode. Fonts are changed through the lettering's own setters and read back
 * from it. A lettering can also override a style value, and the last test shows that an override
 * keeps a change of the style from reaching it.
 */
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "LetteringTestSupport.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"

using namespace vg;
using namespace vg::test;

TEST(LetteringStyle, DefaultsOfANewLetteringStyle) {
  Ref<StyleDef> style = letteringStyle();
  auto rgba = [&](const QString& key) { return style->valueForKey(key).as<Color>()->rgba(); };
  EXPECT_NEAR(rgba(StyleStrokeColor).red, 0.3, 1e-3);
  EXPECT_EQ(rgba(StyleStrokeColor).green, 0);
  EXPECT_NEAR(rgba(StyleStrokeOutlineAltColor).blue, 0.5, 1e-3);
  EXPECT_FLOAT_EQ(style->valueForKey(StyleStrokeWidth).toFloat(), 1.5f);
  EXPECT_EQ(style->valueForKey(StyleStrokeOutlineCount).toInt(), 3);
  EXPECT_EQ(style->valueForKey(StyleStrokeJoinStyle).toInt(), 1);
  EXPECT_TRUE(style->valueForKey(StyleLetteringJoined).toBool());
  EXPECT_EQ(rgba(StyleFontColor), (RGBAColor{0, 0, 0, 1}));
  auto* gradient = style->valueForKey(StyleFillGradient).as<ZVGradient>();
  ASSERT_TRUE(gradient);
  EXPECT_FLOAT_EQ(gradient->angle(), 90);
  ASSERT_EQ(gradient->colorStops().size(), 2u);
  // The display face stands in through the substitution table: a bold face at 48 points.
  auto* font = style->valueForKey(StyleFontFont).as<Font>();
  ASSERT_TRUE(font);
  EXPECT_EQ(font->pointSize(), 48);
  EXPECT_TRUE(font->isBold());
}

// A step moves the font by one point but scales the frame by a tenth. 100 x 50 grows by 1.1 to 110
// x 55, then shrinks by 0.9 to 99 x 49.5, so a step up and a step down restore the font size but
// not the frame.
TEST(LetteringStyle, FontSizeStepsResizeTheLettering) {
  Ref<Lettering> l = shapeLettering("BOOM", {100, 50});
  l->transformedGlyphs();
  l->makeFontBigger();
  EXPECT_EQ(l->font()->pointSize(), 49);
  EXPECT_NEAR(l->size().width, 110, 1e-4);
  EXPECT_NEAR(l->size().height, 55, 1e-4);
  EXPECT_TRUE(l->needsGlyphRebuild());
  l->makeFontSmaller();
  EXPECT_EQ(l->font()->pointSize(), 48);
  EXPECT_NEAR(l->size().width, 99, 1e-3);
  EXPECT_NEAR(l->size().height, 49.5, 1e-3);
  EXPECT_FALSE(l->selectedFontSize());
}

TEST(LetteringStyle, FontFamilyFaceAndTraits) {
  Ref<Lettering> l = shapeLettering("BOOM");
  EXPECT_TRUE(l->bold());
  l->setBold(false);
  EXPECT_FALSE(l->bold());
  EXPECT_EQ(l->selectedFontFamily().string(), "Comic Neue");
  l->setSelectedFontFamily(Value(QStringLiteral("DejaVu Sans")));
  EXPECT_EQ(l->font()->familyName(), "DejaVu Sans");
  EXPECT_EQ(l->font()->pointSize(), 48);
  l->setItalic(true);
  EXPECT_TRUE(l->italic());
  QString style = l->selectedFontStyle().string();
  // An unknown style name is ignored, so the face chosen before stays.
  l->setSelectedFontStyle(Value(QStringLiteral("No Such Style")));
  EXPECT_EQ(l->selectedFontStyle().string(), style);
  EXPECT_TRUE(l->fontFamilyValid());
}

TEST(LetteringStyle, StyleLayoutModeSwitchesOnlyLetteringsWithoutOverride) {
  Ref<StyleDef> style = letteringStyle();
  Ref<Lettering> follows = shapeLettering("AH", {200, 80}, style.get());
  Ref<Lettering> keeps = shapeLettering("OH", {200, 80}, style.get());
  style->changeIntValueForKey(1, StyleLetteringLayoutMode);
  keeps->changeLayoutMode(0);  // an override of the style's new mode
  ASSERT_TRUE(keeps->hasOverrideForKey(StyleLetteringLayoutMode));
  Dictionary info;
  // The lettering learns from keyPath which style value changed; the message is handed over
  // directly here.
  info.set(QStringLiteral("keyPath"), Value(StyleLetteringLayoutMode));
  follows->styleChangedWithInfo(info);
  // Switching to line mode also supplies a layout path, though none was set. It must not leave an
  // override behind, or later style changes would no longer reach the lettering.
  EXPECT_TRUE(follows->isLineMode());
  EXPECT_TRUE(follows->layoutPath());
  EXPECT_FALSE(follows->hasOverrideForKey(StyleLetteringLayoutMode));
  keeps->styleChangedWithInfo(info);
  EXPECT_FALSE(keeps->isLineMode());
}
