// The document window's format bar, the user defaults it follows, the style import from
// another document and the export menu, each through the menu or the defaults as the
// user reaches them.
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Preferences/ZCKRulersPreferencesViewController.h"
#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentSubcontroller.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/ZCKExporterCatalogue.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVUserDefaultsController.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVUserDefaultsColor.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Bindings/ControlBindingSupport.h"
#include "Platform/UI/Containers/SplitView.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {
namespace {

// Changes the fixture's document windows through menu commands and shared user defaults, then
// checks the views, rulers, guides, styles and menus that should follow. Open windows observe the
// defaults, so a changed value shows in them as soon as it is set, without a turn of the run loop.
// Menu items are different: they need a key window as their target and an update() before their
// title or state can be read. The style tests first write a source comic with
// saveComicWithOwnStyle and import it into another window's document. The last test needs no
// window and loads a small interface registered just above it.
class WindowPanesTest : public test::DocumentWindowFixture {
 protected:
  // Searches by action because a toggling item's title changes between Show and Hide. It looks at
  // the menu's direct items only, takes the first match and returns null when there is none. The
  // main menu must be installed first.
  static MenuItem* menuItem(const QString& menu, const char* action) {
    Menu* submenu = Menu::mainMenu()->itemWithTitle(menu)->submenu();
    for (const Ref<MenuItem>& item : submenu->items())
      if (item->actionName() == QLatin1String(action)) return item.get();
    return nullptr;
  }
  // A comic with one caption of a style of its own, saved; the style's name and type.
  std::pair<QString, QString> saveComicWithOwnStyle(const QString& path, double opacity) {
    // This window stays open after the function returns, so the delegate then has one more
    // document than the test itself asked for.
    ZKAWindowController* source = m_delegate->newDocument();
    ZCKBaseDocumentViewController* dvc = source->documentViewController();
    dvc->insertCaptionFromPastedText(QStringLiteral("Styled"));
    RunLoop::runFor(0);
    // Relies on a pasted caption being selected once the run loop has turned; front() on an empty
    // selection would be undefined.
    Element* caption = dvc->selectedElements().front();
    // The changed opacity sets the caption apart from the style it came with, which gives
    // addStyle: something of its own to record.
    caption->setValueForKey(Value(opacity), QStringLiteral("fill_opacity"));
    RunLoop::runFor(0);
    EXPECT_TRUE(dvc->performAction(QStringLiteral("addStyle:")));
    source->setSavePathChooser([path] { return path; });
    EXPECT_TRUE(source->saveDocument());
    // Read after addStyle:, so this is the new style's name and not the one the caption started
    // with. A stylesheet needs both name and type to find a style.
    return {caption->styleDef()->name(), caption->styleType()};
  }
};

TEST_F(WindowPanesTest, TheFormatBarShowsAndHidesFromTheViewMenuAboveThePanes) {
  m_delegate->installMainMenu();
  ZKAWindowController* c = m_delegate->newDocument();
  c->window()->makeKeyWindow();
  ZCKDocumentViewController* dvc = c->documentViewController();
  MenuItem* item = menuItem(QStringLiteral("View"), "toggleFormatBar:");
  ASSERT_TRUE(item);
  Menu* view = item->menu();
  View* panes = dvc->mainSplitViewController()->view();
  // Measured while the bar is hidden, this is the height that the panes and the bar have to share
  // later.
  const double fullHeight = dvc->view()->bounds().size.height;
  view->update();
  // Hidden at first: the panes fill the content.
  EXPECT_EQ(item->title(), QStringLiteral("Show Format Bar"));
  EXPECT_TRUE(item->isEnabled());
  EXPECT_FALSE(dvc->formatBarIsVisible());
  // A hidden bar is parked one bar height beyond the top edge, and an offset of 0 puts it in
  // place.
  EXPECT_EQ(dvc->formatBarTopOffset(), -ZCKFormatBarHeight);
  EXPECT_EQ(panes->frame().size.height, fullHeight);

  ASSERT_TRUE(item->performAction());
  view->update();
  EXPECT_EQ(item->title(), QStringLiteral("Hide Format Bar"));
  EXPECT_TRUE(dvc->formatBarIsVisible());
  EXPECT_EQ(dvc->formatBarTopOffset(), 0);
  const Rect bar = dvc->formatBarViewController()->view()->frame();
  EXPECT_EQ(panes->frame().size.height, fullHeight - ZCKFormatBarHeight);
  // The view's y axis runs upwards from the bottom, so a bar that starts where the panes' height
  // ends sits directly above them, without gap or overlap.
  EXPECT_EQ(bar.origin.y, panes->frame().size.height);  // on top of the panes
  // A wider window: the bar and the panes follow.
  c->window()->widget()->resize(1200, 700);
  RunLoop::runFor(0);
  EXPECT_EQ(dvc->formatBarViewController()->view()->frame().size.width, dvc->view()->bounds().size.width);
  // Compared with the current bounds, since fullHeight no longer holds after the resize.
  EXPECT_EQ(panes->frame().size.height, dvc->view()->bounds().size.height - ZCKFormatBarHeight);

  ASSERT_TRUE(item->performAction());
  view->update();
  EXPECT_EQ(item->title(), QStringLiteral("Show Format Bar"));
  EXPECT_FALSE(dvc->formatBarIsVisible());
  // Hiding the bar after the resize must give the panes the present height, not the one they had
  // before the bar was shown.
  EXPECT_EQ(panes->frame().size.height, dvc->view()->bounds().size.height);
  // Not a setting of the document.
  EXPECT_FALSE(c->zkaDocument()->isDocumentEdited());
  // The main menu belongs to the whole process and is taken away here so that it does not reach
  // the next test.
  Menu::setMainMenu(nullptr);
}

TEST_F(WindowPanesTest, EveryOpenWindowFollowsTheCanvasDefaultsUntilItCloses) {
  ZVUserDefaultsController& values = ZVUserDefaultsController::sharedUserDefaultsController();
  // Others may be observing the defaults already, so only differences from this number are used.
  const size_t unobserved = values.observationCount();
  ZKAWindowController* first = m_delegate->newDocument();
  ZKAWindowController* second = m_delegate->newDocument();
  const size_t twoWindows = values.observationCount();
  ASSERT_GT(twoWindows, unobserved);
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  const Ref<Color> orange = Color::calibratedRGB(1, 0.58, 0);
  // The alpha of 0.5 shows that transparency survives being stored in the defaults, which an
  // opaque colour could not tell.
  const Ref<Color> purple = Color::calibratedRGB(0.6, 0.2, 0.8, 0.5);
  setColorForKey(defaults, orange.get(), ZCKGuidelinesColorPreference);
  setColorForKey(defaults, purple.get(), ZCKSpacingGuidesColorPreference);
  // The stored number picks the unit: 2 gives centimeters here, and 1 gives millimeters further
  // down.
  defaults.setObjectForKey(Value(2), ZCKPageSizeUnitsPreference);
  defaults.setObjectForKey(Value(true), ZCKCenteredRulerOriginPreference);
  for (ZKAWindowController* c : {first, second}) {
    ZCKDocumentViewController* dvc = c->documentViewController();
    ASSERT_TRUE(dvc->guidelinesColor() && dvc->spacingGuidesColor());
    // The colours are compared by their components, because one that has passed through the
    // defaults need not be the same object.
    EXPECT_EQ(dvc->guidelinesColor()->rgba(), orange->rgba());
    EXPECT_EQ(dvc->spacingGuidesColor()->rgba(), purple->rgba());
    // The smart guides draw in them.
    ZCKSmartGuideLiner* liner = c->comicViewController()->smartGuideLiner();
    ASSERT_TRUE(liner);
    EXPECT_EQ(liner->guidelinesColor()->rgba(), orange->rgba());
    EXPECT_EQ(liner->spacingGuidesColor()->rgba(), purple->rgba());
    // Each of the two rulers has its own units and origin, so a change that reached only one of
    // them would fail here.
    for (ZVRulerView* ruler : {c->comicViewController()->scrollView()->horizontalRulerView(),
                               c->comicViewController()->scrollView()->verticalRulerView()}) {
      EXPECT_EQ(ruler->measurementUnits(), QStringLiteral("Centimeters"));
      EXPECT_TRUE(ruler->centeredOrigin());
    }
  }
  // Something that is no colour leaves the colour as it was.
  defaults.setObjectForKey(Value::data("not an archive"), ZCKGuidelinesColorPreference);
  // Orange is the last readable colour, and it stays in use although the default now holds
  // something else.
  EXPECT_EQ(first->documentViewController()->guidelinesColor()->rgba(), orange->rgba());

  // A closed window no longer listens; the other still does.
  first->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
  // The change count was cleared just before, as closing a changed document would bring up the
  // save question and leave the window open.
  first->window()->close();
  RunLoop::runFor(0);
  defaults.setObjectForKey(Value(1), ZCKPageSizeUnitsPreference);
  defaults.setObjectForKey(Value(false), ZCKCenteredComicPreference);
  EXPECT_EQ(second->comicViewController()->scrollView()->horizontalRulerView()->measurementUnits(),
            QStringLiteral("Millimeters"));
  EXPECT_FALSE(second->comicViewController()->centerComic());
  // Two equal windows add equal numbers of observers, so closing one must take away exactly half.
  // If both had added 20, then 10 would have to remain. An observer left behind would still be
  // called for a closed window.
  EXPECT_EQ(values.observationCount() - unobserved, (twoWindows - unobserved) / 2);
}

TEST_F(WindowPanesTest, TheRulersPreferencesChangeTheOpenWindowsAtOnce) {
  ZKAWindowController* c = m_delegate->newDocument();
  m_delegate->showPreferences(nullptr);
  // The cast gives null when the pane is missing or of another class, which the assertion catches.
  auto* pane = dynamic_cast<ZCKRulersPreferencesViewController*>(m_delegate->rulersPreferencesPane());
  ASSERT_TRUE(pane);
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  ZVRulerView* ruler = c->comicViewController()->scrollView()->horizontalRulerView();
  // The pane shows the defaults as they are.
  EXPECT_EQ(pane->unitsPopUp()->indexOfSelectedItem(), int(defaults.integerForKey(ZCKPageSizeUnitsPreference)));
  EXPECT_EQ(pane->centeredComicCheckbox()->state(), ControlStateValue::On);

  // The popup's item index is the very number stored in the defaults, so the order of its items
  // must match the meaning of the stored values.
  pane->unitsPopUp()->userChoseItemAtIndex(2);
  EXPECT_EQ(defaults.integerForKey(ZCKPageSizeUnitsPreference), 2);
  EXPECT_EQ(ruler->measurementUnits(), QStringLiteral("Centimeters"));
  // A click flips the checkbox: the centred origin goes from off to on, and the centred comic
  // below from on to off.
  pane->centeredOriginCheckbox()->performClick();
  EXPECT_TRUE(defaults.boolForKey(ZCKCenteredRulerOriginPreference));
  EXPECT_TRUE(ruler->centeredOrigin());
  pane->centeredComicCheckbox()->performClick();
  EXPECT_FALSE(c->comicViewController()->centerComic());
  const Ref<Color> red = Color::calibratedRGB(1, 0, 0);
  pane->guidelinesColorWell()->userPickedColor(red.get());
  // colorForKey gives null when no readable colour is stored, so it is checked before its
  // components are read.
  ASSERT_TRUE(colorForKey(defaults, ZCKGuidelinesColorPreference));
  EXPECT_EQ(colorForKey(defaults, ZCKGuidelinesColorPreference)->rgba(), red->rgba());
  ASSERT_TRUE(c->documentViewController()->guidelinesColor());
  EXPECT_EQ(c->documentViewController()->guidelinesColor()->rgba(), red->rgba());
  // Closes the window that showPreferences opened, so that it does not stay up after the test.
  m_delegate->preferencesWindowController()->window()->close();
}

TEST_F(WindowPanesTest, ImportingStylesAddsOnlyWhatDiffersAndRefusesWhatIsNoComic) {
  const QString path = m_folder.file(QStringLiteral("Styles.vignora"));
  // The opacity of 0.4 marks this style; the later one with 0.7 can be told from it even though
  // both have the same name.
  const auto [name, type] = saveComicWithOwnStyle(path, 0.4);
  ZKAWindowController* c = m_delegate->newDocument();
  Stylesheet* sheet = c->zkaDocument()->comic()->stylesheet();
  ZCKDocumentViewController* dvc = c->documentViewController();
  ASSERT_TRUE(dvc->importStylesFromURL(path));
  ASSERT_TRUE(sheet->styleWithNameType(name, type));
  // Taken after the first import, so the new style is already included. The counts below are
  // measured against it.
  const size_t count = sheet->stylesForType(type)->size();
  // The same file again: every style equals one already here.
  ASSERT_TRUE(dvc->importStylesFromURL(path));
  // Without the comparison of settings, importing the same file twice would leave a duplicate of
  // each style.
  EXPECT_EQ(sheet->stylesForType(type)->size(), count);

  // A style of the same name with other settings comes in under a new name; both stay.
  const QString other = m_folder.file(QStringLiteral("Other.vignora"));
  // Styles are named within their own document, so a second fresh document arrives at the same
  // name. That is the clash the import has to settle.
  EXPECT_EQ(saveComicWithOwnStyle(other, 0.7).first, name);
  ASSERT_TRUE(dvc->importStylesFromURL(other));
  ASSERT_EQ(sheet->stylesForType(type)->size(), count + 1);
  // The style already present keeps its 0.4, since elements that use it would otherwise change
  // their look through an import.
  EXPECT_DOUBLE_EQ(sheet->styleWithNameType(name, type)->valueForKey(QStringLiteral("fill_opacity")).toDouble(), 0.4);
  bool found = false;
  // The new name is up to the import, so the search accepts any other name that comes with an
  // opacity of 0.7. The value is compared exactly and so must come through saving and reading
  // unchanged.
  for (const Value& v : *sheet->stylesForType(type))
    found = found || (v.as<StyleDef>()->name() != name &&
                      v.as<StyleDef>()->valueForKey(QStringLiteral("fill_opacity")).toDouble() == 0.7);
  EXPECT_TRUE(found);

  // A document with a script and no comic: refused with a reason, through the menu command.
  const QString script = m_folder.file(QStringLiteral("Script.vignora"));
  {
    // The document is saved as a package, which is a folder, so that its comic part can be deleted
    // and the script left. The type passed in decides the format here, although the name ends in
    // the archive's extension.
    auto writer = make<ZKADocument>();
    writer->initUntitled();
    ASSERT_TRUE(writer->saveToPath(script, ZCKDocumentUTIType, SaveOperationType::SaveAs));
    writer->close();
    ASSERT_TRUE(FileManager::removeItem(script + QStringLiteral("/index.xml.gz")));
  }
  // The chooser stands in for the open panel and has to be set before the command runs.
  dvc->setStyleSourceChooser([script] { return script; });
  ASSERT_TRUE(c->performAction(QStringLiteral("importStyles:"), nullptr));
  EXPECT_TRUE(c->lastPresentedError().contains(QStringLiteral("Script.vignora"))) << c->lastPresentedError().toStdString();
  // The refused file added nothing: the count is still the first import's plus the one renamed
  // style.
  EXPECT_EQ(sheet->stylesForType(type)->size(), count + 1);
  // A file that does not exist.
  Ref<Error> error;
  // Called directly with an error argument, the import hands the reason back to the caller.
  EXPECT_FALSE(dvc->importStylesFromURL(m_folder.file(QStringLiteral("Missing.vignora")), &error));
  EXPECT_TRUE(error);
}

TEST_F(WindowPanesTest, TheExportMenuIsFilledOnceForAllWindows) {
  m_delegate->installMainMenu();
  // That the menu has been filled is remembered beyond a single window, so an earlier test may
  // have used up the one filling. The reset lets the next window do it again.
  ZCKDocumentViewController::resetExporterMenuForTesting();
  m_delegate->newDocument();
  Menu* exports = nullptr;
  // The export item is found by its tag, whichever menu it is in and whatever its title. If no
  // menu has it, the pointer stays null and the assertion below stops the test.
  for (const Ref<MenuItem>& item : Menu::mainMenu()->items())
    if (item->submenu() && item->submenu()->itemWithTag(ZCKExportMenuItemTag))
      exports = item->submenu()->itemWithTag(ZCKExportMenuItemTag)->submenu();
  ASSERT_TRUE(exports);
  const int count = exports->numberOfItems();
  EXPECT_EQ(size_t(count), ZCKExporterFactory::availableExporters().size());
  m_delegate->newDocument();
  // With n exporters, a second filling would show up as 2n items.
  EXPECT_EQ(exports->numberOfItems(), count);
  Menu::setMainMenu(nullptr);
}

TEST_F(WindowPanesTest, AScriptOnlyDocumentDisablesTheComicPaneCommands) {
  const QString path = m_folder.file(QStringLiteral("Script.vignora"));
  {
    auto writer = make<ZKADocument>();
    writer->initUntitled();
    ASSERT_TRUE(writer->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
    writer->close();
    // Only this part holds the comic. With it gone, the document still opens but has a script
    // alone.
    ASSERT_TRUE(FileManager::removeItem(path + QStringLiteral("/index.xml.gz")));
  }
  m_delegate->installMainMenu();
  ZKAWindowController* c = m_delegate->openFile(path);
  ASSERT_TRUE(c);
  c->window()->makeKeyWindow();
  for (const char* action : {"showImagesInspector:", "showDocumentInspector:", "toggleElementWell:", "toggleEditingLayout:",
                             "twoPagesDisplay:", "singlePageDisplay:", "toggleComicEditor:", "toggleScriptEditor:"}) {
    // A throwaway item is enough, as the controller is asked directly and judges by the action.
    // Commands can thus be checked without looking for them in the menus.
    Ref<MenuItem> item = MenuItem::create(QStringLiteral("?"), QString::fromLatin1(action));
    EXPECT_FALSE(c->validateUserInterfaceItem(item->actionName(), item.get())) << action;
  }
  // Without a comic, a single inspector tab is left.
  EXPECT_EQ(c->documentViewController()->inspectorTabView()->numberOfTabViewItems(), 1);
  // The View menu as the user opens it: no pages to show or hide.
  MenuItem* pages = menuItem(QStringLiteral("View"), "toggleSidebar:");
  ASSERT_TRUE(pages);
  pages->menu()->update();
  EXPECT_FALSE(pages->isEnabled());
  // A comic of two pages shows and hides its pages.
  ZKAWindowController* comic = m_delegate->newDocument();
  // A new document begins with one page, so this makes two.
  comic->documentViewController()->addNewPage();
  // Moving the key window changes whom the menu asks. The same item that was off for the script is
  // now judged against the comic.
  comic->window()->makeKeyWindow();
  RunLoop::runFor(0);
  pages->menu()->update();
  EXPECT_TRUE(pages->isEnabled());
}

// A subcontroller whose interface file gives it an inner container with a bound control.
class TestSubcontroller : public ZCKDocumentSubcontroller {
  VG_OBJECT(TestSubcontroller, ZCKDocumentSubcontroller)
};
// The class adds nothing of its own. It matters for its name, which is also the name of the
// interface registered below.
VG_DEFINE_CLASS(TestSubcontroller)
VG_REGISTER_INTERFACE("TestSubcontroller", [](NibContext& context) {
  // The size of 50 by 40 differs from the container's on purpose, so that the later stretching to
  // 300 by 200 can be seen.
  Ref<View> inner = View::create(Rect{{0, 0}, {50, 40}});
  // The context keeps the view among the interface's top-level objects, so it outlives this
  // function's own reference.
  context.add(inner);
  // Connects the view to the controller that is loading the interface; an owner of another class
  // is left alone.
  if (auto* owner = dynamic_cast<TestSubcontroller*>(context.owner())) owner->setInnerContainerView(inner.get());
});

TEST_F(WindowPanesTest, ADocumentSubcontrollerFillsItsContainerAndLetsGoOnClose) {
  auto document = make<ZKADocument>();
  document->initUntitled();
  Ref<View> container = View::create(Rect{{0, 0}, {300, 200}});
  auto controller = make<TestSubcontroller>();
  // No name is given anywhere, so the class name serves as the interface's name.
  EXPECT_EQ(controller->nibName(), QStringLiteral("TestSubcontroller"));
  // Loads the interface, puts its inner view into the container and stretches it to fill it. The
  // container and the document stay in the test's hands.
  controller->initWithContainerView(container.get(), document.get());
  ASSERT_TRUE(controller->innerContainerView());
  EXPECT_EQ(controller->document(), document.get());
  ASSERT_EQ(container->subviews().size(), 1u);
  EXPECT_EQ(container->subviews().front().get(), controller->innerContainerView());
  EXPECT_EQ(controller->innerContainerView()->frame().size, (Size{300, 200}));
  // Closing lets go of the document, the container and the loaded objects. It comes before the
  // document's own close, so the controller does not hold on to a closed document.
  controller->close();
  EXPECT_FALSE(controller->document());
  EXPECT_FALSE(controller->outerContainerView());
  EXPECT_TRUE(controller->topLevelObjects().empty());
  document->close();
}

}  // namespace
}  // namespace vg
