/*
 * Checks a desktop document from creation through saving, reverting, page setup and printing to a
 * PDF. Tests work on the live document that a test helper opens, reading results back through its
 * comic and view controller. User defaults are shared by the process, so tests that change them
 * put values back, and defaults that should shape a new document must be registered before it is
 * opened. The printing test compares the size pdfinfo reports with the comic's page, and is
 * skipped where that tool is missing.
 */
#include "DocumentWindowTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Printing/PrintOperation.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace vg {
namespace {

// Registers the zoom, in percent, and the script layout for one test; the destructor registers 100
// and 0 again, so a failed ASSERT, which returns early, still leaves the next test those values.
struct RegisteredViewDefaults {
  RegisteredViewDefaults(double zoom, int vertical) {
    UserDefaults::standardUserDefaults().registerDefaults(
        *makeDictionary({{DefaultZoomDefaultsKey, Value(zoom)}, {VerticalEditorLayoutDefaultsKey, Value(int64_t(vertical))}}));
  }
  ~RegisteredViewDefaults() {
    UserDefaults::standardUserDefaults().registerDefaults(
        *makeDictionary({{DefaultZoomDefaultsKey, Value(100.0)}, {VerticalEditorLayoutDefaultsKey, Value(int64_t(0))}}));
  }
};

TEST(ZCKDocument, NewDocumentHasOneLetterPageAndTheUsersViewState) {
  // Declared before the document because a new document takes its view settings from the defaults
  // as it is created. The percent becomes a factor: 150 gives a zoom level of 1.5.
  RegisteredViewDefaults defaults(150, 1);
  test::OpenDocument open;
  Comic& comic = open.comic();
  ASSERT_EQ(comic.pages().size(), 1u);
  EXPECT_EQ(comic.pageFormat()->name(), PageFormat::pageFormatWithName(QStringLiteral("US Letter"))->name());
  EXPECT_FLOAT_EQ(comic.viewSettings()->zoomLevel(), 1.5f);
  EXPECT_TRUE(comic.viewSettings()->scriptVerticalLayout());
  EXPECT_FALSE(open.doc->isDocumentEdited());
  EXPECT_FALSE(open.doc->undoManager()->canUndo());
  EXPECT_TRUE(open.doc->script()->text()->string().isEmpty());
  // The pictures live in the document's working folder.
  EXPECT_TRUE(QDir(open.doc->workingStorage() + QStringLiteral("/Images")).exists());
}

TEST(ZCKDocument, ZeroDefaultZoomKeepsActualSize) {
  // A zoom of 0 would scale the page away to nothing, so it has to come out as 1.0.
  RegisteredViewDefaults defaults(0, 0);
  test::OpenDocument open;
  EXPECT_FLOAT_EQ(open.comic().viewSettings()->zoomLevel(), 1.0f);
  EXPECT_FALSE(open.comic().viewSettings()->scriptVerticalLayout());
}

TEST(ZCKDocument, RevertRereadsTheFileAndRebindsTheController) {
  test::TemporaryFolder folder;
  test::OpenDocument open;
  open.addShape({100, 100});
  QString path = folder.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(open.doc->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  // The file holds one shape and the document now two. Selecting both gives the revert a selection
  // to clear, one that includes an element the file does not have.
  open.addShape({200, 200});
  open.dvc->selectAll();
  ASSERT_EQ(open.dvc->selectedElements().size(), 2u);
  ASSERT_TRUE(open.doc->revertToSaved());
  EXPECT_TRUE(open.dvc->selectionIsEmpty());
  EXPECT_FALSE(open.doc->isDocumentEdited());
  // The controller must point at the comic the document holds after the revert; the element count
  // below is read through the controller, so it would mean little if this failed.
  ASSERT_EQ(open.dvc->comic(), open.doc->comic());
  EXPECT_EQ(open.dvc->selectedPage()->elements().size(), 1u);
  EXPECT_EQ(open.doc->documentViewController(), open.dvc.get());
}

TEST(ZCKDocument, PageSetupTurnsTheComicToTheFormat) {
  test::OpenDocument open;
  // The copy is turned, not the comic's own format, so the change reaches the pages through
  // adaptToNewFormat alone.
  auto landscape = dynamicCast<PageFormat>(open.comic().pageFormat()->copy());
  landscape->setPortrait(0);
  open.doc->adaptToNewFormat(landscape.get());
  Size size = open.comic().pageRect().size;
  EXPECT_GT(size.width, size.height);
  // In the user's units (points here), with their label.
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  // The old units are kept and put back below, since the preference is shared with other tests in
  // the process.
  const Value savedUnits = defaults.objectForKey(QStringLiteral("PageSizeUnitsPreference"));
  defaults.setObjectForKey(Value(3), QStringLiteral("PageSizeUnitsPreference"));
  EXPECT_EQ(open.doc->pageSizeStr(), QStringLiteral("%1 pt x %2 pt").arg(std::lround(size.width)).arg(std::lround(size.height)));
  defaults.setObjectForKey(savedUnits, QStringLiteral("PageSizeUnitsPreference"));

  // A landscape sheet chosen in page setup turns the comic's pages to it.
  PrintInfo a4;
  a4.paperSize = {842, 595};
  a4.imageableArea = {{20, 20}, {802, 555}};
  a4.portrait = false;
  open.doc->setPrintInfo(a4);
  EXPECT_FALSE(open.doc->printInfo().portrait);
  EXPECT_EQ(open.comic().pageRect().size, (Size{842, 595}));
}

// Printing prints on the comic's own pages, turned as they are, whatever paper the
// printer had: a comic-book page on letter paper comes out comic-book sized.
TEST(ZCKDocument, PrintingUsesTheComicsPageSize) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) GTEST_SKIP() << "pdfinfo missing";
  test::TemporaryFolder folder;
  test::OpenDocument open;
  // The starting paper matches neither comic-book orientation, so the sizes checked in the loop
  // cannot be left over from it.
  ASSERT_EQ(open.doc->printInfo().paperSize, (Size{612, 792}));
  for (bool portrait : {true, false}) {
    SCOPED_TRACE(portrait ? "portrait" : "landscape");
    // The imageable area leaves 18 points on each side: 477 - 36 = 441 and 738 - 36 = 702.
    Ref<PageFormat> comicBook = PageFormat::createWithPaper({477, 738}, {{18, 18}, {441, 702}}, true);
    comicBook->setPortrait(portrait ? 1 : 0);
    open.doc->adaptToNewFormat(comicBook.get());
    const Size page = open.comic().pageRect().size;
    // Width exceeds height just when the format is landscape, which proves that the page really
    // turned before its size is used as the expected value.
    ASSERT_EQ(page.width > page.height, !portrait);
    Ref<PrintOperation> operation = open.doc->printOperationWithSettings();
    EXPECT_EQ(operation->printInfo().paperSize, page);
    EXPECT_EQ(operation->printInfo().portrait, portrait);
    // Printed to a file, each sheet is the page.
    const QString pdf = folder.file(portrait ? QStringLiteral("portrait.pdf") : QStringLiteral("landscape.pdf"));
    operation->printInfo().jobDisposition = PrintJobDisposition::Save;
    operation->printInfo().jobSavingPath = pdf;
    // With the panel off, the operation runs without waiting for a user.
    operation->setShowsPrintPanel(false);
    ASSERT_TRUE(operation->runOperation()) << operation->error().toStdString();
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString said = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(said.contains(QRegularExpression(QStringLiteral("Page size:\\s+%1 x %2 pts").arg(page.width).arg(page.height))))
        << said.toStdString();
  }
}

}  // namespace
}  // namespace vg
