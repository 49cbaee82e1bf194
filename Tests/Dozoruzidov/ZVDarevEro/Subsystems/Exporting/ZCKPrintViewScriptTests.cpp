/*
 * Checks how the print view divides a script into printed pages, mixes them with comic pages, and
 * draws and exports the result. Each test builds a script from numbered "PAGE n" blocks, one of
 * which can be made long enough to overflow, and calls paginate() before reading the printable
 * pages or drawing them. paginate() returns nothing on success and an error otherwise. The
 * division is checked with a separate text layout, the drawing by counting dark pixels in known
 * areas, and the export with the pdfinfo and pdftotext tools.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/ScriptMetaData.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Printing/ZCKPrintView.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/ZCKExporter.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/TextContainer.h"
#include "Platform/Text/TextStorage.h"

using namespace vg;

namespace {

Ref<AttributedString> scriptString(const QString& text, double size = 12) {
  Ref<Font> font = Font::fontWithFamilyFaceSize("Courier Prime", "", size);
  if (!font) font = Font::userFontOfSize(size);
  Attributes attributes;
  attributes.set(FontAttributeName, Value(font));
  return AttributedString::withString(text, attributes);
}

// Script pages 1..pages; page `longPage` (one-based) holds `longLines` stanzas.
QString scriptWithPages(int pages, int longPage, int longLines) {
  // A `longPage` of 0 matches no page, since pages count from one, and so leaves every page short.
  QString text;
  for (int p = 1; p <= pages; ++p) {
    text += QStringLiteral("PAGE %1\nPANEL 1: A street at night.\nJOHN: Hello there.\n\n").arg(p);
    if (p == longPage)
      for (int i = 1; i <= longLines; ++i) text += QStringLiteral("MARY: This is line %1 of a long speech.\n\n").arg(i);
  }
  return text;
}

bool onlyBlanks(const QString& s) { return s.trimmed().isEmpty(); }

// Whether every character of `text` fits in the print view's text area.
bool fitsOnePage(const AttributedString& text, Size page) {
  Ref<TextStorage> storage = TextStorage::withAttributedString(text);
  auto manager = make<LayoutManager>();
  // The margins take 54 points from each side, 108 from each dimension, so a 300 by 300 page
  // leaves 192 by 192 for text.
  Ref<TextContainer> container = TextContainer::withSize({page.width - 108, page.height - 108});
  storage->addLayoutManager(manager);
  manager->addTextContainer(container);
  // Takes the glyphs that were laid out in the container and maps them back to characters. Any
  // text that overflowed is missing from that range, which makes it shorter than the whole.
  const bool fits = manager->characterRangeForGlyphRange(manager->glyphRangeForTextContainer(container.get())).length ==
                    text.length();
  storage->removeLayoutManager(manager.get());
  return fits;
}

// Loops on the comic's page count, not on a counter, so any pages a new comic already has are
// included in `count`.
Ref<Comic> comicWithPages(size_t count) {
  Ref<Comic> comic = Comic::create();
  while (comic->pages().size() < count) comic->addPage(comic->newPage().get());
  return comic;
}

}  // namespace

TEST(ZCKPrintViewScript, SplitsALongScriptPageWithoutLosingOrRepeatingText) {
  const Size size{300, 300};
  Ref<AttributedString> text = scriptString(scriptWithPages(3, 2, 40));
  ZCKPrintView view(nullptr, size, text.get(), nullptr);
  EXPECT_EQ(view.printMode(), ZCKPrintView::ScriptOnly);
  ASSERT_EQ(view.paginate(), std::nullopt);
  const auto& pages = view.printablePages();
  std::vector<Range> pieces;
  // Indexes count from zero, so index 1 is the block headed "PAGE 2". Several printed pages can
  // share it, each with its own character range.
  for (const ZCKPrintablePage& p : pages) {
    ASSERT_TRUE(p.isScriptPage);
    if (p.index == 1) pieces.push_back(p.charRange);
  }
  ASSERT_GE(pieces.size(), 3u);
  // The other two script pages are short and take one printed page each.
  EXPECT_EQ(pages.size(), pieces.size() + 2);
  const QString& chars = text->string();
  const qsizetype pageStart = chars.indexOf("PAGE 2"), pageEnd = chars.indexOf("PAGE 3");
  EXPECT_EQ(qsizetype(pieces.front().location), pageStart);
  for (size_t k = 0; k < pieces.size(); ++k) {
    SCOPED_TRACE(k);
    const Range r = pieces[k];
    EXPECT_TRUE(fitsOnePage(*text->attributedSubstringFromRange(r), size));
    // A piece never starts with white space: blank lines at a break are left out between pieces
    // and don't push the text down on the next page.
    EXPECT_FALSE(chars[qsizetype(r.location)].isSpace());
    // The piece must end at or before the start of the next one, so nothing is repeated, and the
    // gap may hold only blanks, so nothing is lost. For the last piece the limit is where "PAGE 3"
    // begins.
    const qsizetype next = k + 1 < pieces.size() ? qsizetype(pieces[k + 1].location) : pageEnd;
    ASSERT_LE(qsizetype(r.location + r.length), next);
    EXPECT_TRUE(onlyBlanks(chars.mid(qsizetype(r.location + r.length), next - qsizetype(r.location + r.length))));
  }
}

TEST(ZCKPrintViewScript, ARemainderThatCannotFitStopsWithAnError) {
  struct Case {
    const char* name;
    Size size;
    double fontSize;
  };
  // After margins the first case has -8 points each way, the second 192 points for a 400-point
  // font, and the third a height of 12 points. None can take even one line, so splitting would
  // never advance; it must end with an error and leave no partial list of pages.
  const Case cases[] = {{"page smaller than its margins", {100, 100}, 12},
                        {"a line taller than the text area", {300, 300}, 400},
                        {"a text area lower than one line", {300, 120}, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<AttributedString> text = scriptString(scriptWithPages(2, 1, 3), c.fontSize);
    ZCKPrintView view(nullptr, c.size, text.get(), nullptr);
    EXPECT_TRUE(view.paginate().has_value());
    EXPECT_TRUE(view.printablePages().empty());
  }
}

TEST(ZCKPrintViewScript, AlternatesPagesAndHeadsScriptPagesOnly) {
  Ref<Comic> comic = comicWithPages(3);
  Ref<AttributedString> text = scriptString(scriptWithPages(5, 2, 30));
  auto metaData = make<ScriptMetaData>();
  metaData->title = "T";
  metaData->issue = "I";
  metaData->author = "A";
  metaData->series = "";  // empty counts as absent
  ZCKPrintView view(comic.get(), {300, 300}, text.get(), metaData.get());
  EXPECT_EQ(view.printMode(), ZCKPrintView::ComicOnly);
  ASSERT_EQ(view.paginate(), std::nullopt);
  EXPECT_EQ(view.printablePages().size(), 3u);

  view.setPrintMode(ZCKPrintView::Alternate);
  ASSERT_EQ(view.paginate(), std::nullopt);
  // Runs of printed pages from the same script page are reduced to one entry, so the order can be
  // compared without knowing how many sheets script page 2 needs. Once the three comic pages are
  // used up, the remaining script pages follow one another.
  std::vector<std::pair<bool, size_t>> order;
  for (const ZCKPrintablePage& p : view.printablePages())
    if (order.empty() || order.back() != std::pair(p.isScriptPage, p.index)) order.emplace_back(p.isScriptPage, p.index);
  const std::vector<std::pair<bool, size_t>> expected{{false, 0}, {true, 0}, {false, 1}, {true, 1},
                                                      {false, 2}, {true, 2}, {true, 3}, {true, 4}};
  EXPECT_EQ(order, expected);
  ASSERT_GT(view.printablePages().size(), order.size());  // script page 2 took more than one printed page

  // Printed page 7 is a script page; its header counts the comic pages too.
  size_t seventh = 6;
  // Printed pages 1 to 3 are comic 1, script 1 and comic 2; the pieces of script page 2 start at
  // the fourth, and the seventh is still one of them.
  ASSERT_TRUE(view.printablePages()[seventh].isScriptPage);
  EXPECT_EQ(view.pageHeader(seventh), QStringLiteral("T, I - A\t7"));
  EXPECT_EQ(view.pageHeader(0), std::nullopt);
  EXPECT_EQ(view.pageFooter(), std::nullopt);
  metaData->copyright = "(c) Ann";
  EXPECT_EQ(view.pageFooter(), QStringLiteral("\t(c) Ann"));
}

TEST(ZCKPrintViewScript, DrawsScriptTextHeaderAndFooterInsideTheirMargins) {
  const Size size{300, 300};
  const double scale = 2;
  Ref<AttributedString> text = scriptString(scriptWithPages(2, 0, 0));
  auto metaData = make<ScriptMetaData>();
  metaData->title = "TITLE";
  metaData->author = "AUTHOR";
  metaData->copyright = "COPYRIGHT";
  ZCKPrintView view(nullptr, size, text.get(), metaData.get());
  view.setPrintsHeaderAndFooter(true);
  ASSERT_EQ(view.paginate(), std::nullopt);
  ASSERT_EQ(view.printablePages().size(), 2u);

  Ref<BitmapContext> bitmap = BitmapContext::create(int(size.width * scale), int(size.height * scale));
  // The white ground is needed because qGray ignores alpha: pixels left as clear black would count
  // as ink.
  bitmap->setFillColor({1, 1, 1, 1});
  bitmap->fillRect({{0, 0}, {size.width * scale, size.height * scale}});
  // Turns the bitmap's upward y axis into one that runs down from the top left, in points. The
  // shift is in pixels, so it must come before the scaling: page y 0 lands at 600 and page y 300
  // at 0.
  bitmap->translateCTM(0, size.height * scale);
  bitmap->scaleCTM(scale, -scale);
  view.printPageAtIndex(1, *bitmap);
  const QImage image = bitmap->makeImage()->image();
  image.save(QDir::tempPath() + "/ZCKPrintViewScriptPage.png");

  // Dark pixels in a rectangle given in points.
  auto inked = [&](double x0, double y0, double x1, double y1) {
    int count = 0;
    for (int y = int(y0 * scale); y < int(y1 * scale); ++y)
      for (int x = int(x0 * scale); x < int(x1 * scale); ++x) count += qGray(image.pixel(x, y)) < 128;
    return count;
  };
  // Text starts at the margin corner (54, 54). At two pixels a point, this area covers 132 by 32
  // pixels, and more than 20 dark ones are enough to show writing whatever font was found.
  EXPECT_GT(inked(54, 54, 120, 70), 20);   // "PAGE 2", first line of the text
  EXPECT_GT(inked(54, 18, 110, 36), 20);   // "TITLE - AUTHOR" from the left margin
  // The right margin begins at 300 - 54 = 246, so the number must end there and nothing may lie
  // beyond it.
  EXPECT_GT(inked(236, 18, 246, 36), 5);   // the page number, right-aligned at the right margin
  EXPECT_EQ(inked(246, 18, 300, 36), 0);
  EXPECT_GT(inked(110, 264, 190, 282), 20);  // the copyright, centred in the bottom margin
  EXPECT_EQ(inked(0, 40, 50, 300), 0);       // the left margin stays blank (tabs draw nothing)
  EXPECT_EQ(inked(54, 125, 246, 260), 0);    // below the last line of text
}

TEST(ZCKPrintViewScript, ExportsScriptPagesAsAPDFWithText) {
  QTemporaryDir dir;
  Ref<AttributedString> text = scriptString(scriptWithPages(3, 3, 60));
  ZCKPrintView view(nullptr, {612, 792}, text.get(), nullptr);
  ASSERT_EQ(view.paginate(), std::nullopt);
  const size_t printed = view.printablePages().size();
  ASSERT_GT(printed, 3u);
  // The source hands the view's printed pages to the general exporter, so the PDF should have as
  // many pages as paginate() produced.
  std::unique_ptr<ZCKPageSource> pages = makePrintViewPageSource(view);
  const QString path = dir.filePath("script.pdf");
  ASSERT_EQ(ZCKExporterFactory::exporterNamed("PDF", *pages)->exportTo(path), std::nullopt);
  QProcess info;
  info.start("pdfinfo", {path});
  info.waitForFinished(60000);
  // The line break after the number matters: without it, an expected count of 5 would also match
  // 50.
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(printed))));
  QProcess toText;
  toText.start("pdftotext", {"-f", "1", "-l", "1", path, "-"});
  toText.waitForFinished(60000);
  EXPECT_TRUE(QString::fromUtf8(toText.readAllStandardOutput()).contains("JOHN: Hello there."));
}
