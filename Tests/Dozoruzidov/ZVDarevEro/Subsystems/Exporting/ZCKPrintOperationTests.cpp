// Print operations over the print view: a comic saved as a PDF page for page with its
// balloons' text, script pages with their header and footer on every page, and jobs
// that reach a CUPS scheduler started here with their copies, pages, paper and sides,
// or come back with the scheduler's reason.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/ScriptMetaData.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Printing/ZCKPrintView.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Printing/CupsPrinting.h"
#include "Platform/Printing/PrintOperation.h"
#include "Platform/Text/AttributeNames.h"
#include "Support/TestCupsScheduler.h"

namespace vg {
namespace {

// The page's lines that hold text, from top to bottom.
QStringList pdfLines(const QString& path, int page);

// Runs pdftotext and returns what it writes to standard output, which the "-" argument asks for.
// Page 0 reads the whole document; a positive page, counted from one, is passed as both first and
// last page. A tool that cannot start yields empty text, so tests check havePopplerTools() first.
QString pdfText(const QString& path, int page = 0) {
  QStringList arguments{QStringLiteral("-layout")};
  if (page > 0) arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
  QProcess toText;
  toText.start("pdftotext", arguments << path << "-");
  toText.waitForFinished(60000);
  return QString::fromUtf8(toText.readAllStandardOutput());
}

// The -layout option keeps columns apart with runs of spaces. simplified() reduces each run to one
// space, so a header whose page number stands at the far margin can be compared as "NIGHT, #2 -
// ANN WRITER 1".
QStringList pdfLines(const QString& path, int page) {
  QStringList lines;
  for (const QString& line : pdfText(path, page).split(u'\n'))
    if (!line.simplified().isEmpty()) lines << line.simplified();
  return lines;
}

// Reads the count from the "Pages:" line of pdfinfo. The result is -1 when that line is absent, as
// for a missing or unreadable file, so a failure can't pass for a real page count.
int pdfPageCount(const QString& path) {
  QProcess info;
  info.start("pdfinfo", {path});
  info.waitForFinished(60000);
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Returns just the two numbers in points, such as "595 x 842", without the unit or paper name that
// follows them. An empty string means no size was found.
QString pdfPageSize(const QString& path) {
  QProcess info;
  info.start("pdfinfo", {path});
  info.waitForFinished(60000);
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+ x [\\d.]+)"))
                                            .match(QString::fromUtf8(info.readAllStandardOutput()));
  return match.hasMatch() ? match.captured(1) : QString();
}

// Both tools are needed by the tests that read a PDF back; those tests are skipped, not failed,
// when either is missing from the search path.
bool havePopplerTools() {
  return !QStandardPaths::findExecutable("pdftotext").isEmpty() && !QStandardPaths::findExecutable("pdfinfo").isEmpty();
}

// A letter comic of `count` pages, each with a balloon saying "Balloon on page <n>".
Ref<Comic> comicWithBalloons(int count) {
  // Done before the first model object is created here, so that each test can call this function
  // without any setup of its own.
  registerModelClasses();
  Ref<Comic> comic = Comic::createWithPageFormat(PageFormat::pageFormatWithName("US Letter").get());
  StyleDef* style = comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
  for (int n = 1; n <= count; ++n) {
    Ref<Page> page = comic->newPage();
    comic->addPage(page.get());
    // The number in the text is the comic's own page number. It lets a test tell which page was
    // printed even when the output numbers its pages afresh.
    Ref<Balloon> balloon = Balloon::balloonWithTypeStyleAndText(0, style, QStringLiteral("Balloon on page %1").arg(n));
    balloon->moveToPoint({300, 300});
    comic->addElementToAssembly(balloon.get(), page.get());
  }
  return comic;
}

// Text in Courier Prime at 12 points, or in the user font of the same size where that family isn't
// installed. Line breaks can therefore differ between machines, which is why the tests compare
// page counts with bounds or with the view's own list, not with fixed totals.
Ref<AttributedString> scriptString(const QString& text) {
  Ref<Font> font = Font::fontWithFamilyFaceSize("Courier Prime", "", 12);
  if (!font) font = Font::userFontOfSize(12);
  Attributes attributes;
  attributes.set(FontAttributeName, Value(font));
  return AttributedString::withString(text, attributes);
}

// Three script pages, the second long enough to need several printed pages.
QString threePageScript() {
  // Each "PAGE n" line opens a script page. The second page gains 70 speeches, each followed by a
  // blank line, so 140 lines on top of its opening ones, far more than one A4 sheet holds at 12
  // points.
  QString text;
  for (int p = 1; p <= 3; ++p) {
    text += QStringLiteral("PAGE %1\nPANEL 1: A street at night.\nJOHN: Hello there.\n\n").arg(p);
    if (p == 2)
      for (int i = 1; i <= 70; ++i) text += QStringLiteral("MARY: This is line %1 of a long speech.\n\n").arg(i);
  }
  return text;
}

// What the print panel's accessory offers the print view: a print mode.
class PrintModeChoice : public Object {
 public:
  int mode = 0;
  // Answers "printMode" from the field and hands other keys to the base class, so the mode can be
  // set through the accessory and not on the view itself.
  Value valueForKey(const QString& key) const override {
    return key == QLatin1String("printMode") ? Value(mode) : Object::valueForKey(key);
  }
};

TEST(ZCKPrintOperation, SavesEveryComicPageOrTheRangeChosenWithTheBalloonsText) {
  if (!havePopplerTools()) GTEST_SKIP() << "pdftotext or pdfinfo missing";
  QTemporaryDir dir;
  Ref<Comic> comic = comicWithBalloons(4);
  const Size size = comic->pageRect().size;
  // With no script text, the printed pages are the comic's pages alone.
  ZCKPrintView view(comic.get(), size, nullptr, nullptr);

  const QString all = dir.filePath("all.pdf");
  Ref<PrintOperation> operation = PrintOperation::PDFOperationWithView(&view, all, PrintInfo());
  ASSERT_TRUE(operation->runOperation()) << operation->error().toStdString();
  ASSERT_EQ(pdfPageCount(all), 4);
  // The default number format drops trailing zeros, so a width of 612.0 is written "612", as
  // pdfinfo prints it.
  EXPECT_EQ(pdfPageSize(all), QStringLiteral("%1 x %2").arg(size.width).arg(size.height));
  for (int n = 1; n <= 4; ++n)
    EXPECT_TRUE(pdfText(all, n).simplified().contains(QStringLiteral("Balloon on page %1").arg(n))) << n;

  // Pages 2 to 3 alone; an earlier file at the path is replaced only by a whole PDF.
  PrintInfo range;
  // The range is counted from one and includes both ends, so 2 to 3 gives two pages. In the new
  // file they are pages 1 and 2, though their balloons still say 2 and 3.
  range.firstPage = 2;
  range.lastPage = 3;
  operation = PrintOperation::PDFOperationWithView(&view, all, range);
  ASSERT_TRUE(operation->runOperation());
  ASSERT_EQ(pdfPageCount(all), 2);
  EXPECT_TRUE(pdfText(all, 1).contains(QStringLiteral("Balloon on page 2")));
  EXPECT_TRUE(pdfText(all, 2).contains(QStringLiteral("Balloon on page 3")));

  // The range 5 to 9 lies wholly outside the four pages, so the job must fail with a message and
  // not write an empty PDF. The path still holds the two-page file from the job before, which
  // shows that a failed run leaves it alone.
  range.firstPage = 5;
  range.lastPage = 9;
  operation = PrintOperation::PDFOperationWithView(&view, all, range);
  EXPECT_FALSE(operation->runOperation());
  EXPECT_TRUE(operation->error().contains(QStringLiteral("not among the 4 pages"))) << operation->error().toStdString();
  EXPECT_EQ(pdfPageCount(all), 2) << "the failed job leaves the earlier PDF";

  // The parent folders don't exist. The operation reports this as a save error and does not create
  // them.
  operation = PrintOperation::PDFOperationWithView(&view, dir.filePath("missing/folder/x.pdf"), PrintInfo());
  EXPECT_FALSE(operation->runOperation());
  EXPECT_TRUE(operation->error().startsWith(QStringLiteral("Unable to save the PDF to:")));
}

TEST(ZCKPrintOperation, ScriptPagesCarryTheHeaderAndFooterOnEveryPageOnThePaperChosen) {
  if (!havePopplerTools()) GTEST_SKIP() << "pdftotext or pdfinfo missing";
  QTemporaryDir dir;
  Ref<AttributedString> text = scriptString(threePageScript());
  auto metaData = make<ScriptMetaData>();
  metaData->title = "NIGHT";
  metaData->issue = "#2";
  metaData->author = "ANN WRITER";
  metaData->copyright = "(c) 2026 Ann Writer";
  // No comic: the script is printed on the operation's paper.
  ZCKPrintView view(nullptr, {100, 100}, text.get(), metaData.get());
  // The view was built for 100 by 100 points, less than the 108 that its margins take from each
  // dimension. The job can succeed only because this paper size replaces that one.
  PrintInfo a4;
  a4.paperSize = {595, 842};
  a4.headerAndFooter = true;
  const QString path = dir.filePath("script.pdf");
  Ref<PrintOperation> operation = PrintOperation::PDFOperationWithView(&view, path, a4);
  ASSERT_TRUE(operation->runOperation()) << operation->error().toStdString();
  const int pages = pdfPageCount(path);
  ASSERT_GT(pages, 3) << "the long script page continues on further printed pages";
  // The view's list of printable pages still describes the finished job, so it must agree with the
  // file.
  EXPECT_EQ(int(view.printablePages().size()), pages);
  EXPECT_EQ(pdfPageSize(path), QStringLiteral("595 x 842"));
  for (int n = 1; n <= pages; ++n) {
    const QStringList lines = pdfLines(path, n);
    ASSERT_GE(lines.size(), 2) << n;
    // The page number rises on every printed page, including those that continue script page 2, so
    // it is not the script's own page number.
    EXPECT_EQ(lines.first(), QStringLiteral("NIGHT, #2 - ANN WRITER %1").arg(n)) << n;
    EXPECT_EQ(lines.last(), QStringLiteral("(c) 2026 Ann Writer")) << n;
  }

  // The header names printed pages in the job's own count: comic pages count too, and
  // only script pages are headed; the footer is on every page.
  Ref<Comic> comic = comicWithBalloons(2);
  ZCKPrintView alternate(comic.get(), comic->pageRect().size, text.get(), metaData.get());
  auto accessory = make<PrintModeChoice>();
  // A view given both a comic and a script prints only the comic unless told otherwise; the
  // accessory switches it to alternating pages for this job.
  accessory->mode = ZCKPrintView::Alternate;
  alternate.setPrintAccessoryViewController(accessory.get());
  const QString mixed = dir.filePath("alternate.pdf");
  operation = PrintOperation::PDFOperationWithView(&alternate, mixed, a4);
  ASSERT_TRUE(operation->runOperation()) << operation->error().toStdString();
  EXPECT_EQ(pdfPageCount(mixed), int(alternate.printablePages().size()));
  // Two comic pages and three script pages would make five; the long second script page takes more
  // than one sheet, so the total must be higher.
  EXPECT_GT(pdfPageCount(mixed), 5);
  // The whole list is compared, so a header on the comic page would show up as a third line.
  const QStringList comicPage = pdfLines(mixed, 1);
  EXPECT_EQ(comicPage, (QStringList{"Balloon on page 1", "(c) 2026 Ann Writer"}));
  // The printed order is comic page 1, script page 1, comic page 2. The first script page is
  // therefore headed with 2, its place in the job.
  EXPECT_EQ(pdfLines(mixed, 2).first(), QStringLiteral("NIGHT, #2 - ANN WRITER 2"));
  EXPECT_EQ(pdfLines(mixed, 3).first(), QStringLiteral("Balloon on page 2"));
}

// Sends a job to a private scheduler, then reads back both the attributes it recorded and the
// document it spooled. The first show that the settings arrived, the second that the right pages
// did.
TEST(ZCKPrintOperation, AJobReachesTheSchedulerWithItsCopiesPagesPaperAndSides) {
  if (test::TestCupsScheduler::cupsdPath().isEmpty())
    GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs cups-daemon): no scheduler to print to";
  if (!havePopplerTools()) GTEST_SKIP() << "pdftotext or pdfinfo missing";
  test::TestCupsScheduler scheduler;
  QString error;
  ASSERT_TRUE(scheduler.start(&error)) << error.toStdString();
  // The list may hold other printers too, so it is searched for the test printer and not compared
  // as a whole.
  bool offered = false;
  for (const PrinterDestination& printer : availablePrinters())
    offered |= printer.name == QLatin1String(test::TestCupsScheduler::Printer);
  EXPECT_TRUE(offered);

  Ref<Comic> comic = comicWithBalloons(4);
  ZCKPrintView view(comic.get(), comic->pageRect().size, nullptr, nullptr);
  PrintInfo info;
  info.printerName = QLatin1String(test::TestCupsScheduler::Printer);
  info.copies = 2;
  info.firstPage = 2;
  info.lastPage = 3;
  // A4 turned on its side. The job must still name the medium by its upright size and give the
  // turn separately as the requested orientation, as the attributes below show.
  info.paperSize = {842, 595};
  info.portrait = false;
  info.duplex = PrintDuplexMode::LongEdge;
  Ref<PrintOperation> operation = PrintOperation::printOperationWithView(&view, info);
  operation->setJobTitle(QStringLiteral("Balloons"));
  ASSERT_TRUE(operation->runOperation()) << operation->error().toStdString() << scheduler.log().toStdString();
  const int job = operation->jobIdentifier();
  // A positive identifier means the scheduler took the job, and it is the key to the attributes
  // and spooled file read below.
  ASSERT_GT(job, 0);

  const QMap<QString, QString> attributes = scheduler.jobAttributes(job);
  EXPECT_EQ(attributes.value("copies"), "2");
  EXPECT_EQ(attributes.value("job-name"), "Balloons");
  // The printer is stopped, so the job stays queued and can be inspected without a race against
  // its completion.
  EXPECT_EQ(attributes.value("job-state"), "pending") << "the stopped printer keeps the job";
  EXPECT_EQ(attributes.value("media"), "iso_a4_210x297mm");
  EXPECT_EQ(attributes.value("orientation-requested"), "landscape");
  EXPECT_EQ(attributes.value("sides"), "two-sided-long-edge");
  // The format is looked up as "document-format-supplied" first, with "document-format" as the
  // fallback when the scheduler doesn't report that attribute.
  EXPECT_EQ(attributes.value("document-format-supplied", attributes.value("document-format")), "application/pdf");
  // The document holds the pages chosen, and only them.
  const QString spooled = scheduler.spooledDocument(job);
  ASSERT_TRUE(QFile::exists(spooled)) << scheduler.log().toStdString();
  // The page range is applied before the document is sent: the spooled file holds two pages, and
  // its first is comic page 2.
  EXPECT_EQ(pdfPageCount(spooled), 2);
  EXPECT_TRUE(pdfText(spooled, 1).contains(QStringLiteral("Balloon on page 2")));
  EXPECT_TRUE(pdfText(spooled, 2).contains(QStringLiteral("Balloon on page 3")));
}

TEST(ZCKPrintOperation, ASchedulerRefusalComesBackWithItsReason) {
  if (test::TestCupsScheduler::cupsdPath().isEmpty())
    GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs cups-daemon): no scheduler to print to";
  test::TestCupsScheduler scheduler;
  QString error;
  ASSERT_TRUE(scheduler.start(&error)) << error.toStdString();
  Ref<Comic> comic = comicWithBalloons(1);
  ZCKPrintView view(comic.get(), comic->pageRect().size, nullptr, nullptr);
  PrintInfo info;
  // This printer exists but turns jobs away, so the error must carry the scheduler's own words.
  // Case is ignored in the comparison, and the identifier stays 0 because no job was created.
  info.printerName = QLatin1String(test::TestCupsScheduler::RefusingPrinter);
  Ref<PrintOperation> operation = PrintOperation::printOperationWithView(&view, info);
  EXPECT_FALSE(operation->runOperation());
  EXPECT_TRUE(operation->error().contains(QStringLiteral("not accepting jobs"), Qt::CaseInsensitive))
      << operation->error().toStdString();
  EXPECT_EQ(operation->jobIdentifier(), 0);

  // An unknown name is a different failure from a refusal: the message names the missing printer
  // in curly quotes.
  info.printerName = QStringLiteral("NoSuchPrinter");
  operation = PrintOperation::printOperationWithView(&view, info);
  EXPECT_FALSE(operation->runOperation());
  EXPECT_TRUE(operation->error().startsWith(QStringLiteral("The printer \u201cNoSuchPrinter\u201d is not available")))
      << operation->error().toStdString();
}

TEST(ZCKPrintOperation, MediaNamesOfCommonPapers) {
  // The name doesn't depend on orientation: 842 by 595 gives the same A4 name as the upright sheet
  // would. A size of zero has no name and gives an empty string.
  EXPECT_EQ(pwgMediaNameForPaperSize({612, 792}), "na_letter_8.5x11in");
  EXPECT_EQ(pwgMediaNameForPaperSize({842, 595}), "iso_a4_210x297mm");
  EXPECT_EQ(pwgMediaNameForPaperSize({0, 0}), "");
}

}  // namespace
}  // namespace vg
