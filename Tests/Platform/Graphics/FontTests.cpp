#include "Platform/Graphics/Font.h"

#include <gtest/gtest.h>

#include "Platform/Graphics/RectFunctions.h"

using namespace vg;

TEST(Font, FindsAnInstalledFamilyAndReadsOutlines) {
  Ref<Font> font = Font::fontWithFamilyFaceSize(QStringLiteral("DejaVu Sans"), QString(), 100);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->familyName(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(font->pointSize(), 100);
  Glyph l = font->glyphForCharacter(U'l');
  ASSERT_NE(l, 0);
  Size advance = font->advanceForGlyph(l);
  EXPECT_GT(advance.width, 20);
  EXPECT_LT(advance.width, 40);

  GraphicsPath path;
  ASSERT_TRUE(font->appendGlyphOutline(path, l, {1000, 0}));
  // "l" is one closed rectangle-like contour standing on the baseline, y upwards.
  Rect box = path.boundingBox();
  EXPECT_GT(box.minX(), 1000);
  EXPECT_NEAR(box.minY(), 0, 0.5);
  EXPECT_GT(box.maxY(), 70);
  EXPECT_EQ(path.elementAt(path.elementCount() - 1).type, GraphicsPathElementType::CloseSubpath);
  EXPECT_TRUE(path.containsPoint({box.minX() + box.size.width / 2, 30}, FillRule::Winding));

  GraphicsPath o;  // "o" has a hole
  font->appendGlyphOutline(o, font->glyphForCharacter(U'o'), {0, 0});
  Rect ob = o.boundingBox();
  EXPECT_FALSE(o.containsPoint({ob.minX() + ob.size.width / 2, ob.minY() + ob.size.height / 2}, FillRule::Winding));

  EXPECT_EQ(font->glyphForCharacter(0x10FFFD), 0);
  EXPECT_FALSE(font->appendGlyphOutline(path, 65000, {0, 0}));
  EXPECT_EQ(font->advanceForGlyph(65000), (Size{0, 0}));
}

TEST(Font, FacesFilesAndEquality) {
  Ref<Font> bold = Font::fontWithFamilyFaceSize(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"), 12);
  ASSERT_TRUE(bold);
  EXPECT_EQ(bold->faceName(), QStringLiteral("Bold"));
  Ref<Font> fromFile = Font::fontWithFileSize(bold->filePath(), 12);
  ASSERT_TRUE(fromFile);
  EXPECT_TRUE(bold->isEqual(fromFile.get()));
  EXPECT_EQ(bold->hash(), fromFile->hash());
  Ref<Object> copy = bold->copy();
  EXPECT_TRUE(copy->isEqual(bold.get()));
  EXPECT_FALSE(bold->isEqual(Font::fontWithFileSize(bold->filePath(), 13).get()));
}

TEST(Font, MissingFontsAreNone) {
  EXPECT_FALSE(Font::fontWithFamilyFaceSize(QStringLiteral("No Such Family 123"), QString(), 12));
  EXPECT_FALSE(Font::fontWithFamilyFaceSize(QString(), QString(), 12));
  EXPECT_FALSE(Font::fontWithFileSize(QStringLiteral("/nonexistent.ttf"), 12));
  EXPECT_FALSE(Font::fontWithFileSize(QStringLiteral("/etc/hostname"), 12));
  EXPECT_FALSE(Font::fontWithFamilyFaceSize(QStringLiteral("DejaVu Sans"), QString(), -1));
  Font empty;  // an instance made by the class record holds no face
  EXPECT_EQ(empty.glyphForCharacter(U'a'), 0);
  GraphicsPath path;
  EXPECT_FALSE(empty.appendGlyphOutline(path, 1, {0, 0}));
}
