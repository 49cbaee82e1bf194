/*
 * Looks up fonts by family, name and file, and checks their metrics, outlines, equality and
 * behaviour when nothing is found. The tests need DejaVu Sans installed, and the sharing test
 * reads /proc, so it needs Linux. Failed lookups give a null Ref, while a Font without a face
 * answers with zeros; the user font is the exception that must come back for every size tried
 * here.
 */
#include "Platform/Graphics/Font.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cmath>
#include <thread>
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
  // The two contours run in opposite directions, so their winding numbers cancel to zero in the
  // middle.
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
  // Size counts in equality: the same file at 13 points is another font.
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

namespace {

// How many times the process maps the file.
int mappingsOf(const QString& path) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return -1;
  // The kernel lists resolved paths, so symbolic links are followed before the names are compared.
  const QByteArray target = QFile::encodeName(QFileInfo(path).canonicalFilePath());
  int count = 0;
  for (const QByteArray& line : maps.readAll().split('\n'))
    if (line.endsWith(" " + target)) ++count;
  return count;
}

}  // namespace

TEST(Font, ManyFontsOfOneFileShareOneFaceAcrossThreads) {
  // Fonts of one face at many sizes, made and measured on several threads at once: the
  // file is opened once, and every font answers as a font of its own size.
  const Ref<Font> first = Font::fontWithNameSize(QStringLiteral("DejaVuSans"), 10);
  ASSERT_TRUE(first);
  constexpr int Threads = 4, PerThread = 5000;
  // Sized before the threads start, so each thread appends to its own list without a lock. Holding
  // all 20,000 fonts also keeps them alive until the mappings are counted.
  std::vector<std::vector<Ref<Font>>> kept(Threads);
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < Threads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < PerThread; ++i) {
        // Sizes run from 1 to 50. As 50 is even, odd i gives the even sizes by name and even i the
        // odd sizes by family: i = 49 makes 50 points, i = 50 makes 1.
        const double size = 1 + (i % 50);
        Ref<Font> font = i % 2 ? Font::fontWithNameSize(QStringLiteral("DejaVuSans"), size)
                               : Font::fontWithFamilyFaceSize(QStringLiteral("DejaVu Sans"), QString(), size);
        // Advances must scale linearly from the 10 point font: at 25 points, 2.5 times its width.
        // A tolerance of 1e-9 leaves no room for rounding to whole pixels or for another thread's
        // size slipping in.
        if (!font || font->pointSize() != size ||
            std::abs(font->advanceForGlyph(font->glyphForCharacter(U'm')).width -
                     first->advanceForGlyph(first->glyphForCharacter(U'm')).width * size / 10) > 1e-9)
          ++wrong;
        kept[size_t(t)].push_back(font);
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(mappingsOf(first->filePath()), 1);
  // The last font kept by thread 0 has i = 4999 and so 50 points; opened by its file, it must
  // still be equal.
  EXPECT_TRUE(kept[0].back()->isEqual(Font::fontWithFileSize(first->filePath(), kept[0].back()->pointSize()).get()));
}

TEST(Font, TheUserFontIsAlwaysThere) {
  EXPECT_TRUE(Font::userFontOfSize(12));
  EXPECT_TRUE(Font::userFontOfSize(-3));
  EXPECT_TRUE(Font::userFontOfSize(std::nan("")));
  // A negative size falls back to 12 points.
  EXPECT_EQ(Font::userFontOfSize(-3)->pointSize(), 12);
  // What is left when no face at all can be opened: a font without one measures nothing.
  Ref<Font> faceless = make<Font>();
  EXPECT_EQ(faceless->ascender(), 0);
  EXPECT_EQ(faceless->defaultLineHeight(), 0);
  EXPECT_TRUE(faceless->familyName().isEmpty());
}
