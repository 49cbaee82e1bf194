// The document window's toolbar and its own commands on Qt's offscreen platform: the
// default items with their images, the Zoom item's menu and title, New Page, Bigger and
// Smaller; pictures pasted from the clipboard and inserted from files; a PDF on copy;
// the document saved as a template and the page as a layout; the window's frame. Each
// test checks the model or the written file through the window's real path.
#include <cstdlib>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Views/ViewSnapshot.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Panels/Popover.h"
#include "Integration/Application/CollectionClicks.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKNewPageViewController.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Support/ImageFixtures.h"
#include "Integration/Application/DocumentWindowFixture.h"
#include "TestSupport.h"

namespace vg {
namespace {

// Drives a real document window from input to result, so a failure may lie anywhere between the
// toolbar, menu or key event and the model, the painted pixels or the written file. SetUp points
// the settings and data folders into a temporary folder and starts the application, and newWindow
// opens a window on a fresh document. A test then acts through the same menus, buttons and
// clipboard as a user and turns the run loop, since part of the work is done only on a later turn.
// The main menu, clipboard, environment and defaults are shared by the whole process; TearDown
// puts back all of these but the clipboard, so a test that pastes fills it first.
class DocumentWindowCommandsTest : public ::testing::Test {
 protected:
  // The order matters: the old environment is saved, then redirected, and only then does the
  // application start, so whatever it reads at startup already comes from the temporary folder.
  void SetUp() override {
    for (const char* name : {"VG_DEFAULTS_DIR", "XDG_STATE_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "VG_NO_ALERTS"})
      m_saved.push_back({name, qgetenv(name)});
    qputenv("VG_DEFAULTS_DIR", m_folder.file(QStringLiteral("defaults")).toUtf8());
    qputenv("XDG_STATE_HOME", m_folder.file(QStringLiteral("state")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", m_folder.file(QStringLiteral("etc")).toUtf8());
    qputenv("XDG_DATA_HOME", m_folder.file(QStringLiteral("data")).toUtf8());
    qputenv("VG_NO_ALERTS", "1");
    PageFormat::setUserPageFormatPath(m_folder.file(QStringLiteral("PageFormats.plist")));
    m_delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
    // Paste, Command-V and the Insert commands are all looked up in this menu, so it has to be
    // installed before a test opens its window.
    m_delegate->installMainMenu();
  }
  // The loop runs over a copy of the controller list. The copied references keep each controller
  // alive, and the iteration stays valid even if closing a window changes the delegate's own list.
  void TearDown() override {
    for (const Ref<ZKAWindowController>& c : std::vector<Ref<ZKAWindowController>>(m_delegate->windowControllers()))
      if (c->isWindowLoaded() && !c->window()->isClosed()) {
        // With its change count cleared the document counts as unedited, so closing the window has
        // no unsaved changes to ask about.
        c->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
        c->window()->close();
      }
    // The delegate goes first, while the redirected folders still apply. The main menu,
    // environment, defaults and page formats follow, because they are process-wide and would
    // otherwise carry over into the next test of the same run.
    m_delegate = nullptr;
    Menu::setMainMenu(nullptr);
    for (const auto& [name, value] : m_saved) qputenv(name, value);
    UserDefaults::resetStandardUserDefaults({});
    PageFormat::resetClassState();
  }
  // The window is made key so that commands sent without a target can find this document. The
  // caller gets a bare pointer and does not own the controller.
  ZKAWindowController* newWindow() {
    ZKAWindowController* c = m_delegate->newDocument();
    c->window()->makeKeyWindow();
    RunLoop::runFor(0);
    return c;
  }
  // Pending canvas drawing is flushed before the grab, or the picture could show an older state.
  // With VG_UI_GRAB_DIR set, the file lands there and outlives the temporary folder; the returned
  // image is the same either way.
  QImage grab(ZKAWindowController* c, const QString& name) {
    c->comicViewController()->comicView()->displayIfNeeded();
    QImage image = c->window()->widget()->grab().toImage();
    QString folder = qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR") ? m_folder.path() : qEnvironmentVariable("VG_UI_GRAB_DIR");
    image.save(folder + QLatin1Char('/') + name);
    return image;
  }
  // The Edit menu's Paste, as the menu bar shows it.
  static void choosePaste(ZKAWindowController* c) {
    // Every top-level menu is searched, and each item's text is compared without its ampersand, as
    // Qt marks the mnemonic with one: "&Paste" matches "Paste".
    QAction* paste = nullptr;
    for (QAction* menu : c->menuBar()->actions())
      if (menu->menu())
        for (QAction* item : menu->menu()->actions())
          if (item->text().remove(QLatin1Char('&')) == QLatin1String("Paste")) paste = item;
    // A failed ASSERT returns from this helper only. The failure is recorded, but the calling test
    // carries on, so its next checks may fail as a consequence.
    ASSERT_TRUE(paste);
    paste->trigger();
    RunLoop::runFor(0);
  }
  static void putOnClipboard(const char* mime, const QByteArray& data) {
    // The clipboard takes ownership of the QMimeData, so it is not deleted here. Setting raw bytes
    // under a MIME type, instead of an image object, lets the tests offer exact, cut-off or
    // oversized files.
    auto* mimeData = new QMimeData;
    mimeData->setData(QString::fromLatin1(mime), data);
    QGuiApplication::clipboard()->setMimeData(mimeData);
  }
  // The result keeps the page's element order, so back() is the image that comes last on the page.
  // The pointers are borrowed from the page, and index must be below the page count.
  static std::vector<Image*> imagesOnPage(ZKAWindowController* c, size_t index = 0) {
    std::vector<Image*> images;
    for (const Ref<Element>& e : c->zkaDocument()->comic()->pages()[index]->elements())
      if (auto* image = dynamic_cast<Image*>(e.get())) images.push_back(image);
    return images;
  }

  // Declared first and therefore destroyed last, after TearDown has closed the windows and
  // released the delegate that use files in it.
  test::TemporaryFolder m_folder;
  // The names are string literals, so keeping bare pointers to them is enough; the values are
  // copies, which later qputenv calls do not change.
  std::vector<std::pair<const char*, QByteArray>> m_saved;
  Ref<ZKAAppDelegate> m_delegate;
};

// A panel of the comic's default style on the first page.
Ref<Panel> makePanel(ZKAWindowController* c, const Rect& frame) {
  Comic* comic = c->zkaDocument()->comic();
  Ref<Panel> panel = Panel::panelWithStyleSize(
      comic->stylesheet()->styleWithNameType(StyleNameDefault, Panel::staticClass().name()), frame.size);
  // The panel is created with its size alone and then placed by its centre. A frame at (100, 100)
  // of 120 x 60 gives the centre (160, 130).
  panel->setCenter({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
  comic->addElementToAssembly(panel.get(), comic->pages().front().get());
  return panel;
}

// How many pixels of the widget's area in the grab differ from its top-left corner.
int pixelsDrawn(const QImage& shot, QWidget* window, QWidget* widget) {
  // The area is in widget coordinates but is used to index pixels, which agrees only while the
  // grab has one pixel per point. The widget's top-left pixel has to be background, as everything
  // is compared with it.
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  const QColor background = shot.pixelColor(area.topLeft());
  int drawn = 0;
  // QRect's bottom() and right() are the last row and column inside the area, hence <=. A widget
  // 24 high at y = 10 covers rows 10 to 33.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) drawn += shot.pixelColor(x, y) != background;
  return drawn;
}

TEST_F(DocumentWindowCommandsTest, TheComicToolbarShowsItsDefaultItemsWithImages) {
  ZKAWindowController* c = newWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c->window()->widget()->windowHandle()));
  const QString& flexible = ToolbarFlexibleSpaceItemIdentifier;
  // The comparison covers order and repeats: seventeen entries, five of which are the same
  // flexible space.
  EXPECT_EQ(c->toolbar()->itemIdentifiers(),
            (QStringList{"ZCKSaveDocumentToolbarItemIdentifier", ToolbarPrintItemIdentifier,
                         "ZCKViewMenuToolbarItemIdentifier", "ZCKZoomMenuToolbarItemIdentifier", flexible,
                         "ZCKNewPageToolbarItemIdentifier", flexible, "ZCKBringFrontToolbarItemIdentifier",
                         "ZCKSendBackToolbarItemIdentifier", flexible, "ZCKStyleToolbarItemIdentifier", flexible,
                         "ZCKCaptureImageToolbarItemIdentifier", "ZCKInstantAlphaToolbarItemIdentifier",
                         "ZCKExportToolbarItemIdentifier", flexible, "ZCKInspectorToolbarItemIdentifier"}));
  // This counts what may be put into the toolbar, not what is in it by default, so offering
  // another item there changes the number.
  EXPECT_EQ(c->documentViewController()->allowedItemIdentifiers(*c->toolbar()).size(), 30);
  ASSERT_TRUE(test::finishDeferredWork());
  // The extra wait processes events for 300 ms before the grab, because the pixel counts below
  // need a toolbar that has finished painting.
  QTest::qWait(300);
  const QImage shot = grab(c, QStringLiteral("toolbar.png"));
  QToolBar* bar = c->toolbar()->qToolBar();
  QWidget* window = c->window()->widget();
  for (const Ref<ToolbarItem>& item : c->toolbar()->items()) {
    const QString& id = item->itemIdentifier();
    // Flexible spaces carry no picture, and the inspector item is a segmented control, which is
    // checked segment by segment after the loop.
    if (id == flexible || id == ZCKInspectorToolbarItemIdentifier) continue;
    // Every item shows an image: a tool button's icon or its button's.
    if (auto* button = dynamic_cast<Button*>(item->view())) {
      EXPECT_TRUE(button->image() && button->image()->isValid()) << id.toStdString();
      EXPECT_FALSE(item->label().isEmpty());
    } else {
      ASSERT_TRUE(item->image() && item->image()->isValid()) << id.toStdString();
      QWidget* widget = bar->widgetForAction(item->qAction());
      ASSERT_TRUE(widget) << id.toStdString();
      // A valid image on the item does not prove that the tool button paints it, so the pixels are
      // counted as well. A blank button would give 0.
      EXPECT_GT(pixelsDrawn(shot, window, widget), 60) << id.toStdString();
    }
  }
  // The inspector's three segments: 40 points tall, each with its picture.
  SegmentedControl* segments = c->documentViewController()->inspectorSegmentedControl();
  ASSERT_TRUE(segments);
  EXPECT_EQ(segments->frame().size.height, 40);
  for (int i = 0; i < segments->segmentCount(); ++i)
    EXPECT_TRUE(segments->imageForSegment(i) && segments->imageForSegment(i)->isValid()) << i;
  const QImage segmentsShot = snapshotOfView(segments);
  // The snapshot's height is in pixels, and dividing by its pixel ratio turns it into points: 80
  // pixels at a ratio of 2 are 40 points.
  EXPECT_GE(segmentsShot.height() / segmentsShot.devicePixelRatio(), 40);
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
    segmentsShot.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/inspector-segments.png"));
}

// The Zoom item's button, its title and its menu.
// A click at the widget's middle, through its window as the window system sends it.
void clickInWindow(QWidget* widget) {
  QWidget* top = widget->window();
  // The click goes to the native window, not straight to the widget, so Qt itself decides what
  // lies under the point. A widget that is covered by another does not get the click.
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, widget->rect().center()));
  RunLoop::runFor(0);
}

// Gives null both when the toolbar has no Zoom item and when that item's view is not a button, so
// the caller has to check the result.
Button* zoomButton(ZKAWindowController* c) {
  for (const Ref<ToolbarItem>& item : c->toolbar()->items())
    if (item->itemIdentifier() == QLatin1String("ZCKZoomMenuToolbarItemIdentifier")) return dynamic_cast<Button*>(item->view());
  return nullptr;
}

TEST_F(DocumentWindowCommandsTest, TheZoomItemNamesTheZoomAndItsMenuSetsIt) {
  ZKAWindowController* c = newWindow();
  Button* zoom = zoomButton(c);
  ASSERT_TRUE(zoom);
  ZCKComicView* canvas = c->comicViewController()->comicView();
  // The title is the user's scale: 100% at actual size, whatever the screen's resolution.
  const std::pair<float, const char*> cases[] = {{1.5f, "150%"}, {0.333f, "33%"}, {2.5f, "250%"}, {1.0f, "100%"}};
  // The title shows whole percent, so 0.333 reads 33%. Validation runs before each title is read,
  // as that is when the item is brought up to date. The last case leaves the canvas at 100%, so
  // the 200% command below has something to change.
  for (const auto& [scale, title] : cases) {
    canvas->setUserZoom(scale);
    c->toolbar()->validateVisibleItems();
    EXPECT_EQ(zoom->title(), QLatin1String(title)) << scale;
  }
  // A click on the button pops up the zoom menu below it; its 200% item zooms through
  // zoomToScale:.
  QWidget* button = zoom->widget();
  ASSERT_TRUE(button && button->isVisible());
  clickInWindow(button);
  Menu* menu = c->documentViewController()->zoomToolbarItemMenu();
  ASSERT_TRUE(menu && menu->qMenu()->isVisible());
  // manhattanLength adds the horizontal and vertical distances from the button's bottom-left
  // corner. One pixel off each way passes; two one way and one the other does not.
  EXPECT_LE((menu->qMenu()->pos() - button->mapToGlobal(QPoint(0, button->height()))).manhattanLength(), 2);
  MenuItem* twice = menu->itemWithTitle(QStringLiteral("200%"));
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->actionName(), QStringLiteral("zoomToScale:"));
  ASSERT_TRUE(twice->performAction());
  EXPECT_NEAR(canvas->userZoom(), 2, 0.005);
  c->toolbar()->validateVisibleItems();  // as the window's next update does
  EXPECT_EQ(zoom->title(), QStringLiteral("200%"));
  // performAction runs the command without closing the popup. Qt hands mouse clicks to an open
  // popup first, so this one has to be hidden before the View button is clicked.
  menu->qMenu()->hide();
  // The View item's menu opens below its button and holds the pane toggles, titled for
  // what they will do.
  QWidget* viewButton = nullptr;
  for (const Ref<ToolbarItem>& item : c->toolbar()->items())
    if (item->itemIdentifier() == ZCKViewMenuToolbarItemIdentifier && item->view()) viewButton = item->view()->widget();
  ASSERT_TRUE(viewButton && viewButton->isVisible());
  clickInWindow(viewButton);
  Menu* view = c->documentViewController()->viewToolbarItemMenu();
  ASSERT_TRUE(view && view->qMenu()->isVisible());
  EXPECT_LE((view->qMenu()->pos() - viewButton->mapToGlobal(QPoint(0, viewButton->height()))).manhattanLength(), 2);
  view->qMenu()->hide();
  MenuItem* inspector = view->itemWithTitle(QStringLiteral("Hide Inspector"));
  ASSERT_TRUE(inspector);
  // Updating works the titles out again from the window's present state. The inspector is still
  // showing, so the item must go on offering to hide it until its action is performed.
  view->update();
  EXPECT_EQ(inspector->title(), QStringLiteral("Hide Inspector"));
  ASSERT_TRUE(inspector->performAction());
  EXPECT_FALSE(c->documentViewController()->inspectorIsVisible());
}

// The item returned belongs to the toolbar; null means that the toolbar does not hold it at
// present, even if it would be allowed there.
ToolbarItem* itemWithIdentifier(ZKAWindowController* c, const char* identifier) {
  for (const Ref<ToolbarItem>& item : c->toolbar()->items())
    if (item->itemIdentifier() == QLatin1String(identifier)) return item.get();
  return nullptr;
}

TEST_F(DocumentWindowCommandsTest, NewPageAddsAPageAndWaitsWhileTheMasterPageIsEdited) {
  ZKAWindowController* c = newWindow();
  ToolbarItem* newPage = itemWithIdentifier(c, "ZCKNewPageToolbarItemIdentifier");
  ASSERT_TRUE(newPage);
  auto* button = dynamic_cast<Button*>(newPage->view());
  ASSERT_TRUE(button);
  c->toolbar()->validateVisibleItems();
  EXPECT_TRUE(newPage->isEnabled());
  // A click on the button offers the comic's template pages in the new-page chooser, its
  // arrow at the button; a click on one adds it.
  QWidget* pressed = button->widget();
  ASSERT_TRUE(pressed && pressed->isVisible());
  clickInWindow(pressed);
  // clickInWindow has already turned the loop once. This second turn lets work queued during the
  // first one finish before the chooser is looked up.
  RunLoop::runFor(0);
  Popover* chooser = c->documentViewController()->newPagePopover();
  ASSERT_TRUE(chooser && chooser->isShown());
  const QRect bubble = chooser->popoverWindow()->widget()->frameGeometry();
  // The middle of the button's lower edge in screen coordinates, the same system as the bubble's
  // frameGeometry, so the two can be compared directly.
  const QPoint below = pressed->mapToGlobal(QPoint(pressed->width() / 2, pressed->height()));
  EXPECT_LE(std::abs(bubble.center().x() - below.x()), 2) << bubble.center().x() << " for " << below.x();
  EXPECT_LE(std::abs(bubble.top() - below.y()), 2) << bubble.top() << " for " << below.y();
  auto* pages = dynamic_cast<ZCKNewPageViewController*>(chooser->contentViewController());
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->collectionView()->numberOfItemsInSection(0), int(c->zkaDocument()->comic()->templatePages().size()));
  test::clickItem(*pages->collectionView(), {0, 0});
  RunLoop::runFor(0);
  // A new document starts with one page, so two means that the click added exactly one.
  EXPECT_EQ(c->zkaDocument()->comic()->pages().size(), 2u);
  EXPECT_FALSE(chooser->isShown());
  ASSERT_TRUE(c->performAction(QStringLiteral("editMasterPage:"), nullptr));
  c->toolbar()->validateVisibleItems();
  // The toolbar item and the button inside it each have their own enabled state. Both are checked,
  // since a disabled item with a live button would still take clicks.
  EXPECT_FALSE(newPage->isEnabled());
  EXPECT_FALSE(button->isEnabled());
}

TEST_F(DocumentWindowCommandsTest, BiggerAndSmallerChangeTheSelectedUnlockedTextsFont) {
  ZKAWindowController* c = newWindow();
  ZKADocumentViewController* dvc = c->documentViewController();
  dvc->insertCaptionFromPastedText(QStringLiteral("Louder"));
  RunLoop::runFor(0);
  // The inserted caption is selected straight away, which is how it is found here. It has to stay
  // selected, because the font commands act on the selection.
  Element* caption = dvc->selectedElements().front();
  const double before = caption->selectedFontSize().toDouble();
  ASSERT_GT(before, 0);
  // The script toolbar carries them by default; the comic toolbar allows them.
  ASSERT_TRUE(c->toolbar()->insertItemWithItemIdentifier(QStringLiteral("ZCKMakeLargerToolbarItemIdentifier"), 0));
  // Both items are inserted at index 0, so Smaller ends up in front of Larger. They are fetched by
  // identifier below, not by position.
  ASSERT_TRUE(c->toolbar()->insertItemWithItemIdentifier(QStringLiteral("ZCKMakeSmallerToolbarItemIdentifier"), 0));
  ToolbarItem* bigger = itemWithIdentifier(c, "ZCKMakeLargerToolbarItemIdentifier");
  ToolbarItem* smaller = itemWithIdentifier(c, "ZCKMakeSmallerToolbarItemIdentifier");
  ASSERT_TRUE(bigger && smaller);
  EXPECT_EQ(bigger->tag(), 3);
  bigger->qAction()->trigger();
  RunLoop::runFor(0);
  const double larger = caption->selectedFontSize().toDouble();
  EXPECT_GT(larger, before);
  smaller->qAction()->trigger();
  RunLoop::runFor(0);
  // Smaller only has to undo some of the growth. The check does not ask for the starting size, so
  // the two steps need not be exact opposites.
  EXPECT_LT(caption->selectedFontSize().toDouble(), larger);
  // A locked element keeps its size.
  caption->setLocked(true);
  // Read again after locking, as the size at this point is neither of the two kept above. The
  // caption is still selected, so only the lock can keep the command from changing it.
  const double locked = caption->selectedFontSize().toDouble();
  bigger->qAction()->trigger();
  EXPECT_EQ(caption->selectedFontSize().toDouble(), locked);
}

TEST_F(DocumentWindowCommandsTest, APictureOnTheClipboardPastesAsAnImageOfItsPixelSize) {
  ZKAWindowController* c = newWindow();
  putOnClipboard("image/png", test::encodeQImage(test::quadrantImage(300, 200), "png"));
  choosePaste(c);
  std::vector<Image*> images = imagesOnPage(c);
  ASSERT_EQ(images.size(), 1u) << c->lastPresentedError().toStdString();
  // One pixel becomes one point as long as the picture is modest; the 8000 x 6000 picture in the
  // next test is scaled to the page instead.
  EXPECT_EQ(images.front()->size(), makeSize(300, 200));
  // Centred on the page and selected alone.
  const Rect page = c->zkaDocument()->comic()->pages().front()->frame();
  EXPECT_NEAR(images.front()->center().x, page.origin.x + page.size.width / 2, 0.5);
  ASSERT_EQ(c->documentViewController()->selectedElements().size(), 1u);
  EXPECT_EQ(c->documentViewController()->selectedElements().front(), images.front());
  // The picture is the document's: saved into its package.
  const QString path = m_folder.file(QStringLiteral("Pasted.vignora"));
  ASSERT_TRUE(c->zkaDocument()->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  // The saved document is a folder, and its pictures are separate files under Images. An empty
  // list would mean that the image existed only in memory.
  EXPECT_FALSE(QDir(path + QStringLiteral("/Images")).entryList(QDir::Files).isEmpty());

  // Pasted with the Command-V key into a selected panel: covering it, with its angle,
  // the selection kept.
  Ref<Panel> panel = makePanel(c, makeRect(100, 100, 120, 60));
  panel->setAngle(10);
  // The first paste left its picture selected. Selecting the panel here replaces that selection,
  // and the second paste chooses its target from it.
  c->documentViewController()->selectElement(panel.get(), false);
  // The clipboard still holds the 300 x 200 picture, so only the way in differs: a key event
  // matched against the menu's shortcuts instead of the Paste item.
  Ref<Event> command = Event::keyEvent(EventType::KeyDown, ModifierCommand, c->window(), QStringLiteral("v"),
                                       QStringLiteral("v"), false, 1);
  ASSERT_TRUE(Menu::mainMenu()->performKeyEquivalent(*command));
  RunLoop::runFor(0);
  images = imagesOnPage(c);
  ASSERT_EQ(images.size(), 2u);
  Image* inPanel = images.back();
  EXPECT_EQ(inPanel->panel(), panel.get());
  EXPECT_FLOAT_EQ(inPanel->angle(), 10);
  // To cover the panel the larger ratio is used: 120 / 300 = 0.4 beats 60 / 200 = 0.3. At 0.3 the
  // picture would be 90 x 60 and leave the panel's sides bare.
  EXPECT_NEAR(inPanel->size().width, 120, 0.01);  // 300 x 200 covers 120 x 60 at 120 x 80
  EXPECT_NEAR(inPanel->size().height, 80, 0.01);
  EXPECT_EQ(c->documentViewController()->selectedElements(), std::vector<Element*>{panel.get()});
}

TEST_F(DocumentWindowCommandsTest, ALargePictureOnTheClipboardIsKeptAsItCameAndDecodedOnAWorkerAtTheSizeShown) {
  ZKAWindowController* c = newWindow();
  const QByteArray png = test::solidPNG(8000, 6000, qRgb(200, 30, 40));
  putOnClipboard("image/png", png);
  Ref<Event> command = Event::keyEvent(EventType::KeyDown, ModifierCommand, c->window(), QStringLiteral("v"),
                                       QStringLiteral("v"), false, 1);
  ASSERT_TRUE(Menu::mainMenu()->performKeyEquivalent(*command));
  // The key returns at once; a sheet shows the picture being read meanwhile.
  EXPECT_TRUE(c->documentViewController()->isReadingPastedPicture());
  // The run loop is not turned between the key event and these checks, because a turn could
  // already bring in the finished picture and remove the sheet.
  EXPECT_TRUE(imagesOnPage(c).empty());
  EXPECT_TRUE(attachedSheet(c->window()));
  // The long limit is only a ceiling for slow machines, as the wait ends once an image is on the
  // page. If it runs out, the last presented error is printed as a hint.
  ASSERT_TRUE(RunLoop::runUntil([&] { return !imagesOnPage(c).empty(); }, 60000)) << c->lastPresentedError().toStdString();
  EXPECT_FALSE(attachedSheet(c->window()));
  Image* image = imagesOnPage(c).front();
  const Rect page = c->zkaDocument()->comic()->pages().front()->frame();
  // Covering takes the larger of the two ratios, here the one for height, as the page is narrower
  // than 4:3. A page of 600 x 900 has ratios 0.075 and 0.15, so the picture becomes 1200 x 900.
  EXPECT_NEAR(image->size().height, page.size.height, 0.5);  // 8000 x 6000 covering the page
  EXPECT_NEAR(image->size().width, page.size.height * 4 / 3, 0.5);
  ASSERT_EQ(c->documentViewController()->selectedElements(), std::vector<Element*>{image});

  // Drawn on the canvas from what the worker decoded.
  const QImage shot = grab(c, QStringLiteral("large-paste.png"));
  ZCKComicView* view = c->comicViewController()->comicView();
  const QPoint middle = view->widget()->mapTo(c->window()->widget(), view->widget()->rect().center());
  // An exact colour match is possible because the picture is a single colour, which scaling does
  // not alter.
  EXPECT_EQ(shot.pixelColor(middle), QColor(200, 30, 40));

  // Saved as the PNG it came as, byte for byte.
  const QString path = m_folder.file(QStringLiteral("Pasted.vignora"));
  ASSERT_TRUE(c->zkaDocument()->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  const QStringList files = QDir(path + QStringLiteral("/Images")).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files.front().endsWith(QLatin1String(".png"))) << files.front().toStdString();
  QFile saved(path + QStringLiteral("/Images/") + files.front());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The comparison sits inside EXPECT_TRUE, so a mismatch reports a plain failure without printing
  // both files' bytes.
  EXPECT_TRUE(saved.readAll() == png);
}

// A picture whose data stops short of what its header declares pastes nothing, small or
// large, instead of an empty image.
TEST_F(DocumentWindowCommandsTest, ADamagedPictureOnTheClipboardPastesNothing) {
  ZKAWindowController* c = newWindow();
  // Both sizes are tried because they are read differently: a picture as large as the second is
  // decoded on a worker while a sheet is up, so its failure arrives later.
  for (const QSize size : {QSize(300, 200), QSize(8000, 6000)}) {
    const QByteArray png = test::solidPNG(size.width(), size.height(), qRgb(200, 30, 40));
    // A PNG carries its dimensions at the front, so the first half still declares the full size
    // while the pixel data breaks off.
    putOnClipboard("image/png", png.left(png.size() / 2));
    choosePaste(c);
    ASSERT_TRUE(RunLoop::runUntil([&] { return !c->documentViewController()->isReadingPastedPicture(); }, 60000));
    // One more turn after reading ends gives a late image or a lingering sheet the chance to show
    // up before the checks that expect neither.
    RunLoop::runFor(0);
    EXPECT_TRUE(imagesOnPage(c).empty()) << size.width();
    EXPECT_FALSE(attachedSheet(c->window()));
  }
  EXPECT_TRUE(c->lastPresentedError().contains(QStringLiteral("could not be read"))) << c->lastPresentedError().toStdString();
}

TEST_F(DocumentWindowCommandsTest, AHugePictureOnTheClipboardIsRefusedWithTheImageLayersMessage) {
  ZKAWindowController* c = newWindow();
  // Decoded at four bytes a pixel, 30000 x 30000 would need 3.6 GB, so the refusal has to come
  // from the declared size, before any decoding.
  putOnClipboard("image/png", test::pngDeclaring(30000, 30000));
  choosePaste(c);
  EXPECT_TRUE(imagesOnPage(c).empty());
  // Checks all kinds of element, not just images, so an empty frame left on the page would be
  // noticed too.
  EXPECT_TRUE(c->zkaDocument()->comic()->pages().front()->elements().empty());
  EXPECT_TRUE(c->lastPresentedError().contains(QStringLiteral("30000 \u00D7 30000 pixels")))
      << c->lastPresentedError().toStdString();
}

TEST_F(DocumentWindowCommandsTest, InsertImageInsertsTheChosenFilesAndSelectsThem) {
  ZKAWindowController* c = newWindow();
  const QString first = m_folder.file(QStringLiteral("first.png")), second = m_folder.file(QStringLiteral("second.jpg"));
  ASSERT_TRUE(test::writeBytes(first, test::encodeQImage(test::quadrantImage(90, 60), "png")));
  ASSERT_TRUE(test::writeBytes(second, test::encodeQImage(test::quadrantImage(40, 40), "jpeg")));
  const QString huge = m_folder.file(QStringLiteral("huge.png"));
  ASSERT_TRUE(test::writeBytes(huge, test::pngDeclaring(30000, 30000)));
  // The chooser replaces the file dialog and keeps its own copies of the paths. The oversized file
  // sits between the two good ones, which shows that refusing it does not stop the files after it.
  c->comicViewController()->setImageFileChooser([=] { return QStringList{first, huge, second}; });
  // Insert ▸ Image…, as the user chooses it.
  Menu* insert = Menu::mainMenu()->itemWithTitle(QStringLiteral("Insert"))->submenu();
  // An item's enabled state is settled when its menu is updated, so this comes before isEnabled is
  // read.
  insert->update();
  MenuItem* item = insert->itemWithTitle(QStringLiteral("Image…"));
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->isEnabled());
  item->qAction()->trigger();
  RunLoop::runFor(0);
  // The two pictures, not the one too large to open; both selected.
  std::vector<Image*> images = imagesOnPage(c);
  ASSERT_EQ(images.size(), 2u);
  // The images follow the order in which the files were chosen, so index 0 is the PNG and index 1
  // the JPEG.
  EXPECT_EQ(images[0]->size(), makeSize(90, 60));
  EXPECT_EQ(images[1]->size(), makeSize(40, 40));
  EXPECT_EQ(c->documentViewController()->selectedElements(), (std::vector<Element*>{images[0], images[1]}));
}

TEST_F(DocumentWindowCommandsTest, CopyPutsAPDFOfTheCopiedElementsOnTheClipboard) {
  ZKAWindowController* c = newWindow();
  ZKADocumentViewController* dvc = c->documentViewController();
  dvc->insertCaptionFromPastedText(QStringLiteral("On the clipboard"));
  RunLoop::runFor(0);
  // Measured before copying, while the caption is the whole selection, so that it describes the
  // same elements as the PDF.
  const Rect extent = Element::styledExtentOfElementsInArray(dvc->selectedElements());
  ASSERT_TRUE(c->performAction(QStringLiteral("copy:"), nullptr));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data && data->hasFormat(QStringLiteral("application/pdf")));
  EXPECT_TRUE(data->hasFormat(QStringLiteral("application/x-vignora.ZCKElementPboardType")));
  // The bytes are copied out because the QMimeData belongs to the clipboard and is valid only
  // until its contents change.
  const QByteArray pdf = data->data(QStringLiteral("application/pdf"));
  ASSERT_TRUE(pdf.startsWith("%PDF-"));
  // Its page is the elements' styled extent.
  const QString path = m_folder.file(QStringLiteral("copy.pdf"));
  ASSERT_TRUE(test::writeBytes(path, pdf));
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {path});
  // The test needs the pdfinfo tool on the path. If the tool cannot be started, waitForFinished
  // returns false and the test fails here.
  ASSERT_TRUE(info.waitForFinished(10000));
  const QString text = QString::fromUtf8(info.readAllStandardOutput());
  // Picks the two numbers out of output such as "Page size: 612 x 792 pts", giving 612 and 792.
  // The tolerance of one point below allows for rounding.
  const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(text);
  ASSERT_TRUE(size.hasMatch()) << text.toStdString();
  EXPECT_NEAR(size.captured(1).toDouble(), extent.size.width, 1);
  EXPECT_NEAR(size.captured(2).toDouble(), extent.size.height, 1);
  // Pasting in this program still brings the elements, not the picture.
  choosePaste(c);
  EXPECT_TRUE(imagesOnPage(c).empty());
  // The original caption and its pasted copy.
  EXPECT_EQ(c->zkaDocument()->comic()->pages().front()->elements().size(), 2u);
}

// Answers the sheet on the window with the button of that title.
void answerSheet(ZKAWindowController* c, const QString& title) {
  // The command that opens the sheet may attach it on a later turn, so the loop is turned once
  // before looking.
  RunLoop::runFor(0);
  Window* sheet = attachedSheet(c->window());
  ASSERT_TRUE(sheet);
  // Searches depth first and returns the first button with this title. It is a std::function
  // because the lambda calls itself by name, which it could not do if declared with auto.
  std::function<Button*(View*)> find = [&](View* view) -> Button* {
    for (const Ref<View>& sub : view->subviews()) {
      if (auto* b = dynamic_cast<Button*>(sub.get()); b && b->title() == title) return b;
      if (Button* inner = find(sub.get())) return inner;
    }
    return nullptr;
  };
  Button* button = find(sheet->contentView());
  ASSERT_TRUE(button) << title.toStdString();
  button->performClick();
  RunLoop::runFor(0);
}

TEST_F(DocumentWindowCommandsTest, TemplatesAndLayoutsGoToTheUsersFoldersUnderNewNames) {
  ZKAWindowController* c = newWindow();
  c->documentViewController()->insertCaptionFromPastedText(QStringLiteral("Cover"));
  Ref<Panel> panel = makePanel(c, makeRect(40, 40, 200, 100));
  RunLoop::runFor(0);
  int created = 0;
  Ref<Object> observer = NotificationCenter::defaultCenter().addObserverForName(
      QStringLiteral("ZCKPageLayoutCreatedNotification"), nullptr, [&](const Notification&) { ++created; });
  // This lies under the XDG_DATA_HOME that SetUp chose, so the templates and layouts of whoever
  // runs the test stay untouched.
  const QString support = m_folder.file(QStringLiteral("data/zevrant LLC/Vignora"));
  // The second round meets the names already taken by the first, which is what brings out the
  // numbered files.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("saveDocumentAsTemplate:"), nullptr, nullptr));
    answerSheet(c, QStringLiteral("Add to Template Chooser"));
    ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("savePageAsLayout:"), nullptr, nullptr));
    answerSheet(c, QStringLiteral("Add to New Page Chooser"));
  }
  // Two rounds of one template and one layout each: both kinds post the same notification.
  EXPECT_EQ(created, 4);
  // The listing is sorted by name, and a space sorts before a full stop, so "Template 2" comes
  // first. Folders are included here, whereas the layouts below are listed as plain files only.
  EXPECT_EQ(QDir(support + QStringLiteral("/User Templates")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            (QStringList{"Template 2.xgtemplate", "Template.xgtemplate"}));
  EXPECT_EQ(QDir(support + QStringLiteral("/User Layouts")).entryList(QDir::Files),
            (QStringList{"Layout 2.xglayout", "Layout.xglayout"}));
  // The layout is a property list of the page's panels.
  auto data = FileManager::readFile(support + QStringLiteral("/User Layouts/Layout.xglayout"));
  ASSERT_TRUE(data);
  EXPECT_TRUE(PropertyListSerialization::propertyListWithData(*data).dictionary());
  // The template reads back as a comic with the caption.
  auto reread = make<ZKADocument>();
  ASSERT_TRUE(reread->readFromPath(support + QStringLiteral("/User Templates/Template.xgtemplate"), ZCKTemplateUTIType));
  ASSERT_TRUE(reread->comic());
  // The caption and the panel, the two elements put on the page at the start.
  EXPECT_EQ(reread->comic()->pages().front()->elements().size(), 2u);
  reread->close();
  // The document itself is where it was: untitled.
  EXPECT_TRUE(c->zkaDocument()->filePath().isEmpty());

  // Save... writes where the save panel says, with the extension; Cancel writes nothing.
  const QString chosen = m_folder.file(QStringLiteral("elsewhere/My Layout"));
  ASSERT_TRUE(QDir().mkpath(m_folder.file(QStringLiteral("elsewhere"))));
  // The chosen path has no extension, so finding the .xglayout file below proves that the command
  // adds it.
  c->documentViewController()->setSavePathChooser([chosen] { return chosen; });
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("savePageAsLayout:"), nullptr, nullptr));
  answerSheet(c, QStringLiteral("Save..."));
  EXPECT_TRUE(QFileInfo(chosen + QStringLiteral(".xglayout")).isFile());
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("saveDocumentAsTemplate:"), nullptr, nullptr));
  answerSheet(c, QStringLiteral("Cancel"));
  // Still four: neither saving to a place of the user's own choosing nor cancelling announces a
  // new layout.
  EXPECT_EQ(created, 4);
  // The observer's block writes to the local variable created, so it must be gone before this
  // function ends.
  NotificationCenter::defaultCenter().removeObserver(observer.get());
}

TEST_F(DocumentWindowCommandsTest, TheWindowOpensWithTheFrameItLastHad) {
  ZKAWindowController* first = newWindow();
  EXPECT_EQ(first->window()->frameAutosaveName(), QStringLiteral("Document"));
  first->window()->setFrame(makeRect(60, 50, 700, 520));
  RunLoop::runFor(0);
  // The first window is closed before the second opens, so the second can only take its frame from
  // what was kept under the autosave name. The pointer first is not used again after this.
  first->window()->close();
  RunLoop::runFor(0);
  ZKAWindowController* second = newWindow();
  EXPECT_EQ(second->window()->frame().size, makeSize(700, 520));
  EXPECT_EQ(second->window()->frame().origin, makePoint(60, 50));
}

}  // namespace
}  // namespace vg
