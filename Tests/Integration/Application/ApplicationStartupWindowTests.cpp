// What the program's start-up and document controller do with windows: new windows
// cascade, the last run's windows come back unless restoring is turned off, and the
// default template is chosen in the General preferences.
#include <gtest/gtest.h>

#include "Integration/Application/DocumentWindowFixture.h"

#include <QFileInfo>

#include "Application/Preferences/ZKAGeneralPreferencesViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SerializationError.h"
#include "Platform/UI/Controls/Button.h"

namespace vg {
namespace {

class ApplicationStartupWindowTest : public test::DocumentWindowFixture {
 protected:
  void TearDown() override {
    ZKADocumentController::setSuppressStateRestoration(false);
    ZKAGeneralPreferencesViewController::setTemplateChooser(nullptr);
    DocumentWindowFixture::TearDown();
  }
  // A copy of a saved comic holding one caption, as a run that ended unclosed leaves it.
  AutosavedDocument autosavedComic() {
    const QString copy = m_folder.file(QStringLiteral("autosave/Story.vignora"));
    FileManager::createDirectory(m_folder.file(QStringLiteral("autosave")), true);
    auto writer = make<ZKADocument>();
    writer->initUntitled();
    ZCKBaseDocumentViewController dvc;
    dvc.setDocument(writer.get());
    dvc.insertCaptionFromPastedText(QStringLiteral("Unsaved words"));
    EXPECT_TRUE(writer->saveToPath(copy, ZCKArchiveUTIType, SaveOperationType::SaveAs));
    writer->close();
    FileManager::writeFileAtomically(m_folder.file(QStringLiteral("autosave/Story.record")), QByteArray("record"));
    AutosavedDocument autosave;
    autosave.recordPath = m_folder.file(QStringLiteral("autosave/Story.record"));
    autosave.autosavePath = copy;
    autosave.autosaveType = ZCKArchiveUTIType;
    autosave.originalPath = m_folder.file(QStringLiteral("Story.vignora"));
    autosave.originalType = ZCKArchiveUTIType;
    autosave.displayName = QStringLiteral("Story");
    return autosave;
  }
};

// The top left corner, in screen coordinates that rise upwards.
Point topLeft(const Rect& frame) { return {frame.origin.x, frame.origin.y + frame.size.height}; }

TEST_F(ApplicationStartupWindowTest, EachNewDocumentWindowOpensBelowAndRightOfTheOneBefore) {
  ZKAWindowController* first = m_delegate->newDocument();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->shouldCascadeWindows());
  // Small enough that a few steps stay on the offscreen screen; later windows take its size.
  first->window()->setFrame(makeRect(40, 100, 420, 320));
  RunLoop::runFor(0);
  ZKAWindowController* second = m_delegate->newDocument();
  ZKAWindowController* third = m_delegate->newDocument();
  ASSERT_TRUE(second && third);
  const Point a = topLeft(first->window()->frame());
  const Point b = topLeft(second->window()->frame());
  const Point c = topLeft(third->window()->frame());
  EXPECT_DOUBLE_EQ(b.x - a.x, 24);
  EXPECT_DOUBLE_EQ(a.y - b.y, 24);
  EXPECT_DOUBLE_EQ(c.x - b.x, 24);
  EXPECT_DOUBLE_EQ(b.y - c.y, 24);
  // Each document knows the window made for it.
  ASSERT_EQ(third->zkaDocument()->windowControllers().size(), 1u);
  EXPECT_EQ(third->zkaDocument()->windowControllers().front(), third);
}

TEST_F(ApplicationStartupWindowTest, TheLastRunsWindowComesBackUnlessRestoringIsTurnedOff) {
  ASSERT_EQ(ZKADocumentController::sharedDocumentController(), m_delegate->documentController());
  const AutosavedDocument autosave = autosavedComic();

  // Turned off: no window, no document, and the user-cancelled error from both paths.
  ZKADocumentController::setSuppressStateRestoration(true);
  bool answered = false;
  ZKADocumentController::restoreWindowWithIdentifier(ZKADocumentWindowIdentifier, autosave, [&](Window* window, Error* error) {
    answered = true;
    EXPECT_EQ(window, nullptr);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), CocoaErrorDomain);
    EXPECT_EQ(error->code(), ZKAUserCancelledErrorCode);
  });
  EXPECT_TRUE(answered);
  answered = false;
  m_delegate->documentController()->reopenDocumentForURL(autosave, true, [&](ZKADocument* doc, bool alreadyOpen, Error* error) {
    answered = true;
    EXPECT_EQ(doc, nullptr);
    EXPECT_FALSE(alreadyOpen);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ZKAUserCancelledErrorCode);
  });
  EXPECT_TRUE(answered);
  EXPECT_TRUE(m_delegate->windowControllers().empty());
  EXPECT_TRUE(m_delegate->documentController()->documents().empty());
  EXPECT_TRUE(QFileInfo::exists(autosave.autosavePath)) << "the copy waits for a start that restores";

  // Allowed: the document comes back in a window, under its own name, with its changes.
  ZKADocumentController::setSuppressStateRestoration(false);
  Window* restored = nullptr;
  ZKADocumentController::restoreWindowWithIdentifier(ZKADocumentWindowIdentifier, autosave, [&](Window* window, Error* error) {
    restored = window;
    EXPECT_EQ(error, nullptr);
  });
  ASSERT_TRUE(restored);
  ASSERT_EQ(m_delegate->windowControllers().size(), 1u);
  ZKAWindowController* controller = m_delegate->windowControllers().front().get();
  EXPECT_EQ(controller->window(), restored);
  EXPECT_TRUE(restored->isVisible());
  EXPECT_EQ(controller->zkaDocument()->filePath(), autosave.originalPath);
  EXPECT_TRUE(controller->zkaDocument()->isDocumentEdited());
  EXPECT_EQ(controller->zkaDocument()->comic()->pages().front()->elements().size(), 1u);
  // Asked again, the open document answers and no second window opens.
  m_delegate->documentController()->reopenDocumentForURL(autosave, true, [&](ZKADocument* doc, bool alreadyOpen, Error*) {
    EXPECT_EQ(doc, controller->zkaDocument());
    EXPECT_TRUE(alreadyOpen);
  });
  EXPECT_EQ(m_delegate->windowControllers().size(), 1u);
}

TEST_F(ApplicationStartupWindowTest, ChooseStoresTheProgramsTemplatesRelativeAndTheUsersAsTheyAre) {
  // The program's delegate brings the template chooser; without one there is nothing
  // to choose with.
  m_delegate->showPreferences(nullptr);
  auto* pane = dynamic_cast<ZKAGeneralPreferencesViewController*>(m_delegate->generalPreferencesPane());
  ASSERT_TRUE(pane);
  EXPECT_FALSE(pane->chooseTemplateButton()->isHidden());
  m_delegate->preferencesWindowController()->window()->close();
  m_delegate = nullptr;
  m_delegate = ZKAAppDelegate::createWithDocumentController(ZKADocumentController::create());
  ZKAGeneralPreferencesViewController::setTemplateChooser(nullptr);
  auto bare = make<ZKAGeneralPreferencesViewController>();
  bare->view();
  EXPECT_TRUE(bare->chooseTemplateButton()->isHidden());

  QString offered;
  Window* sheetParent = nullptr;
  ZKAGeneralPreferencesViewController::setTemplateChooser(
      [&](Window* parent, std::function<void(const QString&)> ended) {
        sheetParent = parent;
        ended(offered);
      });
  m_delegate->showPreferences(nullptr);
  pane = dynamic_cast<ZKAGeneralPreferencesViewController*>(m_delegate->generalPreferencesPane());
  ASSERT_TRUE(pane);
  Button* choose = pane->chooseTemplateButton();
  ASSERT_FALSE(choose->isHidden());
  UserDefaults& defaults = UserDefaults::standardUserDefaults();

  struct Case {
    QString chosen;
    QString stored;
    QString title;
  };
  const QString mine = m_folder.file(QStringLiteral("Mine.xgtemplate"));
  ASSERT_TRUE(FileManager::createDirectory(mine, true));
  const QString builtIn = QStringLiteral("Templates/Blank/Blank (with Styles).xgtemplate");
  for (const Case& k : {Case{Bundle::resourcePath() + u'/' + builtIn, builtIn, QString()},
                        Case{mine, mine, QStringLiteral("Use template: Mine")}}) {
    SCOPED_TRACE(k.chosen.toStdString());
    offered = k.chosen;
    choose->performClick();
    EXPECT_EQ(sheetParent, m_delegate->preferencesWindowController()->window());
    EXPECT_EQ(defaults.stringForKey(ZKANewDocumentDefaultTemplatePreference).value_or(QString()), k.stored);
    if (!k.title.isEmpty()) {
      EXPECT_EQ(pane->UseTemplateCheckbox()->title(), k.title);
    }
  }
  // A sheet ended with nothing selected keeps the template.
  offered.clear();
  choose->performClick();
  EXPECT_EQ(defaults.stringForKey(ZKANewDocumentDefaultTemplatePreference).value_or(QString()), mine);
  m_delegate->preferencesWindowController()->window()->close();
}

}  // namespace
}  // namespace vg
