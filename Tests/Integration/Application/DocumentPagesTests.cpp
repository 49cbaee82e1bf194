// One current page for the window and its canvas: page commands, paste, page tokens,
// master-page editing, revert and the page layout of the canvas, each sent as the menus
// send them and checked on the model or the saved file.
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVAppKit/Find/ZVFindPanel.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Views/ClipView.h"
#include "Integration/Application/DocumentWindowFixture.h"
#include "TestSupport.h"

namespace vg {
namespace {

// Drives a document window by sending menu actions by name, then compares the controller's
// selected page, the canvas's editing page and the comic's page list. Actions are sent without a
// target, so openWindow has to make the window key before send is used. Saved results are checked
// by reading the file into a second document that has no window. Pages are compared by address,
// which holds as long as the window keeps the same comic; a revert replaces it.
class DocumentPagesTest : public test::DocumentWindowFixture {
 protected:


  // An empty path makes a new untitled document, any other path is opened from disk. The result
  // may be null, which is why each test asserts it before going on.
  ZKAWindowController* openWindow(const QString& path = {}) {
    ZKAWindowController* c = path.isEmpty() ? m_delegate->newDocument() : m_delegate->openFile(path);
    if (c) c->window()->makeKeyWindow();
    return c;
  }
  // The action as a menu item sends it: through the key window's responder chain; each
  // one its own turn of the run loop, so its own undo step.
  static void send(const char* action) {
    EXPECT_TRUE(Application::shared().sendAction(QString::fromLatin1(action), nullptr, nullptr)) << action;
    RunLoop::runFor(0);
  }
  // The pointers own nothing and the list is a snapshot: fetch it again after a command that adds
  // or removes pages.
  static std::vector<Page*> pagesOf(ZKAWindowController* c) {
    std::vector<Page*> list;
    for (const Ref<Page>& page : c->zkaDocument()->comic()->pages()) list.push_back(page.get());
    return list;
  }
  // The chooser stands in for the save panel. It captures the path by value because the controller
  // keeps it after this function returns. The path is returned even when saving failed; the
  // failure is recorded by the expectation.
  QString save(ZKAWindowController* c, const QString& name) {
    const QString path = m_folder.file(name);
    c->setSavePathChooser([path] { return path; });
    Ref<Error> error;
    EXPECT_TRUE(c->saveDocument(&error));
    return path;
  }
  // A failed read is recorded but the document is still returned, so callers assert its comic
  // before using it, and close it when done.
  static Ref<ZKADocument> readBack(const QString& path) {
    auto document = make<ZKADocument>();
    EXPECT_TRUE(document->readFromPath(path, ZKADocumentController::typeForContentsOfPath(path)));
    return document;
  }
  // Looks at the page's direct elements in their order and skips those that are not captions.
  static std::vector<QString> captionTexts(Page* page) {
    std::vector<QString> texts;
    for (const Ref<Element>& e : page->elements())
      if (auto* caption = dynamic_cast<Caption*>(e.get())) texts.push_back(caption->string()->string());
    return texts;
  }

};

TEST_F(DocumentPagesTest, PageCommandsAndPasteActOnThePageOnScreen) {
  ZKAWindowController* c = openWindow();
  ASSERT_TRUE(c);
  ZCKDocumentViewController* dvc = c->documentViewController();
  ZCKComicViewController* canvas = c->comicViewController();
  // One page: nothing to delete.
  EXPECT_FALSE(c->validateUserInterfaceItem(QStringLiteral("deletePage:"), nullptr));
  send("addNewPage:");
  send("addNewPage:");
  std::vector<Page*> pages = pagesOf(c);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(canvas->editingPage(), pages[2]);  // the new page is the page on screen
  EXPECT_TRUE(c->validateUserInterfaceItem(QStringLiteral("deletePage:"), nullptr));

  send("gotoFirstPage:");
  EXPECT_EQ(dvc->selectedPage(), pages[0]);
  EXPECT_EQ(canvas->editingPage(), pages[0]);
  send("deletePage:");
  // With the first of three pages deleted, the former second page moves to index 0 and becomes the
  // page on screen. The paste below must land there and leave the last page empty.
  EXPECT_EQ(pagesOf(c), (std::vector<Page*>{pages[1], pages[2]}));
  EXPECT_EQ(canvas->editingPage(), pages[1]);

  QGuiApplication::clipboard()->setText(QStringLiteral("Pasted on screen"));
  send("paste:");
  EXPECT_EQ(captionTexts(pages[1]), std::vector<QString>{QStringLiteral("Pasted on screen")});
  EXPECT_TRUE(captionTexts(pages[2]).empty());
  // Select All takes the page on screen only.
  send("selectAll:");
  ASSERT_EQ(dvc->selectedElements().size(), 1u);
  EXPECT_EQ(dvc->selectedElements().front()->page(), pages[1]);
}

TEST_F(DocumentPagesTest, PageCountTokensFollowNewPagesAndUndoIntoTheSavedFile) {
  ZKAWindowController* c = openWindow();
  ASSERT_TRUE(c);
  ZCKDocumentViewController* dvc = c->documentViewController();
  dvc->insertCaptionFromPastedText(QStringLiteral("Page ? of ?"));
  RunLoop::runFor(0);
  ASSERT_EQ(dvc->selectedElements().size(), 1u);
  auto* caption = dynamic_cast<Caption*>(dvc->selectedElements().front());
  ASSERT_TRUE(caption);
  Ref<MutableAttributedString> text = caption->string()->mutableAttributedStringCopy();
  // In "Page ? of ?" the question marks stand at positions 5 and 10, counted from 0. Each gets a
  // token one character long: page number first, page count second.
  for (const auto& [kind, location] : {std::pair{ZCKTokenPageNumberKindKey, 5}, std::pair{ZCKTokenPageCountKindKey, 10}}) {
    DictionaryPtr token = makeDictionary();
    token->set(ZVTokenKindKey, Value(kind));
    text->addAttribute(ZVTokenAttributeName, Value(token), {uint64_t(location), 1});
  }
  // The attributes were added to a copy, so the caption sees the tokens once the copy is set back.
  caption->setString(text.get());
  RunLoop::runFor(0);

  send("addNewPage:");
  send("addNewPage:");
  EXPECT_EQ(caption->string()->string(), QStringLiteral("Page 1 of 3"));
  // Each send was its own undo step, so one undo removes one of the two added pages and the count
  // goes from 3 to 2.
  send("undo:");
  ASSERT_EQ(pagesOf(c).size(), 2u);
  EXPECT_EQ(caption->string()->string(), QStringLiteral("Page 1 of 2"));

  Ref<ZKADocument> saved = readBack(save(c, QStringLiteral("Tokens.vignora")));
  ASSERT_TRUE(saved->comic());
  ASSERT_EQ(saved->comic()->pages().size(), 2u);
  EXPECT_EQ(captionTexts(saved->comic()->pages().front().get()), std::vector<QString>{QStringLiteral("Page 1 of 2")});
  saved->close();
}

TEST_F(DocumentPagesTest, EditMasterPageIsOneUndoStepAndUndoTurnsTheModeBack) {
  ZKAWindowController* c = openWindow();
  ASSERT_TRUE(c);
  ZCKDocumentViewController* dvc = c->documentViewController();
  Comic* comic = c->zkaDocument()->comic();
  send("editMasterPage:");
  EXPECT_TRUE(dvc->editingMasterPage());
  // In this mode the canvas shows the master page alone in place of the comic's pages.
  EXPECT_EQ(c->comicViewController()->pages(), std::vector<Page*>{comic->masterPage()});
  EXPECT_EQ(c->comicViewController()->editingPage(), comic->masterPage());
  send("undo:");
  EXPECT_FALSE(dvc->editingMasterPage());
  EXPECT_EQ(c->comicViewController()->editingPage(), comic->pages().front().get());
  send("redo:");
  EXPECT_TRUE(dvc->editingMasterPage());
  // While it lasts, the page list stays as it is.
  EXPECT_FALSE(c->validateUserInterfaceItem(QStringLiteral("addNewPage:"), nullptr));
}

TEST_F(DocumentPagesTest, ReplaceAllAfterARevertChangesTheReadComic) {
  ZKAWindowController* c = openWindow();
  ASSERT_TRUE(c);
  c->documentViewController()->insertCaptionFromPastedText(QStringLiteral("Once upon a time"));
  RunLoop::runFor(0);
  const QString path = save(c, QStringLiteral("Story.vignora"));

  // A search of the comic as it was, then a change, then Revert.
  c->comicViewController()->findAll(nullptr);
  ZVFindPanel* panel = ZVFindPanel::sharedFindPanel();
  ASSERT_TRUE(panel);
  // Searching now ties the panel's search to the comic that the revert is about to replace, which
  // is the state the later Replace All has to cope with.
  panel->findTextField()->setStringValue(QStringLiteral("upon"));
  panel->findNext(nullptr);
  c->documentViewController()->insertCaptionFromPastedText(QStringLiteral("Then upon that"));
  RunLoop::runFor(0);
  ASSERT_TRUE(c->zkaDocument()->isDocumentEdited());
  // Kept for comparing addresses; it must not be dereferenced once the revert has run.
  Comic* before = c->zkaDocument()->comic();
  send("revertDocumentToSaved:");
  ASSERT_NE(c->zkaDocument()->comic(), before);
  EXPECT_EQ(c->comicViewController()->comic(), c->zkaDocument()->comic());
  EXPECT_EQ(c->comicViewController()->comicTextSearcher()->comic(), c->zkaDocument()->comic());

  panel->replaceTextField()->setStringValue(QStringLiteral("beyond"));
  panel->replaceAll(nullptr);
  RunLoop::runFor(0);
  Ref<ZKADocument> saved = readBack(save(c, QStringLiteral("Story.vignora")));
  ASSERT_TRUE(saved->comic());
  // One caption is left because the revert dropped "Then upon that", and its "upon" became
  // "beyond" in the comic that was read back.
  EXPECT_EQ(captionTexts(saved->comic()->pages().front().get()), std::vector<QString>{QStringLiteral("Once beyond a time")});
  saved->close();
  EXPECT_EQ(path, c->zkaDocument()->filePath());
}

TEST_F(DocumentPagesTest, TwoPagesPerRowMakeTheCanvasWideEnoughAtEveryZoom) {
  ZKAWindowController* c = openWindow();
  ASSERT_TRUE(c);
  send("addNewPage:");
  send("addNewPage:");
  send("twoPagesDisplay:");
  ASSERT_TRUE(test::finishDeferredWork());  // a new page is revealed a moment after it is added
  ASSERT_TRUE(c->zkaDocument()->comic()->viewSettings()->twoPagesPerRowMode());
  ZCKComicViewController* canvas = c->comicViewController();
  ZCKComicView* view = canvas->comicView();
  // Measured once, outside the loop, because page rectangles are in canvas units and do not depend
  // on the zoom.
  const Rect second = canvas->drawableRectForPageAtIndex(1);
  EXPECT_GT(second.origin.x, 0);  // beside the first
  for (float zoom : {0.25f, 0.5f, 1.0f, 2.0f, 4.0f}) {
    view->setZoom(zoom);
    RunLoop::runFor(0);
    const Rect bounds = view->bounds();
    // The canvas holds both pages of a row, in canvas units and on screen.
    EXPECT_GE(bounds.origin.x + bounds.size.width, second.origin.x + second.size.width) << zoom;
    EXPECT_LE(bounds.origin.x, 0) << zoom;
    // One unit of slack allows for rounding: bounds 1000 wide at zoom 0.25 need a frame of at
    // least 249.
    EXPECT_GE(view->frame().size.width + 1, bounds.size.width * zoom) << zoom;
    // The second page can be scrolled to.
    canvas->revealPage(pagesOf(c)[1]);
    const Rect visible = canvas->clipView()->documentVisibleRect();
    // Asks for just one unit of the second page to show, as an enlarged page may be wider than the
    // visible area.
    EXPECT_GE(visible.origin.x + visible.size.width, second.origin.x + 1) << zoom;
  }
  send("singlePageDisplay:");
  EXPECT_EQ(canvas->drawableRectForPageAtIndex(1).origin.x, 0);
}

TEST_F(DocumentPagesTest, NewPageGrowsTheCanvasAndScrollsToIt) {
  ZKAWindowController* c = openWindow();
  ASSERT_TRUE(c);
  ZCKComicViewController* canvas = c->comicViewController();
  canvas->comicView()->setZoom(1);
  const double tall = canvas->comicView()->bounds().size.height;
  send("addNewPage:");
  send("addNewPage:");
  // The canvas has to grow at once, by two page heights or more; scrolling to the new page comes
  // later, as deferred work.
  EXPECT_GE(canvas->comicView()->bounds().size.height, tall + 2 * canvas->pageSizeInPoints().height);
  ASSERT_TRUE(test::finishDeferredWork());  // the new page is revealed shortly after
  const Rect third = canvas->drawableRectForPageAtIndex(2);
  const Rect visible = canvas->clipView()->documentVisibleRect();
  // Together the two checks mean that the ranges overlap. A page from 1600 to 2400 and a visible
  // part from 1500 to 2100 pass, since 2100 > 1600 and 1500 < 2400.
  EXPECT_GT(visible.origin.y + visible.size.height, third.origin.y);
  EXPECT_LT(visible.origin.y, third.origin.y + third.size.height);

  // Undone, the canvas shrinks back and shows the page left, not where the others were.
  send("undo:");
  send("undo:");
  ASSERT_EQ(pagesOf(c).size(), 1u);
  ASSERT_TRUE(test::finishDeferredWork());
  // Less than one page height above the starting size shows that neither undone page still takes
  // up room.
  EXPECT_LT(canvas->comicView()->bounds().size.height, tall + canvas->pageSizeInPoints().height);
  const Rect first = canvas->drawableRectForPageAtIndex(0);
  const Rect shown = canvas->clipView()->documentVisibleRect();
  EXPECT_LT(shown.origin.y, first.origin.y + first.size.height);
  EXPECT_GT(shown.origin.y + shown.size.height, first.origin.y);
  // No part of what shows lies past the canvas.
  const Rect document = canvas->comicView()->frame(), clip = canvas->clipView()->bounds();
  // The canvas's frame and the clip view's bounds share one coordinate system, so their edges
  // compare directly, with half a unit allowed for rounding.
  EXPECT_GE(clip.origin.y, document.origin.y - 0.5);
  EXPECT_LE(clip.origin.y + clip.size.height, document.origin.y + document.size.height + 0.5);
}

}  // namespace
}  // namespace vg
