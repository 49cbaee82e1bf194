/*
 * Checks that fonts are found by name, family, weight and size, and that the font manager converts
 * them by changing one property while keeping the rest. The tests need the Comic Neue and DejaVu
 * Sans families installed.
 */
#include "Platform/Text/FontManager.h"

#include <gtest/gtest.h>

using namespace vg;

TEST(Font, NamesTraitsWeightAndMetrics) {
  Ref<Font> bold = Font::fontWithNameSize("ComicNeue-Bold", 20);
  // Fatal, because the lines below dereference `bold`.
  ASSERT_TRUE(bold) << "fonts-comic-neue is installed";
  EXPECT_EQ(bold->fontName(), QStringLiteral("ComicNeue-Bold"));
  EXPECT_EQ(bold->familyName(), QStringLiteral("Comic Neue"));
  EXPECT_TRUE(bold->isBold());
  EXPECT_FALSE(bold->isItalic());
  EXPECT_EQ(bold->weight(), BoldFontWeight);
  EXPECT_GT(bold->ascender(), 10);
  EXPECT_LT(bold->descender(), 0);
  EXPECT_GE(bold->leading(), 0);
  EXPECT_LT(bold->underlinePosition(), 0);
  EXPECT_GT(bold->underlineThickness(), 0);
  // An unknown name or a zero size gives a null reference, not a substitute font.
  EXPECT_FALSE(Font::fontWithNameSize("NoSuchFont-Regular", 12));
  EXPECT_FALSE(Font::fontWithNameSize("ComicNeue-Bold", 0));
  // Equality is by face and exact size.
  EXPECT_TRUE(bold->isEqual(Font::fontWithNameSize("ComicNeue-Bold", 20).get()));
  EXPECT_FALSE(bold->isEqual(bold->fontWithSize(20.0001).get()));
  EXPECT_TRUE(Font::userFontOfSize(-3));
  // A size that is not positive falls back to 12 for the user font.
  EXPECT_EQ(Font::userFontOfSize(-3)->pointSize(), 12);
}

TEST(FontManager, ConvertsTraitsFamiliesAndSizes) {
  FontManager& manager = FontManager::shared();
  auto members = manager.availableMembersOfFontFamily("Comic Neue");
  ASSERT_GE(members.size(), 4u);
  EXPECT_TRUE(manager.availableMembersOfFontFamily("No Such Family").empty());
  Ref<Font> regular = manager.fontWithFamily("Comic Neue", 0, RegularFontWeight, 14);
  ASSERT_TRUE(regular);
  EXPECT_EQ(regular->fontName(), QStringLiteral("ComicNeue-Regular"));
  // The second conversion must keep the bold trait that the first one added.
  Ref<Font> boldItalic = manager.convertFontToHaveTrait(manager.convertFontToHaveTrait(regular, BoldFontMask), ItalicFontMask);
  EXPECT_EQ(boldItalic->fontName(), QStringLiteral("ComicNeue-BoldItalic"));
  EXPECT_EQ(boldItalic->pointSize(), 14);
  EXPECT_EQ(manager.convertFontToNotHaveTrait(boldItalic, BoldFontMask)->fontName(), QStringLiteral("ComicNeue-Italic"));
  EXPECT_EQ(manager.convertFontToSize(regular, 30)->pointSize(), 30);
  // Size 0 means no change here, so the font keeps its 14 points.
  EXPECT_EQ(manager.convertFontToSize(regular, 0)->pointSize(), 14);
  Ref<Font> dejaVu = manager.convertFontToFamily(boldItalic, "DejaVu Sans");
  EXPECT_EQ(dejaVu->familyName(), QStringLiteral("DejaVu Sans"));
  EXPECT_TRUE(dejaVu->isBold() && dejaVu->isItalic());
  // When the family is unknown the font passed in comes back, so a caller is not left with null.
  EXPECT_EQ(manager.convertFontToFamily(regular, "No Such Family"), regular);
}
