// Printing from the document window on Qt's offscreen platform: File > Print… and the
// toolbar's Print item open the print panel as a sheet with the print modes as an option
// tab; choices made in it write a PDF without a printer or send a job to a CUPS
// scheduler started here; a refusal is shown with the scheduler's reason; File > Page
// Setup… turns the comic's pages to the paper chosen.
#include <cups/cups.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/PageSetup/ZCKPageSetupViewController.h"
#include "Platform/UI/Controls/Button.h"

#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/ScriptMetaData.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/UI/Printing/PrintPanel.h"
#include "Support/TestCupsScheduler.h"

namespace vg {
namespace {

// Drives the print and page setup dialogs through their widgets and reads the outcome from PDF
// files, the scheduler's job records or the comic itself. Each test first settles where printing
// can go, either to no CUPS server or to a scheduler it starts, and only then builds a comic and
// opens a sheet. The helpers find widgets by object name or label, so they depend on the names
// used inside Qt's dialogs. An ASSERT that fails in a helper ends that helper alone, and the
// calling test runs on.
class PrintingWindowTest : public test::DocumentWindowFixture {
 protected:
  void SetUp() override {
    DocumentWindowFixture::SetUp();
    m_delegate->installMainMenu();
  }
  void TearDown() override {
    // The environment variable belongs to the whole process, so it is undone for the tests that
    // follow. Passing nullptr makes CUPS work out its server afresh.
    if (m_noServer) {
      cupsSetServer(nullptr);
      qunsetenv("CUPS_SERVER");
    }
    DocumentWindowFixture::TearDown();
  }
  // No scheduler to ask: no printer is configured.
  void withoutPrinters() {
    m_noServer = true;
    // A socket path in the test's own folder at which nothing listens. CUPS keeps the server given
    // to cupsSetServer separately for each thread, so the call covers this thread and the variable
    // covers others that look the server up later.
    const QString nowhere = m_folder.file(QStringLiteral("no-cups.sock"));
    qputenv("CUPS_SERVER", nowhere.toUtf8());
    cupsSetServer(nowhere.toUtf8().constData());
  }

  // A window whose comic has `count` pages, each with a balloon "Balloon on page <n>",
  // and whose script has a title, an author and a copyright.
  ZKAWindowController* windowWithBalloons(int count) {
    // A new document may already hold pages, so pages are added only until there are `count` of
    // them.
    ZKAWindowController* c = m_delegate->newDocument();
    c->window()->makeKeyWindow();
    RunLoop::runFor(0);
    Comic* comic = c->zkaDocument()->comic();
    StyleDef* style = comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
    while (int(comic->pages().size()) < count) comic->addPage(comic->newPage().get());
    // Balloon texts count pages from 1 and the vector from 0, so balloon 3 goes to pages()[2].
    for (int n = 1; n <= count; ++n) {
      Ref<Balloon> balloon = Balloon::balloonWithTypeStyleAndText(0, style, QStringLiteral("Balloon on page %1").arg(n));
      balloon->moveToPoint({300, 300});
      comic->addElementToAssembly(balloon.get(), comic->pages()[size_t(n - 1)].get());
    }
    Script* script = c->zkaDocument()->script();
    // The script has two pages whatever `count` is. With three comic pages, printing in the
    // Alternate mode therefore gives 3 + 2 = 5 pages.
    script->setText(AttributedString::withString(QStringLiteral("PAGE 1\nJOHN: Hello there.\n\nPAGE 2\nMARY: Goodbye.\n")).get());
    ScriptMetaData metaData;
    metaData.title = "NIGHT";
    metaData.author = "ANN WRITER";
    metaData.copyright = "(c) 2026 Ann Writer";
    script->setMetaData(metaData);
    return c;
  }

  // Goes through the window's menu bar instead of calling the command, so a missing, disabled or
  // unconnected item fails the test. Item titles are compared without their "&" mnemonic marks,
  // and if two items share a title the last one is taken.
  static void chooseFileMenuItem(ZKAWindowController* c, const QString& title) {
    QAction* chosen = nullptr;
    for (QAction* menu : c->menuBar()->actions())
      if (menu->menu() && menu->text() == QLatin1String("File"))
        for (QAction* item : menu->menu()->actions())
          if (item->text().remove(QLatin1Char('&')) == title) chosen = item;
    ASSERT_TRUE(chosen) << title.toStdString();
    ASSERT_TRUE(chosen->isEnabled()) << title.toStdString();
    chosen->trigger();
    RunLoop::runFor(0);
  }

  // The dialog shown as a sheet of the window: on top of it and modal to it.
  template <class Dialog> static Dialog* sheetOf(ZKAWindowController* c) {
    // The window handle is tested for null before its parent is read, because a widget that has
    // not been given a native window has none. Comparing the parent with this window's handle
    // leaves out dialogs that belong to other windows.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<Dialog*>(top); dialog && dialog->isVisible() && dialog->windowHandle() &&
                                                     dialog->windowHandle()->transientParent() ==
                                                         c->window()->widget()->windowHandle() &&
                                                     dialog->windowModality() == Qt::WindowModal)
        return dialog;
    return nullptr;
  }
  // The sheet once it is up: panels may open a turn of the run loop after their button.
  template <class Dialog> static Dialog* waitForSheetOf(ZKAWindowController* c) {
    (void)QTest::qWaitFor([c] { return sheetOf<Dialog>(c) != nullptr; }, 20000);
    // The result of the wait is dropped and the sheet looked up again, so a wait that runs out
    // after 20 seconds gives nullptr for the caller to assert on.
    return sheetOf<Dialog>(c);
  }

  // Clicks the button itself instead of calling accept(), so the dialog's own handling of OK runs,
  // including any question it asks first.
  static void clickOK(QDialog* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    RunLoop::runFor(0);
  }

  // Shows the options and, among them, the print modes; clicks the mode's button.
  static void choosePrintMode(QPrintDialog* dialog, const QString& mode) {
    // Qt adds arrows after the word "Options", so only the start of the text is compared. The
    // button toggles the options: a second call on the same dialog would hide them again.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Options"))) QTest::mouseClick(button, Qt::LeftButton);
    auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabs"));
    ASSERT_TRUE(tabs);
    // The tab is found by its title because its position depends on which other tabs the dialog
    // has; -1 means it is not there.
    int modes = -1;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == QLatin1String("Print Mode")) modes = i;
    ASSERT_GE(modes, 0) << "the print modes are a tab of the options";
    tabs->setCurrentIndex(modes);
    RunLoop::runFor(0);
    QRadioButton* chosen = nullptr;
    for (QRadioButton* radio : tabs->widget(modes)->findChildren<QRadioButton*>())
      if (radio->text() == mode) chosen = radio;
    // Being visible shows that the options are open and that the mode's tab is the current one; a
    // click on a hidden button would prove nothing.
    ASSERT_TRUE(chosen && chosen->isVisible()) << mode.toStdString();
    // On the button's circle: a radio button takes clicks on its circle and title only.
    QTest::mouseClick(chosen, Qt::LeftButton, {}, QPoint(8, chosen->height() / 2));
    RunLoop::runFor(0);
    // Catches a click that missed the circle, after which the dialog would print in the mode
    // selected before.
    ASSERT_TRUE(chosen->isChecked());
  }

  // findText gives -1 when the dialog does not list the printer; the assertion then leaves the
  // earlier selection in place.
  static void choosePrinter(QPrintDialog* dialog, const QString& name) {
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_TRUE(printers);
    const int index = printers->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    printers->setCurrentIndex(index);
    RunLoop::runFor(0);
  }

  // Pages count from 1 and both ends are included: 2 to 3 prints two pages.
  static void choosePages(QPrintDialog* dialog, int from, int to) {
    auto* range = dialog->findChild<QRadioButton*>(QStringLiteral("printRange"));
    auto* first = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
    auto* last = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
    ASSERT_TRUE(range && first && last);
    range->setChecked(true);
    first->setValue(from);
    last->setValue(to);
  }

  // Giving the same number to -f and -l limits the output to one page, and the last "-" sends it
  // to standard output. simplified() folds line breaks and runs of spaces into single spaces, so a
  // whole page compares as one line. A tool that cannot be run gives an empty string.
  static QString pdfText(const QString& path, int page) {
    QProcess toText;
    toText.start("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), path, "-"});
    toText.waitForFinished(60000);
    return QString::fromUtf8(toText.readAllStandardOutput()).simplified();
  }
  // Answers -1 when the output has no "Pages:" line, as when the tool could not run or could not
  // read the file, so a comparison with an expected count fails.
  static int pdfPageCount(const QString& path) {
    QProcess info;
    info.start("pdfinfo", {path});
    info.waitForFinished(60000);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
  }
  // Both tools are looked for, as the tests that read PDFs use one for the page count and the
  // other for the text. Without this check a missing tool would look like a bad PDF.
  static bool havePopplerTools() {
    return !QStandardPaths::findExecutable("pdftotext").isEmpty() && !QStandardPaths::findExecutable("pdfinfo").isEmpty();
  }

  // Set by withoutPrinters(), so that TearDown leaves the CUPS server setting alone in tests that
  // start a scheduler.
  bool m_noServer = false;
};

TEST_F(PrintingWindowTest, WithoutAPrinterThePanelSaysSoAndSavesAPDFOfTheModeChosen) {
  if (!havePopplerTools()) GTEST_SKIP() << "pdftotext or pdfinfo missing";
  withoutPrinters();
  ZKAWindowController* c = windowWithBalloons(3);
  chooseFileMenuItem(c, QStringLiteral("Print…"));
  // Held in a QPointer because the dialog may be deleted once it is accepted; the check after
  // clickOK takes either a deleted or a hidden dialog as closed.
  QPointer<QPrintDialog> dialog = waitForSheetOf<QPrintDialog>(c);
  ASSERT_TRUE(dialog) << "the print panel is a sheet on the window";
  auto* notice = dialog->findChild<QLabel*>(QStringLiteral("noPrinterLabel"));
  ASSERT_TRUE(notice);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->text(), PrintPanel::noPrinterMessage());
  auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
  ASSERT_TRUE(printers);
  EXPECT_EQ(printers->count(), 1) << "the PDF file alone";
  QImage shot = dialog->grab().toImage();
  shot.save(m_folder.file(QStringLiteral("print-panel.png")));

  choosePrintMode(dialog, QStringLiteral("Alternate"));
  const QString path = m_folder.file(QStringLiteral("printed.pdf"));
  auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
  ASSERT_TRUE(file);
  file->setText(path);
  clickOK(dialog);
  EXPECT_TRUE(!dialog || !dialog->isVisible());
  EXPECT_TRUE(c->lastPresentedError().isEmpty()) << c->lastPresentedError().toStdString();

  // Comic page 1, script page 1, comic page 2, script page 2, comic page 3.
  ASSERT_EQ(pdfPageCount(path), 5);
  EXPECT_EQ(pdfText(path, 1), QStringLiteral("Balloon on page 1 (c) 2026 Ann Writer"));
  // The 2 after the heading is the page's place in the printed run, not in the script: script page
  // 1 comes out second and script page 2 fourth, hence the 4 below.
  EXPECT_EQ(pdfText(path, 2), QStringLiteral("NIGHT - ANN WRITER 2 PAGE 1 JOHN: Hello there. (c) 2026 Ann Writer"));
  EXPECT_EQ(pdfText(path, 3), QStringLiteral("Balloon on page 2 (c) 2026 Ann Writer"));
  EXPECT_EQ(pdfText(path, 4), QStringLiteral("NIGHT - ANN WRITER 4 PAGE 2 MARY: Goodbye. (c) 2026 Ann Writer"));
  EXPECT_EQ(pdfText(path, 5), QStringLiteral("Balloon on page 3 (c) 2026 Ann Writer"));
}

// Printing to a file whose name is a link to another of the user's files: once the
// panel has asked about replacing it, the link is replaced by the PDF, as a save
// replaces it; the file it pointed to keeps its bytes.
TEST_F(PrintingWindowTest, PrintingToAFileThatIsALinkReplacesTheLinkNotItsTarget) {
  withoutPrinters();
  ZKAWindowController* c = windowWithBalloons(1);
  const QString target = m_folder.file(QStringLiteral("thesis.txt"));
  QFile thesis(target);
  ASSERT_TRUE(thesis.open(QIODevice::WriteOnly));
  thesis.write("years of work");
  thesis.close();
  const QString path = m_folder.file(QStringLiteral("printed.pdf"));
  // With the link in place the name already exists when the panel looks at it, which is what makes
  // it ask about replacing.
  ASSERT_TRUE(QFile::link(target, path));
  chooseFileMenuItem(c, QStringLiteral("Print…"));
  QPointer<QPrintDialog> dialog = sheetOf<QPrintDialog>(c);
  ASSERT_TRUE(dialog);
  auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
  ASSERT_TRUE(file);
  file->setText(path);
  // The panel asks whether to replace the file of that name: yes.
  int asked = 0;
  // The question comes up during the click on OK and holds it until answered, so code after
  // clickOK cannot answer it. A timer started beforehand fires while the question is open and
  // presses Yes.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
          ++asked;
          yes->click();
        }
  });
  answer.start(10);
  clickOK(dialog);
  answer.stop();
  // A count of 0 would mean that the name was replaced without asking, and more than 1 that the
  // panel asked again after a Yes.
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(c->lastPresentedError().isEmpty()) << c->lastPresentedError().toStdString();
  EXPECT_FALSE(QFileInfo(path).isSymLink());
  QFile printed(path);
  ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
  EXPECT_TRUE(printed.readAll().startsWith("%PDF-"));
  // Read under the target's own name, since the printed path no longer leads to it. Had the PDF
  // been written through the link, these bytes would be gone.
  ASSERT_TRUE(thesis.open(QIODevice::ReadOnly));
  EXPECT_EQ(thesis.readAll(), "years of work");
}

TEST_F(PrintingWindowTest, TheToolbarsPrintItemSendsAJobWithTheCopiesAndPagesChosen) {
  if (test::TestCupsScheduler::cupsdPath().isEmpty())
    GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs cups-daemon): no scheduler to print to";
  if (!havePopplerTools()) GTEST_SKIP() << "pdftotext or pdfinfo missing";
  // Lives until the end of the test, as its job records and spooled file are read after the dialog
  // has closed.
  test::TestCupsScheduler scheduler;
  QString error;
  ASSERT_TRUE(scheduler.start(&error)) << error.toStdString();
  ZKAWindowController* c = windowWithBalloons(4);

  QToolButton* print = nullptr;
  // A toolbar can hold tool buttons without a default action, so the action is checked before its
  // text is read.
  for (QToolButton* button : c->toolbar()->qToolBar()->findChildren<QToolButton*>())
    if (button->defaultAction() && button->defaultAction()->text() == QLatin1String("Print")) print = button;
  ASSERT_TRUE(print) << "the comic toolbar shows Print";
  ASSERT_TRUE(print->isEnabled());
  QTest::mouseClick(print, Qt::LeftButton);
  RunLoop::runFor(0);
  QPrintDialog* dialog = waitForSheetOf<QPrintDialog>(c);
  ASSERT_TRUE(dialog);
  // With a printer on offer the label is not in the dialog at all, rather than being there but
  // hidden.
  EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("noPrinterLabel")));
  choosePrinter(dialog, QLatin1String(test::TestCupsScheduler::Printer));
  auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
  ASSERT_TRUE(copies);
  copies->setValue(2);
  choosePages(dialog, 2, 3);
  auto* duplex = dialog->findChild<QRadioButton*>(QStringLiteral("duplexLong"));
  // Two-sided printing is chosen only if the dialog offers it, and no check below depends on it.
  if (duplex && duplex->isEnabled()) duplex->setChecked(true);
  clickOK(dialog);
  EXPECT_TRUE(c->lastPresentedError().isEmpty()) << c->lastPresentedError().toStdString();

  cups_job_t* jobs = nullptr;
  // Asks for finished jobs as well as waiting ones, since the job may be done before the query is
  // made. The 0 takes jobs of all users, not just the current one.
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, test::TestCupsScheduler::Printer, 0, CUPS_WHICHJOBS_ALL);
  ASSERT_EQ(count, 1) << scheduler.log().toStdString();
  // The id is copied out because cupsFreeJobs releases the array it is in.
  const int job = jobs[0].id;
  cupsFreeJobs(count, jobs);
  const QMap<QString, QString> attributes = scheduler.jobAttributes(job);
  EXPECT_EQ(attributes.value("copies"), "2");
  // Follows from the comic's page of 612 x 792 points: at 72 points to the inch, 612 / 72 = 8.5
  // and 792 / 72 = 11.
  EXPECT_EQ(attributes.value("media"), "na_letter_8.5x11in");
  EXPECT_EQ(attributes.value("orientation-requested"), "portrait");
  EXPECT_EQ(attributes.value("job-name"), c->zkaDocument()->displayName());
  const QString spooled = scheduler.spooledDocument(job);
  // The file holds the chosen range once, and the two copies travel only as a job attribute;
  // copies written into the file would make 4 pages. Page 1 of the file is comic page 2.
  ASSERT_EQ(pdfPageCount(spooled), 2);
  EXPECT_TRUE(pdfText(spooled, 1).startsWith(QStringLiteral("Balloon on page 2")));
  EXPECT_TRUE(pdfText(spooled, 2).startsWith(QStringLiteral("Balloon on page 3")));
}

TEST_F(PrintingWindowTest, APrinterThatRefusesTheJobIsReportedWithTheSchedulersReason) {
  if (test::TestCupsScheduler::cupsdPath().isEmpty())
    GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs cups-daemon): no scheduler to print to";
  test::TestCupsScheduler scheduler;
  QString error;
  ASSERT_TRUE(scheduler.start(&error)) << error.toStdString();
  ZKAWindowController* c = windowWithBalloons(1);
  chooseFileMenuItem(c, QStringLiteral("Print…"));
  QPrintDialog* dialog = waitForSheetOf<QPrintDialog>(c);
  ASSERT_TRUE(dialog);
  // The dialog lists this printer and lets it be chosen, so the refusal shows up only after OK.
  choosePrinter(dialog, QLatin1String(test::TestCupsScheduler::RefusingPrinter));
  clickOK(dialog);
  const QString shown = c->lastPresentedError();
  // The opening sentence, with the document's name in it, is checked apart from the scheduler's
  // reason, whose letter case is left open.
  EXPECT_TRUE(shown.startsWith(QStringLiteral("The document \u201c%1\u201d could not be printed.").arg(c->zkaDocument()->displayName())))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("not accepting jobs"), Qt::CaseInsensitive)) << shown.toStdString();
}

// Page Setup… shows the page setup sheet; its printer mode's button opens the page layout panel.
void openPrinterPageLayout(ZKAWindowController* c) {
  // Taken without waiting: the controller has to exist as soon as the menu item has been
  // triggered.
  ZCKPageSetupViewController* sheet = c->documentViewController()->pageSetupController();
  ASSERT_TRUE(sheet);
  // The printer option is chosen first, as the button that leads to the layout panel must be
  // enabled by the time it is clicked.
  sheet->systemOption()->performClick();
  ASSERT_TRUE(sheet->pageSetupButton()->isEnabled());
  sheet->pageSetupButton()->performClick();
  // The first sheet has to be gone at this point. The layout panel may come up later, so callers
  // wait for it with waitForSheetOf.
  EXPECT_FALSE(c->documentViewController()->pageSetupController());
}

TEST_F(PrintingWindowTest, PageSetupTurnsTheComicToThePaperChosen) {
  withoutPrinters();
  ZKAWindowController* c = windowWithBalloons(1);
  Comic* comic = c->zkaDocument()->comic();
  // The starting size is checked so that the later comparison shows a real change of both paper
  // and orientation.
  EXPECT_EQ(comic->pageRect().size, (Size{612, 792}));
  chooseFileMenuItem(c, QStringLiteral("Page Setup…"));
  openPrinterPageLayout(c);
  QPointer<QPageSetupDialog> dialog = waitForSheetOf<QPageSetupDialog>(c);
  ASSERT_TRUE(dialog);
  auto* sizes = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
  auto* landscape = dialog->findChild<QRadioButton*>(QStringLiteral("landscape"));
  ASSERT_TRUE(sizes && landscape);
  EXPECT_TRUE(sizes->currentText().startsWith(QStringLiteral("Letter"))) << "the panel starts from the comic's paper";
  sizes->setCurrentIndex(sizes->findText(QStringLiteral("A4")));
  QTest::mouseClick(landscape, Qt::LeftButton, {}, QPoint(8, landscape->height() / 2));
  clickOK(dialog);
  EXPECT_TRUE(!dialog || !dialog->isVisible());
  // A4 is 210 x 297 mm, about 595 x 842 points after rounding; landscape swaps the two, giving 842
  // wide and 595 high.
  EXPECT_EQ(comic->pageRect().size, (Size{842, 595}));
  // The document's print settings have to turn with the comic's pages, or the two would disagree
  // about the paper.
  EXPECT_FALSE(c->zkaDocument()->printInfo().portrait);

  // Cancel changes nothing.
  chooseFileMenuItem(c, QStringLiteral("Page Setup…"));
  openPrinterPageLayout(c);
  dialog = waitForSheetOf<QPageSetupDialog>(c);
  ASSERT_TRUE(dialog);
  // Portrait differs from the landscape now in force, so a Cancel that still applied the choice
  // would show up as 595 x 842.
  dialog->findChild<QRadioButton*>(QStringLiteral("portrait"))->setChecked(true);
  dialog->reject();
  RunLoop::runFor(0);
  EXPECT_EQ(comic->pageRect().size, (Size{842, 595}));
}

}  // namespace
}  // namespace vg
