/*
 * Builds one fixed page of five captions, draws it into a bitmap and into a PDF, and checks the
 * outcome by reading back pixels and extracted text. Both tests share the page builder and its
 * draw routine, which flips the context so that positions are given with y growing downwards.
 * Layout has to be brought up to date before drawing: the bitmap test first replaces the
 * page-number token and then lays the captions out, while the PDF test lays them out as built. The
 * PDF test also runs the external pdftotext program, so that program must be installed where the
 * tests run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ExportDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/PDFContext.h"
#include "TextTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

// The bitmap gets one pixel for each page unit, so page coordinates can serve directly as pixel
// positions once y is flipped.
constexpr int PageWidth = 420, PageHeight = 300;

// A page of three captions sharing one text, a scroll caption opening with a capital
// and a page-number token, and a caption too small for its text.
struct CaptionPage {
  Ref<StyleDef> style = defaultStyleForType(QStringLiteral("Caption"));
  Ref<CaptionThread> thread = CaptionThread::create();
  std::vector<Ref<Caption>> threaded;
  Ref<Caption> scroll, cramped;

  CaptionPage() {
    style->changeValueForKey(Value(textFont(11)), StyleFontFont);
    style->changeFloatValueForKey(1.5f, StyleStrokeWidth);
    // The boxes span x from 20 to 140, 160 to 280 and 300 to 400, which leaves gutters of 20 that
    // the text has to jump across.
    const Rect frames[] = {{{20, 20}, {120, 56}}, {{160, 20}, {120, 56}}, {{300, 20}, {100, 56}}};
    for (const Rect& f : frames) {
      auto c = Element::create<Caption>(f.size, style.get());
      // An element is placed by its centre, so the first frame goes to (20 + 60, 20 + 28) = (80,
      // 48).
      c->moveToPoint({f.minX() + f.size.width / 2, f.minY() + f.size.height / 2});
      c->relayoutText();
      // The current count as index appends the caption, so the thread's order follows the frames
      // from left to right. The caption is listed in the thread before it joins.
      thread->addCaptionAtIndex(c.get(), thread->captions().size());
      c->joinThread(thread.get());
      threaded.push_back(c);
    }
    // Set once the three captions have joined, so the text belongs to the thread and not to one
    // box. Each sentence opens with a word that the PDF test searches for.
    thread->setText(styledText(QStringLiteral("Alpha begins the story here and it runs on. Beta carries it through "
                                              "the middle of the page and on past it, across the gutter, into the last box. "
                                              "Gamma closes it."),
                               11)
                        .get());
    scroll = Element::create<Caption>({220, 90}, style.get());
    scroll->moveToPoint({150, 170});
    scroll->setValueForKey(Value(8), StyleShapeType);
    scroll->setValueForKey(Value(16.0f), StyleShapeFactor);
    scroll->setValueForKey(Value(true), StyleDecorativeCapsEnabled);
    scroll->setValueForKey(Value(true), StyleDecorativeCapsBackgroundEnabled);
    scroll->setValueForKey(Value(1), StyleDecorativeCapsBackgroundType);
    scroll->setValueForKey(Value(8.0f), StyleDecorativeCapsXOffset);
    scroll->setValueForKey(Value(12.0f), StyleDecorativeCapsYOffset);
    Ref<MutableAttributedString> text = styledText(QStringLiteral("Once upon a time, on page ?"), 11);
    // The token covers just the last character, the question mark, so replacing it turns "page ?"
    // into "page 3" and leaves the rest of the string alone.
    text->addAttribute(ZVTokenAttributeName, Value(makeDictionary({{ZVTokenKindKey, Value(ZCKTokenPageNumberKindKey)}})),
                       {text->length() - 1, 1});
    scroll->setString(text.get());
    // A box 14 high and 80 wide cannot hold this sentence at 11 points, which is what brings up
    // the clip indicator.
    cramped = Element::create<Caption>({80, 14}, style.get());
    cramped->moveToPoint({340, 170});
    cramped->setString(styledText(QStringLiteral("Far too much text for this box"), 11).get());
    cramped->relayoutText();
  }

  // The pointers are borrowed from the page's references, so they are valid only while the page
  // lives. Their order is also the drawing order.
  std::vector<Caption*> all() const {
    return {threaded[0].get(), threaded[1].get(), threaded[2].get(), scroll.get(), cramped.get()};
  }

  void draw(GraphicsContext& context) {
    context.saveGState();
    // The two steps map page y to 300 - y: the top edge of the first box at 20 lands at 280 in the
    // context, whose y grows upwards.
    context.translateCTM(0, PageHeight);
    context.scaleCTM(1, -1);
    context.setFillColor({1, 1, 1, 1});
    context.fillRect({{0, 0}, {double(PageWidth), double(PageHeight)}});
    ExportDrawingContext drawing;
    drawing.settings.ULO = true;
    for (Caption* c : all()) {
      c->drawWithContext(context, drawing);
      // Called for each caption, fitting or not; the callee decides whether the mark is drawn.
      c->drawClipIndicatorIfNeededAtScale(context, 1);
    }
    context.restoreGState();
  }
};

// The alpha test is needed because an untouched premultiplied pixel has zero in its colours too
// and would otherwise pass for black. The red indicator fails on its red channel.
bool isDark(PremultipliedPixel p) { return p.alpha > 200 && p.red < 110 && p.green < 110 && p.blue < 110; }

// Whether some dark pixel lies in the page rect.
bool hasInk(BitmapContext& bitmap, const Rect& r) {
  // Page row y fills the context strip from 299 - y to 300 - y, hence the pixel row PageHeight - 1
  // - y. The right and bottom edges are excluded.
  for (int y = int(r.minY()); y < int(r.maxY()); ++y)
    for (int x = int(r.minX()); x < int(r.maxX()); ++x)
      if (isDark(bitmap.pixelAt(x, PageHeight - 1 - y))) return true;
  return false;
}

TEST(CaptionDrawing, APageOfThreadedScrollAndCrampedCaptions) {
  CaptionPage page;
  auto third = make<NumberedPage>();
  third->number = 3;
  // This changes the string, so it has to come before the layout below, or the drawn text would
  // still hold the placeholder.
  page.scroll->updateAllTokensForPage(third.get());
  EXPECT_EQ(page.scroll->string()->string(), QStringLiteral("Once upon a time, on page 3"));
  for (Caption* c : page.all()) c->relayoutText();
  EXPECT_TRUE(page.cramped->isTooSmall());
  EXPECT_FALSE(page.threaded[0]->isTooSmall());

  Ref<BitmapContext> bitmap = BitmapContext::create(PageWidth, PageHeight);
  page.draw(*bitmap);
  bitmap->makeImage()->image().save(QDir::temp().filePath(QStringLiteral("vignora-caption-page.png")));

  // Every threaded caption shows part of the one text.
  for (const Ref<Caption>& c : page.threaded) EXPECT_TRUE(hasInk(*bitmap, RectInset(c->frame(), 4, 4)));
  // The capitals' background square sits on the scroll's corner, filled black.
  Rect caps = page.scroll->decorativeCapsRect();
  // Samples two pixels right of and two below the top left corner, clear of the edge itself.
  EXPECT_TRUE(isDark(bitmap->pixelAt(int(caps.minX()) + 2, PageHeight - 1 - int(caps.minY()) - 2)));
  // The clipped-text indicator: red at the middle of the cramped caption's bottom edge.
  Point mark = page.cramped->clipIndicatorCenter();
  // Three pixels left of the centre and three above it, given in page terms and then flipped like
  // the other samples.
  PremultipliedPixel p = bitmap->pixelAt(int(mark.x) - 3, PageHeight - 1 - (int(mark.y) - 3));
  EXPECT_GT(p.red, 150);
  EXPECT_LT(p.green, 100);
  // Nothing outside the elements.
  EXPECT_FALSE(hasInk(*bitmap, {{5, 280}, {400, 15}}));
}

TEST(CaptionDrawing, PDFTextFollowsTheThread) {
  CaptionPage page;
  for (Caption* c : page.all()) c->relayoutText();
  // The process id keeps test runs going on at the same time from writing to the same file.
  QString path = QDir::temp().filePath(QStringLiteral("vignora-caption-page-%1.pdf").arg(QCoreApplication::applicationPid()));
  Rect media{{0, 0}, {double(PageWidth), double(PageHeight)}};
  {
    // The context lives in its own block and is closed there, so the file is complete before
    // another process opens it.
    Ref<PDFContext> pdf = PDFContext::createWithFile(path, media);
    ASSERT_TRUE(pdf);
    pdf->beginPage();
    page.draw(*pdf);
    pdf->close();
  }
  QProcess text;
  // With -raw the text comes out in content stream order, so the positions compared below reflect
  // the order of drawing. The final dash sends the result to standard output.
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
  // Also false when the program could not be started, so a machine without it fails here and not
  // in the comparisons.
  ASSERT_TRUE(text.waitForFinished(30000));
  QString out = QString::fromUtf8(text.readAllStandardOutput()).simplified();
  QFile::remove(path);
  // A missing word gives -1. As alpha must be at least 0 and each later position greater than the
  // one before, a lost word fails as surely as a misplaced one.
  qsizetype alpha = out.indexOf(QStringLiteral("Alpha")), beta = out.indexOf(QStringLiteral("Beta")),
            gamma = out.indexOf(QStringLiteral("Gamma"));
  EXPECT_GE(alpha, 0) << out.toStdString();
  EXPECT_GT(beta, alpha) << out.toStdString();
  EXPECT_GT(gamma, beta) << out.toStdString();
  // The O is missing because the capital is drawn apart from the flowing text, which starts at the
  // second character.
  EXPECT_TRUE(out.contains(QStringLiteral("nce upon a time"))) << out.toStdString();
}

}  // namespace
