// Start Comic in a script-only document's window on Qt's offscreen platform: the chosen
// template's comic comes in through the toolbar's item, the script stays, and the window
// turns to comic editing; a template that cannot be read changes nothing.
#include <QAction>
#include <QTest>
#include <QToolBar>
#include <QWidget>
#include <gtest/gtest.h>

#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Platform/Foundation/FileManager.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Pages/ZCKPagesCollectionViewAppKitController.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Controllers/WindowController.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Windows/Window.h"
#include "TestSupport.h"

namespace vg {
namespace {

class StartComicTest : public test::DocumentWindowFixture {
 protected:
  // A package with a script and no comic.
  QString scriptOnlyDocument() {
    const QString path = m_folder.file(QStringLiteral("Script.vignora"));
    auto writer = make<ZKADocument>();
    writer->initUntitled();
    writer->script()->setText(AttributedString::withString(QStringLiteral("INT. LIGHTHOUSE - NIGHT")).get());
    EXPECT_TRUE(writer->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
    writer->close();
    EXPECT_TRUE(FileManager::removeItem(path + QStringLiteral("/index.xml.gz")));
    return path;
  }
  // A template whose page holds a caption.
  QString captionTemplate() {
    const QString path = m_folder.file(QStringLiteral("Caption.xgtemplate"));
    auto writer = make<ZKADocument>();
    writer->initUntitled();
    ZCKBaseDocumentViewController dvc;
    dvc.setDocument(writer.get());
    dvc.insertCaptionFromPastedText(QStringLiteral("Chapter One"));
    EXPECT_TRUE(writer->saveToPath(path, ZCKTemplateUTIType, SaveOperationType::SaveTo));
    dvc.setDocument(nullptr);
    writer->close();
    return path;
  }
  // The toolbar's item with that label, as the window shows it.
  static QAction* toolbarAction(ZKAWindowController* c, const QString& label) {
    for (QToolBar* bar : c->window()->widget()->findChildren<QToolBar*>())
      if (bar->isVisibleTo(c->window()->widget()))
        for (QAction* action : bar->actions())
          if (action->text() == label) return action;
    return nullptr;
  }
};

TEST_F(StartComicTest, StartComicBringsTheTemplatesComicAndTheComicWindowAndKeepsTheScript) {
  ZKAWindowController* c = m_delegate->openFile(scriptOnlyDocument());
  ASSERT_TRUE(c);
  ZKADocumentViewController* dvc = c->documentViewController();
  ASSERT_FALSE(c->zkaDocument()->comic());
  EXPECT_FALSE(c->zkaDocument()->pageCleaningIsEnabled());
  ASSERT_EQ(dvc->inspectorTabView()->numberOfTabViewItems(), 1);
  // No pages strip without a comic.
  ASSERT_TRUE(c->pagesController());
  SplitViewItem* strip = c->documentSplitViewController()->splitViewItems().front().get();
  EXPECT_TRUE(strip->isCollapsed());
  const QString path = captionTemplate();
  dvc->setTemplatePathChooser([path] { return path; });

  QAction* start = toolbarAction(c, QStringLiteral("Start Comic"));
  ASSERT_TRUE(start);
  start->trigger();
  QTest::qWait(20);

  Comic* comic = c->zkaDocument()->comic();
  ASSERT_TRUE(comic);
  ASSERT_EQ(comic->pages().size(), 1u);
  EXPECT_EQ(comic->pages().front()->elements().size(), 1u);  // the caption
  EXPECT_EQ(c->zkaDocument()->script()->text()->string(), QStringLiteral("INT. LIGHTHOUSE - NIGHT"));
  EXPECT_TRUE(c->zkaDocument()->isDocumentEdited());
  EXPECT_TRUE(c->zkaDocument()->pageCleaningIsEnabled());  // its thumbnails follow its edits
  // The comic toolbar is the one the window shows; Start Comic is gone from it.
  EXPECT_EQ(c->toolbar()->identifier(), ZCKComicToolbarIdentifier);
  EXPECT_FALSE(toolbarAction(c, QStringLiteral("Start Comic")));
  EXPECT_TRUE(toolbarAction(c, QStringLiteral("New Page")));
  // Images, Format and Document again, the element well and the comic editor.
  TabView* tabs = dvc->inspectorTabView();
  ASSERT_EQ(tabs->numberOfTabViewItems(), 3);
  EXPECT_EQ(tabs->tabViewItemAtIndex(0)->identifier().string(), QStringLiteral("Images"));
  EXPECT_EQ(tabs->tabViewItemAtIndex(2)->identifier().string(), QStringLiteral("Document"));
  EXPECT_TRUE(dvc->elementWellIsVisible());
  EXPECT_TRUE(dvc->comicEditorIsVisible());
  EXPECT_FALSE(strip->isCollapsed());
  EXPECT_EQ(c->pagesController()->collectionView()->numberOfItemsInSection(0), 1);
  // The canvas and the page commands act on the new comic.
  EXPECT_EQ(dvc->selectedPage(), comic->pages().front().get());
  EXPECT_FALSE(c->validateUserInterfaceItem(QStringLiteral("startComic:"), nullptr));
  EXPECT_TRUE(c->performAction(QStringLiteral("addNewPage:"), nullptr));
  EXPECT_EQ(comic->pages().size(), 2u);
}

TEST_F(StartComicTest, TheStartedComicOffersToAssignTheScriptsStyles) {
  ZKAWindowController* c = m_delegate->openFile(scriptOnlyDocument());
  ASSERT_TRUE(c);
  ZKADocumentViewController* dvc = c->documentViewController();
  const QString path = captionTemplate();
  dvc->setTemplatePathChooser([path] { return path; });
  ASSERT_TRUE(c->performAction(QStringLiteral("startComic:"), nullptr));
  // The question comes a moment later, as a sheet on the window.
  ASSERT_TRUE(RunLoop::runUntil([&] { return attachedSheet(c->window()) != nullptr; }, 5000));
  Window* question = attachedSheet(c->window());
  Button* assign = nullptr;
  bool asked = false;
  std::function<void(View*)> find = [&](View* view) {
    if (auto* b = dynamic_cast<Button*>(view); b && b->title() == QLatin1String("Assign Styles")) assign = b;
    if (auto* t = dynamic_cast<TextField*>(view); t && t->stringValue() == QLatin1String("Assign Styles to Script Elements?"))
      asked = true;
    for (const Ref<View>& sub : view->subviews()) find(sub.get());
  };
  find(question->contentView());
  EXPECT_TRUE(asked);
  ASSERT_TRUE(assign);
  assign->performClick();
  RunLoop::runFor(0);
  // Its first button opens the assign-styles sheet in its place.
  ASSERT_TRUE(dvc->assignStyleController());
  auto* sheet = dynamic_cast<WindowController*>(dvc->assignStyleController());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(attachedSheet(c->window()), sheet->window());
}

TEST_F(StartComicTest, ATemplateThatCannotBeReadLeavesTheDocumentScriptOnly) {
  ZKAWindowController* c = m_delegate->openFile(scriptOnlyDocument());
  ASSERT_TRUE(c);
  const QString junk = m_folder.file(QStringLiteral("Junk.xgtemplate"));
  ASSERT_TRUE(FileManager::writeFileAtomically(junk, "not a template"));
  const QString empty = m_folder.file(QStringLiteral("Empty.xgtemplate"));
  ASSERT_TRUE(FileManager::createDirectory(empty, false));
  for (const QString& path : {junk, empty, m_folder.file(QStringLiteral("Missing.xgtemplate"))}) {
    c->documentViewController()->setTemplatePathChooser([path] { return path; });
    ASSERT_TRUE(c->performAction(QStringLiteral("startComic:"), nullptr));
    EXPECT_FALSE(c->zkaDocument()->comic()) << path.toStdString();
    EXPECT_FALSE(c->lastPresentedError().isEmpty()) << path.toStdString();
    EXPECT_EQ(c->zkaDocument()->script()->text()->string(), QStringLiteral("INT. LIGHTHOUSE - NIGHT"));
    EXPECT_EQ(c->toolbar()->identifier(), ZCKScriptToolbarIdentifier);
    EXPECT_FALSE(c->zkaDocument()->isDocumentEdited());
  }
}

}  // namespace
}  // namespace vg
