// The export sheet driven by clicks: the exporter's segment, its options, the page
// range, Next, the save panel, and the progress sheet's Cancel; the files are checked
// with the tools that read them.
#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <sys/mount.h>

#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKBookExporterViewControllers.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKExportersWindowController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKImageExporterViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKPDFExporterViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/ProgressIndicator.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Panels/SavePanel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// The tests export a comic through the real sheet, then look at what landed on disk. A test makes
// a document with comicWindow, opens the sheet from the main menu, sets options with mouse clicks
// and keys, answers the save panel, and runs the run loop until the exporter is idle. The sheet
// ends when the export goes ahead, so a Ref to its current exporter is taken before that and asked
// afterwards about errors, alerts and progress. The remembered folder lives in the user defaults
// and outlasts a sheet. Outside tools started by run() then read the written files.
QString run(const QString& program, const QStringList& arguments, int* code = nullptr) {
  QProcess process;
  // Merged, so that a tool's complaints are in the text the assertions print when its exit code is
  // wrong.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  process.waitForFinished(180000);
  // A tool that crashed has no exit code of its own; -1 keeps it from passing for the 0 the tests
  // expect.
  if (code) *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return QString::fromUtf8(process.readAll());
}

// The helpers that use ASSERT_ return void, as GoogleTest requires, and a failed ASSERT_ leaves
// just the helper: the test itself runs on. openSheet returns null instead, so its callers assert
// on the result.
class ExportSheetTest : public test::DocumentWindowFixture {
 protected:
  // A comic of `pages` pages, each with a caption naming its page.
  ZKAWindowController* comicWindow(int pages) {
    // openSheet reads the export menu out of the main menu, so that must be installed first. The
    // two resets act on the classes, not on a window: they drop what an earlier test may have left
    // in the exporter menu and the save panel's folder.
    m_delegate->installMainMenu();
    ZCKDocumentViewController::resetExporterMenuForTesting();
    ZCKExporterViewController::resetSavePanelFolderForTesting();
    ZKAWindowController* c = m_delegate->newDocument();
    // openSheet performs a main menu item, which names no window, and then looks for the sheet on
    // the window it was given. With two documents open, as in OnePageKeepsTheNameAsTyped, the
    // newest must be the key one.
    c->window()->makeKeyWindow();
    for (int i = 1; i <= pages; ++i) {
      // A new document already has its first page, so a page is added from the second turn on:
      // comicWindow(4) adds three. The captions then read Words1here to Words4here, which lets a
      // test tell from the exported text which pages were written.
      if (i > 1) c->performAction(QStringLiteral("addNewPage:"), nullptr);
      c->documentViewController()->insertCaptionFromPastedText(QStringLiteral("Words%1here").arg(i));
      RunLoop::runFor(0);
    }
    EXPECT_EQ(int(c->zkaDocument()->comic()->pages().size()), pages);
    return c;
  }

  // Opens the export sheet from the export menu's item of the class.
  ZCKExportersWindowController* openSheet(ZKAWindowController* c, const char* className) {
    // The exports submenu hangs on the item tagged 999 in the first menu of the menu bar. Its
    // items carry the exporter's class name as a string, and that is what className is matched
    // against.
    Menu* exports = Menu::mainMenu()->itemAtIndex(0)->submenu()->itemWithTag(999)->submenu();
    const int index = exports->indexOfItemWithRepresentedObject(Value(QString::fromLatin1(className)));
    // An unknown class name gives a negative index; that and an action that was not performed both
    // come back as null.
    if (index < 0 || !exports->itemAtIndex(index)->performAction()) return nullptr;
    auto* sheet = dynamic_cast<ZCKExportersWindowController*>(c->documentViewController()->exportersController());
    if (sheet) {
      // The sheet must be on the window as soon as the menu action returns; nothing is waited for
      // here.
      EXPECT_EQ(attachedSheet(c->window()), sheet->window());
    }
    return sheet;
  }

  // Without a position the click lands in the middle. A null QPoint is (0, 0), so the top left
  // corner itself cannot be asked for. A disabled control fails here, where the cause is plain,
  // instead of ignoring the click.
  static void click(Control* control, QPoint at = {}) {
    QWidget* widget = control->controlWidget();
    ASSERT_TRUE(widget && widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
  }
  // Segments are found by their exact label among the buttons inside the control, so a renamed
  // segment ends in the failure at the bottom. That failure is not fatal: the test carries on with
  // the exporter that was selected before.
  static void clickSegment(ZCKExportersWindowController* sheet, const QString& label) {
    for (QAbstractButton* button : sheet->exportersSegmentedControl()->controlWidget()->findChildren<QAbstractButton*>())
      if (button->text() == label) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
    ADD_FAILURE() << "no segment " << label.toStdString();
  }
  static void type(TextField* field, const QString& text) {
    auto* line = qobject_cast<QLineEdit*>(field->controlWidget());
    ASSERT_TRUE(line && line->isEnabled());
    line->setFocus();
    // The keys replace the selected text; without this, a 9 typed after an old 3 could read 39.
    line->selectAll();
    QTest::keyClicks(line, text);
    field->endEditing();  // leaving the field (Return would also press Next)
  }
  // Pages from..to by clicks in the page range row.
  static void choosePages(ZCKExporterViewController* exporter, int from, int to) {
    // The button that chooses a range is known by its tag, 1, among the direct subviews of the
    // options. The exporters of whole books have no such button, and this fails for them.
    Button* range = nullptr;
    for (const Ref<View>& view : exporter->optionsView()->subviews())
      if (auto* button = dynamic_cast<Button*>(view.get()); button && button->tag() == 1) range = button;
    ASSERT_TRUE(range);
    // Near the left edge and not in the middle: Qt's check boxes and radio buttons answer on their
    // mark and label, which may end well before the centre of a wide widget.
    click(range, QPoint(6, range->controlWidget()->height() / 2));
    ASSERT_TRUE(exporter->exportSubRange());
    // Expects from <= to. Either field pulls the other along when the range would turn over; with
    // the last page set first, the first page typed after it cannot move it. For 2 to 3, the 3
    // goes in, then the 2, which leaves the 3 alone.
    type(exporter->toField(), QString::number(to));
    type(exporter->fromField(), QString::number(from));
  }
  // Next, then the save panel answered with the path as the user would type it.
  static void nextAndSaveAs(ZCKExportersWindowController* sheet, const QString& path) {
    // The reference keeps the exporter for saveAs, since the sheet that handed it out may end
    // after Next.
    Ref<ZCKExporterViewController> exporter(sheet->currentExporter());
    click(sheet->nextButton());
    saveAs(exporter.get(), path);
  }
  static void saveAs(ZCKExporterViewController* exporter, const QString& path) {
    SavePanel* panel = exporter->savePanel();
    ASSERT_TRUE(panel) << "no save panel";
    QFileDialog* dialog = panel->dialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    // The folder and the bare file name are set separately; the name goes in last, into the folder
    // the dialog then shows.
    dialog->setDirectory(QFileInfo(path).absolutePath());
    dialog->selectFile(QFileInfo(path).fileName());
    // done() is protected in QFileDialog but public in QDialog, hence the cast; being virtual, it
    // still runs the file dialog's own. Going straight to it passes over accept(), where Qt would
    // ask about an existing file or step into an existing folder.
    static_cast<QDialog*>(dialog)->done(QDialog::Accepted);  // Save (an existing file replaced)
  }
  // False means three minutes went by. An exporter that is not exporting satisfies it too, as
  // after Cancel in the replace alert, so a true result alone does not show that anything was
  // written: the tests look at the error and the files as well.
  static bool waitForExport(ZCKExporterViewController* exporter) {
    return RunLoop::runUntil([exporter] { return !exporter->isExporting(); }, 180000);
  }
};

// One document goes through the four formats in turn, with a new sheet for each. PDF and images
// take pages 2 to 3 of 4, so that a range off by one at either end shows up; the books take the
// whole comic.
TEST_F(ExportSheetTest, ClicksInTheSheetWritePagesTwoToThreeInEveryFormat) {
  ZKAWindowController* c = comicWindow(4);
  const QString folder = m_folder.file(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkpath(folder));

  // PDF: the sheet opens with it selected from its menu item.
  ZCKExportersWindowController* sheet = openSheet(c, "ZCKPDF_Exporter");
  ASSERT_TRUE(sheet);
  Ref<ZCKExporterViewController> exporter(sheet->currentExporter());
  ASSERT_TRUE(dynamic_cast<ZCKPDFExporterViewController*>(exporter.get()));
  EXPECT_EQ(sheet->exportersSegmentedControl()->selectedSegment(), 0);
  choosePages(exporter.get(), 2, 3);
  const QString pdf = folder + QStringLiteral("/Pages.pdf");
  nextAndSaveAs(sheet, pdf);
  EXPECT_FALSE(c->documentViewController()->exportersController()) << "the sheet ended";
  ASSERT_TRUE(waitForExport(exporter.get()));
  EXPECT_TRUE(exporter->lastExportError().isEmpty()) << exporter->lastExportError().toStdString();
  QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  // pdftotext ends each page with a form feed, so two pages give two of them.
  EXPECT_EQ(text.count(QChar(u'\f')), 2) << "two pages";
  text.remove(QRegularExpression(QStringLiteral("\\s")));  // the captions wrap
  EXPECT_TRUE(text.contains(QStringLiteral("Words2here")) && text.contains(QStringLiteral("Words3here"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Words1here")) || text.contains(QStringLiteral("Words4here")));
  // The folder of the export is remembered for the next.
  EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("ExporterDirectory")).value_or(QString()),
            QFileInfo(folder).absoluteFilePath());

  // PNG pages: the Images segment, PNG in the format menu, 72 dpi.
  sheet = openSheet(c, "ZCKPDF_Exporter");
  ASSERT_TRUE(sheet);
  // Taken while the PDF options still show, to compare with the sheet after the switch to Images.
  const Rect pdfFrame = sheet->window()->frame();
  clickSegment(sheet, QStringLiteral("Images"));
  auto* images = dynamic_cast<ZCKImageFileExporterViewController*>(sheet->currentExporter());
  ASSERT_TRUE(images);
  // The sheet grew by the difference of the options' heights.
  EXPECT_GT(sheet->window()->frame().size.height, pdfFrame.size.height);
  // The PDF options must have left the sheet: one view remains, and it is the image exporter's.
  EXPECT_EQ(sheet->exporterOptions()->subviews().size(), 1u);
  EXPECT_EQ(sheet->exporterOptions()->subviews().front().get(), images->optionsView());
  EXPECT_FALSE(images->jpegQualityBox()->isHidden()) << "JPEG is the first choice";
  // The menu is chosen from by index, so the item is looked up by its tag. 4 is PNG, and the same
  // number is expected in the user defaults after the export.
  images->formatMenu()->userChoseItemAtIndex(images->formatMenu()->menu()->indexOfItemWithTag(4));
  EXPECT_TRUE(images->jpegQualityBox()->isHidden()) << "PNG has no quality";
  images->dpiMenu()->userChoseItemAtIndex(images->dpiMenu()->menu()->indexOfItemWithTag(72));
  // Taken before Next: the plain pointer `images` is used after the sheet has ended, and this
  // reference keeps it valid.
  exporter = Ref<ZCKExporterViewController>(images);
  choosePages(images, 2, 3);
  const QString pngFolder = folder + QStringLiteral("/Pages");
  nextAndSaveAs(sheet, pngFolder);
  ASSERT_TRUE(waitForExport(images));
  EXPECT_TRUE(images->lastExportError().isEmpty()) << images->lastExportError().toStdString();
  // Several pages go into a folder of the chosen name, and the files keep their numbers in the
  // comic: the range 2 to 3 starts at Page_2, not Page_1.
  EXPECT_EQ(QDir(pngFolder).entryList(QDir::Files), (QStringList{QStringLiteral("Page_2.png"), QStringLiteral("Page_3.png")}));
  const QImage page2(pngFolder + QStringLiteral("/Page_2.png"));
  // Page sizes are in points, 72 to the inch, so at 72 dpi a point becomes one pixel; the 1 allows
  // for rounding. The first page's frame serves for page 2, as the pages added are of the same
  // size.
  const Size points = c->zkaDocument()->comic()->pages().front()->frame().size;
  EXPECT_NEAR(page2.width(), points.width, 1);
  EXPECT_NEAR(page2.height(), points.height, 1);
  EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(QStringLiteral("ImageExporterFormat")), 4);

  // EPUB, then CBZ: books of every page, with no page range to choose.
  for (const char* label : {"ePub", "CBZ"}) {
    SCOPED_TRACE(label);
    sheet = openSheet(c, "ZCKPDF_Exporter");
    ASSERT_TRUE(sheet);
    clickSegment(sheet, QString::fromLatin1(label));
    exporter = Ref<ZCKExporterViewController>(sheet->currentExporter());
    if (auto* book = dynamic_cast<ZCKEPubExporterViewController*>(exporter.get())) {
      // The ampersand and the apostrophe have to be escaped in the book's XML; the title is looked
      // for in content.opf below as Ben &amp; Ann&apos;s.
      type(book->titleField(), QStringLiteral("Ben & Ann's"));
      EXPECT_FALSE(book->authorField()->stringValue().isEmpty());
    }
    // A book's exporter has no page fields at all, where the image exporter has them disabled
    // until a range is chosen.
    EXPECT_FALSE(exporter->fromField());
    for (const Ref<View>& view : exporter->optionsView()->subviews())
      EXPECT_FALSE(dynamic_cast<Button*>(view.get()) && view->tag() == 1) << "a range button";
    const QString path = folder + (QLatin1String(label) == u"CBZ" ? QStringLiteral("/Pages.cbz") : QStringLiteral("/Pages.epub"));
    nextAndSaveAs(sheet, path);
    ASSERT_TRUE(waitForExport(exporter.get()));
    EXPECT_TRUE(exporter->lastExportError().isEmpty()) << exporter->lastExportError().toStdString();
    int code = -1;
    // unzip -t unpacks every entry and compares its checksum; it exits with 0 when the whole
    // archive reads well.
    const QString listing = run(QStringLiteral("unzip"), {QStringLiteral("-t"), path}, &code);
    EXPECT_EQ(code, 0) << listing.toStdString();
    if (QLatin1String(label) == u"CBZ") {
      // -Z1 prints bare names, one to a line, in the archive's order, so this checks the order of
      // the pages along with their names.
      EXPECT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path}),
                QStringLiteral("Page-001.jpg\nPage-002.jpg\nPage-003.jpg\nPage-004.jpg\n"));
    } else {
      const QString check = run(QStringLiteral("java"), {QStringLiteral("-jar"), QStringLiteral("/usr/share/java/epubcheck.jar"), path}, &code);
      EXPECT_EQ(code, 0) << check.toStdString();
      // The book counts its pages from 0, so the last of four is Page_3.jpg and a Page_4.jpg would
      // be one too many.
      const QString entries = run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path});
      EXPECT_TRUE(entries.contains(QStringLiteral("Page_3.jpg")) && !entries.contains(QStringLiteral("Page_4.jpg")))
          << "four pages: " << entries.toStdString();
      EXPECT_TRUE(run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("content.opf")})
                      .contains(QStringLiteral("<dc:title>Ben &amp; Ann&apos;s</dc:title>")));
    }
  }
}

TEST_F(ExportSheetTest, PageFieldsKeepARangeOfTheComicAndCancelledPanelsRememberTheirFolder) {
  ZKAWindowController* c = comicWindow(4);
  ZCKExportersWindowController* sheet = openSheet(c, "ZCKImageFile_Exporter");
  ASSERT_TRUE(sheet);
  Ref<ZCKExporterViewController> exporter(sheet->currentExporter());
  EXPECT_FALSE(exporter->fromField()->isEnabled()) << "all pages until a range is chosen";
  choosePages(exporter.get(), 2, 3);
  // The range stands at 2 to 3 in a comic of 4 pages. 9 and 0 lie outside 1 to 4, and the field
  // goes back to what it held. 4 as the first page then gives 4 to 4, and 1 as the last gives 1 to
  // 1.
  type(exporter->toField(), QStringLiteral("9"));  // past the last page: refused
  EXPECT_EQ(exporter->toField()->intValue(), 3);
  type(exporter->fromField(), QStringLiteral("0"));
  EXPECT_EQ(exporter->fromField()->intValue(), 2);
  type(exporter->fromField(), QStringLiteral("4"));  // the last page follows the first
  EXPECT_EQ(exporter->toField()->intValue(), 4);
  type(exporter->toField(), QStringLiteral("1"));  // and the first the last
  EXPECT_EQ(exporter->fromField()->intValue(), 1);
  click(sheet->cancelButton());

  // A cancelled panel keeps its folder for the image, EPUB and CBZ exporters, not for PDF.
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  const QString first = m_folder.file(QStringLiteral("first")), second = m_folder.file(QStringLiteral("second"));
  ASSERT_TRUE(QDir().mkpath(first) && QDir().mkpath(second));
  defaults.setObjectForKey(Value(first), QStringLiteral("ExporterDirectory"));
  // startsIn is where the panel must open, remembered what the defaults must hold once it is
  // cancelled. The order of the cases matters: PDF opens in `first`, is left in `second` and keeps
  // `first` in the defaults; CBZ then opens in `second` all the same, because the last panel's
  // folder goes before the remembered one.
  struct Case {
    const char* className;
    QString startsIn, remembered;
  };
  // The remembered folder the first time; then where the last panel was left.
  for (const Case& k : {Case{"ZCKPDF_Exporter", first, first}, Case{"ZCKCBZ_Exporter", second, second}}) {
    SCOPED_TRACE(k.className);
    sheet = openSheet(c, k.className);
    ASSERT_TRUE(sheet);
    exporter = Ref<ZCKExporterViewController>(sheet->currentExporter());
    click(sheet->nextButton());
    ASSERT_TRUE(exporter->savePanel());
    QFileDialog* dialog = exporter->savePanel()->dialog();
    // Both sides are made canonical, so a symbolic link on the way to the temporary folder makes
    // no difference.
    EXPECT_EQ(QFileInfo(dialog->directory().absolutePath()).canonicalFilePath(), QFileInfo(k.startsIn).canonicalFilePath());
    // The panel is moved before it is cancelled: with the folder unchanged, keeping it and
    // forgetting it would look the same.
    dialog->setDirectory(second);
    dialog->reject();
    EXPECT_FALSE(exporter->isExporting());
    EXPECT_EQ(QFileInfo(defaults.stringForKey(QStringLiteral("ExporterDirectory")).value_or(QString())).canonicalFilePath(),
              QFileInfo(k.remembered).canonicalFilePath());
  }
}

// Cancel keeps the pages done as a whole book over the file chosen, and leaves nothing else.
TEST_F(ExportSheetTest, CancelLeavesABookOfThePagesDoneAndNothingBehind) {
  ZKAWindowController* c = comicWindow(1);
  // 47 pages on top of the first make 48, enough for the export to be caught half-way.
  for (int i = 1; i < 48; ++i) c->performAction(QStringLiteral("addNewPage:"), nullptr);
  RunLoop::runFor(0);
  ASSERT_EQ(c->zkaDocument()->comic()->pages().size(), 48u);
  const QString folder = m_folder.file(QStringLiteral("books"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + QStringLiteral("/Long.cbz");

  ZCKExportersWindowController* sheet = openSheet(c, "ZCKCBZ_Exporter");
  ASSERT_TRUE(sheet);
  Ref<ZCKExporterViewController> exporter(sheet->currentExporter());
  nextAndSaveAs(sheet, path);
  ASSERT_TRUE(waitForExport(exporter.get()));
  EXPECT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path}).count(QChar(u'\n')), 48);

  // Again over the same file, cancelled half-way through.
  sheet = openSheet(c, "ZCKCBZ_Exporter");
  ASSERT_TRUE(sheet);
  exporter = Ref<ZCKExporterViewController>(sheet->currentExporter());
  // The file from the full export is still there with its 48 pages, so a cancelled export that
  // left the old book in place would be found out by the count below.
  nextAndSaveAs(sheet, path);
  ASSERT_TRUE(exporter->isExporting());
  ASSERT_EQ(attachedSheet(c->window()), exporter->progressSheet());
  EXPECT_EQ(exporter->numberOfPagesField()->intValue(), 48);
  // The export moves on while the run loop runs, so it is followed from here until 24 of the 48
  // pages are done. The check after it makes sure there is still something to cancel.
  ASSERT_TRUE(RunLoop::runUntil([&] { return exporter->progressIndicator()->doubleValue() >= 24; }, 180000));
  EXPECT_LT(exporter->progressIndicator()->doubleValue(), 48);
  // The sheet shows the bar filled about half way.
  QWidget* shownSheet = exporter->progressSheet()->widget();
  const QImage shown = shownSheet->grab().toImage();
  if (qEnvironmentVariableIsSet("VG_GRAB_DIR")) shown.save(qEnvironmentVariable("VG_GRAB_DIR") + QStringLiteral("/progress.png"));
  QWidget* bar = exporter->progressIndicator()->controlWidget();
  // The bar's place is in the sheet's coordinates, while the grabbed image is in device pixels: on
  // a screen with ratio 2, a point at 30, 10 is pixel 60, 20.
  const QPoint middle = bar->mapTo(shownSheet, QPoint(0, bar->height() / 2)) * shown.devicePixelRatio();
  const int length = int(bar->width() * shown.devicePixelRatio());
  // On a bar 200 pixels long the samples lie at 40 and 180. With 24 of 48 pages done it is filled
  // to 100, between the two, so the colours differ; the second would be reached at about 43 pages.
  EXPECT_NE(shown.pixelColor(middle + QPoint(length / 5, 0)), shown.pixelColor(middle + QPoint(length * 9 / 10, 0)));
  click(exporter->progressCancelButton());
  // The click asks the export to stop, and the button goes dead at once; the export is over later,
  // when the book has been closed, which is what the wait is for.
  EXPECT_FALSE(exporter->progressCancelButton()->isEnabled());
  ASSERT_TRUE(waitForExport(exporter.get()));
  EXPECT_FALSE(attachedSheet(c->window())) << "the progress sheet ended";
  EXPECT_TRUE(exporter->lastExportError().isEmpty()) << "a cancel is no failure";
  int code = -1;
  const QString tested = run(QStringLiteral("unzip"), {QStringLiteral("-tq"), path}, &code);
  EXPECT_EQ(code, 0) << tested.toStdString();
  const QStringList names = run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path}).split(u'\n', Qt::SkipEmptyParts);
  // Drawing waits on this thread, so at most the pages in flight were added since the click.
  EXPECT_GE(names.size(), 24);
  EXPECT_LT(names.size(), 48);
  // The pages kept are an unbroken run from the start, numbered from 1 with three digits: index 0
  // is Page-001.jpg.
  for (int i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], QStringLiteral("Page-%1.jpg").arg(i + 1, 3, 10, QChar(u'0')));
  // Hidden and system entries are listed too, so a temporary file with a leading dot would be
  // seen.
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList{QStringLiteral("Long.cbz")});

  // Cancel in the sheet itself exports nothing and ends the sheet.
  sheet = openSheet(c, "ZCKCBZ_Exporter");
  ASSERT_TRUE(sheet);
  click(sheet->cancelButton());
  EXPECT_FALSE(c->documentViewController()->exportersController());
  EXPECT_FALSE(attachedSheet(c->window()));
}

// One page of a longer comic is written under the name as typed; the one page of a
// one-page comic gets the type's extension.
TEST_F(ExportSheetTest, OnePageKeepsTheNameAsTyped) {
  ZKAWindowController* c = comicWindow(3);
  const QString folder = m_folder.file(QStringLiteral("single"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ZCKExportersWindowController* sheet = openSheet(c, "ZCKImageFile_Exporter");
  ASSERT_TRUE(sheet);
  Ref<ZCKExporterViewController> exporter(sheet->currentExporter());
  choosePages(exporter.get(), 2, 2);
  // Not nextAndSaveAs, because the panel's file types have to be read while it is still open.
  click(sheet->nextButton());
  ASSERT_TRUE(exporter->savePanel());
  // With no types allowed the panel has no extension to add, and Cover stays Cover.
  EXPECT_TRUE(exporter->savePanel()->allowedFileTypes().isEmpty());
  saveAs(exporter.get(), folder + QStringLiteral("/Cover"));
  ASSERT_TRUE(waitForExport(exporter.get()));
  EXPECT_TRUE(exporter->lastExportError().isEmpty()) << exporter->lastExportError().toStdString();
  // A single page is a file at the chosen path itself, not a folder with one page in it as for a
  // longer range.
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{QStringLiteral("Cover")});
  EXPECT_FALSE(QImage(folder + QStringLiteral("/Cover"), "JPEG").isNull());

  ZKAWindowController* one = comicWindow(1);
  sheet = openSheet(one, "ZCKImageFile_Exporter");
  ASSERT_TRUE(sheet);
  exporter = Ref<ZCKExporterViewController>(sheet->currentExporter());
  // No range is chosen: the whole comic is one page, and Only becomes Only.jpg.
  nextAndSaveAs(sheet, folder + QStringLiteral("/Only"));
  ASSERT_TRUE(waitForExport(exporter.get()));
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Only.jpg")).isFile());
}

// A folder with something in it at the chosen path is replaced only when the user says so.
TEST_F(ExportSheetTest, AFullFolderIsReplacedOnlyWhenTheUserSaysSo) {
  ZKAWindowController* c = comicWindow(2);
  const QString pages = m_folder.file(QStringLiteral("Pages"));
  ASSERT_TRUE(QDir().mkpath(pages));
  // One file makes the folder a full one, and shows afterwards whether its contents were kept.
  ASSERT_TRUE(FileManager::writeFileAtomically(pages + QStringLiteral("/notes.txt"), "mine"));
  // Cancel has to go first: it leaves notes.txt where it was, so the second round meets the same
  // full folder. Replace takes the file away.
  for (const char* answer : {"Cancel", "Replace"}) {
    SCOPED_TRACE(answer);
    ZCKExportersWindowController* sheet = openSheet(c, "ZCKImageFile_Exporter");
    ASSERT_TRUE(sheet);
    Ref<ZCKExporterViewController> exporter(sheet->currentExporter());
    nextAndSaveAs(sheet, pages);
    // The question may come after the save panel has closed, so the run loop runs until a sheet is
    // on the window.
    ASSERT_TRUE(RunLoop::runUntil([&] { return attachedSheet(c->window()) != nullptr; }, 30000));
    Alert* asked = exporter->lastAlert();
    ASSERT_TRUE(asked);
    EXPECT_EQ(attachedSheet(c->window()), asked->window());
    EXPECT_EQ(asked->messageText(), QStringLiteral("\u201CPages\u201D already exists. Do you want to replace it?"));
    EXPECT_FALSE(exporter->isExporting()) << "nothing written before the answer";
    Button* button = nullptr;
    for (const Ref<Button>& b : asked->buttons())
      if (b->title() == QLatin1String(answer)) button = b.get();
    ASSERT_TRUE(button);
    click(button);
    ASSERT_TRUE(waitForExport(exporter.get()));
    // string_view compares the text; == on two char pointers would compare addresses. After
    // Replace the list has the new pages alone, without notes.txt, so the folder is replaced and
    // not added to.
    const QStringList expected = std::string_view(answer) == "Cancel"
                                     ? QStringList{QStringLiteral("notes.txt")}
                                     : QStringList{QStringLiteral("Page_1.jpg"), QStringLiteral("Page_2.jpg")};
    EXPECT_EQ(QDir(pages).entryList(QDir::Files), expected);
  }
}

TEST_F(ExportSheetTest, AFolderThatCannotBeWrittenOrAFullDiskIsReportedAndLeavesNothing) {
  // The alerts themselves are checked here, so the variable is cleared before the first export.
  qunsetenv("VG_NO_ALERTS");
  ZKAWindowController* c = comicWindow(2);
  struct Case {
    const char* className;
    const char* name;
  };
  // A folder no one may write in, not even the administrator.
  for (const Case& k : {Case{"ZCKCBZ_Exporter", "Book.cbz"}, Case{"ZCKPDF_Exporter", "Book.pdf"},
                        Case{"ZCKImageFile_Exporter", "Pages"}}) {
    SCOPED_TRACE(k.className);
    ZCKExportersWindowController* sheet = openSheet(c, k.className);
    ASSERT_TRUE(sheet);
    Ref<ZCKExporterViewController> exporter(sheet->currentExporter());
    // The kernel's /proc takes no new files even from root, whereas the permission bits of an
    // ordinary folder would not stop a test run as root.
    const QString path = QStringLiteral("/proc/%1").arg(QString::fromLatin1(k.name));
    nextAndSaveAs(sheet, path);
    ASSERT_TRUE(waitForExport(exporter.get()));
    EXPECT_FALSE(exporter->lastExportError().isEmpty());
    Window* alert = attachedSheet(c->window());
    ASSERT_TRUE(alert) << "an alert on the window";
    Alert* shown = exporter->lastAlert();
    ASSERT_TRUE(shown);
    // The image exporter has a title of its own for a failure; the CBZ and PDF exporters share the
    // other.
    EXPECT_EQ(shown->messageText(), std::string_view(k.className) == "ZCKImageFile_Exporter"
                                        ? QStringLiteral("Export to Image failed")
                                        : QStringLiteral("Export Failed"));
    EXPECT_EQ(shown->informativeText(), exporter->lastExportError());
    EXPECT_TRUE(shown->informativeText().contains(QStringLiteral("/proc"))) << shown->informativeText().toStdString();
    EXPECT_FALSE(shown->informativeText().contains(QStringLiteral("disk is full"))) << "the reason, not a guess";
    // The alert is a sheet on the document's window and has to be gone before the next case opens
    // its own there.
    click(shown->buttons().front().get());
    EXPECT_FALSE(attachedSheet(c->window()));
    EXPECT_FALSE(QFileInfo::exists(path));
  }

  // A full disk: a small memory file system of the test's own, where this system allows one.
  const QString small = m_folder.file(QStringLiteral("small"));
  ASSERT_TRUE(QDir().mkpath(small));
  // Mounting needs privileges that an ordinary user lacks, so the rest is skipped without them;
  // the /proc cases above have run by then. 4k leaves 4096 bytes, too few for the two pages of the
  // book.
  if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=4k") != 0)
    GTEST_SKIP() << "no memory file system may be mounted here";
  // Made once the mount has succeeded, and run on every way out, a failed ASSERT_ included.
  // MNT_DETACH takes the file system out of the tree even if a file on it is still open, so the
  // mount does not stay in the test's folder.
  struct Unmount {
    QString path;
    ~Unmount() { ::umount2(QFile::encodeName(path).constData(), MNT_DETACH); }
  } unmount{small};
  ZCKExportersWindowController* sheet = openSheet(c, "ZCKCBZ_Exporter");
  ASSERT_TRUE(sheet);
  Ref<ZCKExporterViewController> exporter(sheet->currentExporter());
  nextAndSaveAs(sheet, small + QStringLiteral("/Full.cbz"));
  ASSERT_TRUE(waitForExport(exporter.get()));
  ASSERT_TRUE(exporter->lastAlert()) << exporter->lastExportError().toStdString();
  EXPECT_TRUE(exporter->lastAlert()->informativeText().startsWith(QStringLiteral("The disk is full")))
      << exporter->lastAlert()->informativeText().toStdString();
  click(exporter->lastAlert()->buttons().front().get());
  // Read while the small file system is still mounted, since `unmount` goes at the end of the
  // test: it is the full disk that must be empty, with no part of a book left on it.
  EXPECT_TRUE(QDir(small).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty());
}

}  // namespace
}  // namespace vg
