// The toolbar's Style item and the format bar in a document window: the picker shows the
// selection's styles as thumbnails and applies the clicked one, one undo step; the format
// bar's controls follow the selection through their bindings.
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "Application/Window/ZKAWindowController.h"
#include "Application/ZKADocument.h"
#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientComboWell.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/FormatBar/ZCKBIUSControl.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/FormatBar/ZCKFormatBarValueTransformers.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Styles/ZCKNSBaseStyleViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Styles/ZCKStyleBrowserView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Styles/ZCKStylePickerViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKStylesScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKAppKitStyleThumbnailCache.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKPasteStyleController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BalloonFixtures.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Platform/Foundation/Bindings/SelectionMarkers.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/Popover.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Views/ViewSnapshot.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Sends a press and a release to the view's window instead of calling the view's handlers, so the
// view must already sit in a window. The point is given in the view's own coordinates and
// converted to the window's, which is what passing nullptr asks for. The closing turn of the run
// loop lets work queued by the click finish before the caller checks anything.
void click(View& view, Point inView) {
  auto at = [&](EventType type) { return Event::mouseEvent(type, view.convertPointToView(inView, nullptr), 0, view.window()); };
  view.window()->sendEvent(*at(EventType::LeftMouseDown));
  view.window()->sendEvent(*at(EventType::LeftMouseUp));
  RunLoop::runFor(0);
}

Ref<ZVGradient> solid(double r, double g, double b) { return ZVGradient::gradientWithSingleColor(Color::calibratedRGB(r, g, b)); }

class StylePickerWindowTest : public test::DocumentWindowFixture {
 protected:
  // The base fixture goes first because m_delegate comes from it. The window is made key so that
  // the toolbar and menu actions have this document to act on, and the last turn of the run loop
  // settles the new window before a test touches it.
  void SetUp() override {
    DocumentWindowFixture::SetUp();
    c = m_delegate->newDocument();
    c->window()->makeKeyWindow();
    dvc = c->documentViewController();
    comic = c->zkaDocument()->comic();
    undo = c->zkaDocument()->undoManager();
    RunLoop::runFor(0);
  }
  // Puts a balloon on the comic's first page and returns a plain pointer. The local Ref ends with
  // this function, so from then on the balloon lives through the comic. The last argument is a
  // point relative to the centre: {200, 200} gives {160, 290}.
  Balloon* addBalloon(Point centre) {
    Ref<Balloon> balloon = test::simpleBalloon(0, centre, {120, 60}, {centre.x - 40, centre.y + 90});
    // Not new: a new balloon opens its text editor when selected.
    balloon->setVirgin(false);
    // The balloon and its primary bubble each carry the flag, so both are cleared.
    balloon->primaryBubble()->setVirgin(false);
    comic->addElementToAssembly(balloon.get(), comic->pages().front().get());
    RunLoop::runFor(0);
    return balloon.get();
  }
  // The name is set before the style is registered, since the lookup at the end goes by name. What
  // is returned is the object the stylesheet itself finds under that name, so tests can compare it
  // by pointer with a balloon's styleDef().
  StyleDef* addBalloonStyle(const QString& name) {
    Ref<StyleDef> style = comic->stylesheet()->newUserDefinedStyleForType(QStringLiteral("Balloon"));
    style->setName(name);
    comic->stylesheet()->addStyleType(style.get(), QStringLiteral("Balloon"));
    RunLoop::runFor(0);
    return comic->stylesheet()->styleWithNameType(name, QStringLiteral("Balloon"));
  }
  // Presses the toolbar's Style button; the picker of the popover it opens.
  ZCKStylePickerViewController* openPicker() {
    // Stays false when the toolbar has no Style item and also when the item's view is not a
    // Button. Both cases fail the check after the loop. The checks here are EXPECT, as gtest's
    // ASSERT cannot be used in a function that returns a value.
    bool pressed = false;
    for (const Ref<ToolbarItem>& item : c->toolbar()->items())
      if (item->itemIdentifier() == ZCKStyleToolbarItemIdentifier) {
        auto* button = dynamic_cast<Button*>(item->view());
        EXPECT_TRUE(button) << (item->view() ? item->view()->objectClass().name().toStdString() : "no view");
        if (!button) break;
        button->performClick();
        RunLoop::runFor(0);
        pressed = true;
      }
    EXPECT_TRUE(pressed);
    // A popover that is absent or not shown gives nullptr, as does a content controller of another
    // class. Callers therefore assert the result before using it.
    Popover* popover = dvc->stylePickerPopover();
    if (!popover || !popover->isShown()) return nullptr;
    auto* picker = dynamic_cast<ZCKStylePickerViewController*>(popover->contentViewController());
    // Waits for the thumbnails to be drawn, because a test that looks at an item's image straight
    // after opening the picker could otherwise find none.
    if (auto* cache = dynamic_cast<ZCKAppKitStyleThumbnailCache*>(dvc->styleThumbnailCache())) cache->waitUntilThumbnailsAreDrawn();
    return picker;
  }
  // View ▸ Show/Hide Format Bar.
  static bool toggleFormatBar() {
    // The View item is dereferenced unchecked, so a test has to install the main menu before it
    // calls this. The entry is found by its action and not by its title, which changes between
    // Show and Hide. False means that no such entry exists or that its action was not performed.
    Menu* submenu = Menu::mainMenu()->itemWithTitle(QStringLiteral("View"))->submenu();
    for (const Ref<MenuItem>& item : submenu->items())
      if (item->actionName() == QLatin1String("toggleFormatBar:")) return item->performAction();
    return false;
  }
  void clickItem(ZCKStylePickerViewController& picker, int index) {
    CollectionView& grid = *picker.collectionView();
    // The frame is in the grid's coordinates, the same ones click() expects. The index counts
    // within section 0, and the click lands in the middle of the cell.
    const Rect frame = grid.frameForItemAtIndexPath({0, index});
    click(grid, {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
  }

  // These four are borrowed pointers filled in by SetUp. They belong to the document window made
  // there and hold good while it is open.
  ZKAWindowController* c = nullptr;
  ZKADocumentViewController* dvc = nullptr;
  Comic* comic = nullptr;
  UndoManager* undo = nullptr;
};

TEST_F(StylePickerWindowTest, ThePickerShowsTheBalloonStylesAndAClickAppliesOneToEverySelectedBalloon) {
  Balloon* a = addBalloon({200, 200});
  Balloon* b = addBalloon({400, 200});
  StyleDef* shout = addBalloonStyle(QStringLiteral("Shout"));
  // The selection is made before the picker is opened, since the picker takes its style type from
  // what is selected. Both balloons are of one kind, so it has a single type to show.
  dvc->selectElements({a, b}, false);
  ZCKStylePickerViewController* picker = openPicker();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->currentStyleType(), QStringLiteral("Balloon"));
  EXPECT_TRUE(picker->multipleTypesLabel()->isHidden());
  // Two items: the default balloon style and the added "Shout".
  ASSERT_EQ(picker->collectionView()->numberOfItemsInSection(0), 2);
  picker->collectionView()->reloadData();
  // The popover is as large as its two styles, side by side: both within it, no row empty.
  const Size shown = picker->view()->frame().size;
  // Two cells of 64 with a gap of 6 between them and a margin of 12 around: 158 wide and 88 high.
  EXPECT_EQ(shown, (Size{12 + 64 + 6 + 64 + 12, 12 + 64 + 12}));
  EXPECT_EQ(dvc->stylePickerPopover()->contentSize(), shown);
  // With the variable set to a folder, a picture of the popover is saved there for looking at. The
  // checks do not depend on it.
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
    dvc->stylePickerPopover()->popoverWindow()->widget()->grab().save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/style-picker.png");
  for (int i = 0; i < 2; ++i) {
    // The cell's frame is converted from the grid's coordinates to those of the picker's view. Its
    // intersection with the bounds equals the cell itself just when no part of it is cut off.
    const Rect cell = picker->collectionView()->convertRectToView(picker->collectionView()->frameForItemAtIndexPath({0, i}), picker->view());
    EXPECT_EQ(RectIntersection(picker->view()->bounds(), cell), cell) << i;
  }
  // Each item shows its style's thumbnail: default first, then by name.
  auto* second = dynamic_cast<ZCKStyleThumbnailCollectionViewItem*>(picker->collectionView()->itemAtIndexPath({0, 1}));
  ASSERT_TRUE(second && second->imageView()->image());
  // The cache is asked for the same name, type and stylesheet, so equality shows that the item has
  // Shout's picture and not merely some picture.
  EXPECT_EQ(second->imageView()->image(), dvc->styleThumbnailCache()->thumbnailForStyle(QStringLiteral("Shout"), QStringLiteral("Balloon"), comic->stylesheet()));

  // Counted after the balloons and the style were added, so that the difference comes from the
  // click alone.
  const size_t steps = undo->undoCount();
  // Index 1 is "Shout", as the default style stands at 0.
  clickItem(*picker, 1);
  EXPECT_EQ(a->styleDef(), shout);
  EXPECT_EQ(b->styleDef(), shout);
  EXPECT_EQ(undo->undoCount(), steps + 1);
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Apply Style"));
  // A single undo has to bring both balloons back, which it could not do if each had been given a
  // step of its own.
  undo->undo();
  RunLoop::runFor(0);
  EXPECT_EQ(a->styleDef()->name(), StyleNameDefault);
  EXPECT_EQ(b->styleDef()->name(), StyleNameDefault);
}

TEST_F(StylePickerWindowTest, MixedKindsShowTheNoteAndNothingSelectedOffersPageStyles) {
  Balloon* a = addBalloon({200, 200});
  dvc->insertCaptionFromPastedText(QStringLiteral("Meanwhile"));
  RunLoop::runFor(0);
  // Inserting the caption leaves it selected, and that is how the test gets hold of it: the call
  // itself is not used for a result.
  Element* caption = dvc->selectedElements().front();
  // A balloon and a caption have different style types, so the picker has no one type to offer:
  // its type is empty, its grid has no items and the note takes their place.
  dvc->selectElements({a, caption}, false);
  ZCKStylePickerViewController* picker = openPicker();
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->currentStyleType().isEmpty());
  EXPECT_EQ(picker->collectionView()->numberOfItemsInSection(0), 0);
  EXPECT_FALSE(picker->multipleTypesLabel()->isHidden());
  // Closed before the selection changes, so the next press of the toolbar button starts with no
  // picker on show.
  dvc->stylePickerPopover()->close();

  // An empty list clears the selection. With no element selected the picker turns to the styles of
  // the page.
  dvc->selectElements({}, false);
  Ref<StyleDef> paper = comic->stylesheet()->newUserDefinedStyleForType(QStringLiteral("Page"));
  paper->setName(QStringLiteral("Paper"));
  // The stylesheet keeps this very object: the last check compares the page's style with it by
  // pointer.
  comic->stylesheet()->addStyleType(paper.get(), QStringLiteral("Page"));
  picker = openPicker();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->currentStyleType(), QStringLiteral("Page"));
  // The page's default style and "Paper", in the same order as for balloons, so the click on index
  // 1 picks "Paper".
  ASSERT_EQ(picker->collectionView()->numberOfItemsInSection(0), 2);
  clickItem(*picker, 1);
  EXPECT_EQ(dvc->selectedPage()->styleDef(), paper.get());
}

TEST_F(StylePickerWindowTest, TheFormatBarFollowsTheSelectionAndWritesThroughItsBindings) {
  // toggleFormatBar() looks up the View menu, so the menu must be there first.
  m_delegate->installMainMenu();
  Balloon* a = addBalloon({200, 200});
  Balloon* b = addBalloon({400, 200});
  // The two fills differ on purpose. With equal fills the well would have one gradient to show and
  // the several-values state could not be seen.
  a->setValueForKey(Value(solid(1, 0, 0)), StyleFillGradient);
  b->setValueForKey(Value(solid(0, 0, 1)), StyleFillGradient);
  RunLoop::runFor(0);
  ZCKFormatBarViewController* bar = dvc->formatBarViewController();
  EXPECT_FALSE(bar->isBound()) << "hidden, the bar binds nothing";
  ASSERT_TRUE(toggleFormatBar());
  EXPECT_TRUE(bar->isBound());

  // Nothing selected: the well shows the page's fill.
  dvc->selectElements({}, false);
  // The bar's new binding is looked at only after the deferred work that follows a change of
  // selection has run.
  test::finishDeferredWork();
  // Reads the key path the well is bound to and not just the colour it shows. It names the pages
  // controller here and the elements controller once balloons are selected, so the bar binds its
  // well anew as the selection changes.
  EXPECT_EQ(bar->gradientWell()->infoForBinding(QStringLiteral("gradient"))->get(ObservedKeyPathKey).string(),
            QStringLiteral("pagesController.selection.fill_gradient"));

  // Two balloons of different fills: the well shows the several-values state; a colour
  // chosen in it fills both, one undo step.
  dvc->selectElements({a, b}, false);
  test::finishDeferredWork();
  EXPECT_EQ(bar->gradientWell()->infoForBinding(QStringLiteral("gradient"))->get(ObservedKeyPathKey).string(),
            QStringLiteral("elementsController.selection.fill_gradient"));
  // With several values there is no gradient to return, so the well gives null and reports the
  // state through its own flag.
  EXPECT_FALSE(bar->gradientWell()->gradient());
  EXPECT_TRUE(bar->gradientWell()->showsMultipleValues());
  const size_t steps = undo->undoCount();
  // Stands for the user's choice of a colour and sets nothing on the balloons directly. That both
  // fills change shows the colour went out through the binding to the whole selection.
  bar->gradientWell()->userPickedColor(Color::calibratedRGB(0, 0.8, 0).get());
  RunLoop::runFor(0);
  for (Balloon* balloon : {a, b})
    EXPECT_NEAR(balloon->valueForKey(StyleFillGradient).as<ZVGradient>()->colorStops()[0]->color()->rgba().green, 0.8, 0.01);
  EXPECT_EQ(undo->undoCount(), steps + 1);
  // Both balloons have the same fill now, so the several-values state ends without a new
  // selection.
  EXPECT_FALSE(bar->gradientWell()->showsMultipleValues());

  // Bold through the B segment of a selected caption, one undo step.
  dvc->insertCaptionFromPastedText(QStringLiteral("Meanwhile"));
  RunLoop::runFor(0);
  // The new caption is the selection, and the bar's controls now speak for it and no longer for
  // the balloons.
  Element* caption = dvc->selectedElements().front();
  ZCKBIUSControl* bius = bar->biusControl();
  // Segment 0 is B. It has to be off first, because the click turns it over and the check below
  // expects bold to be on.
  EXPECT_FALSE(bius->isSelectedForSegment(0));
  const size_t before = undo->undoCount();
  bius->userClickedSegment(0);
  RunLoop::runFor(0);
  EXPECT_TRUE(caption->valueForKey(QStringLiteral("bold")).toBool());
  EXPECT_EQ(undo->undoCount(), before + 1);

  // A stroke width typed in hundredths of a point.
  bar->strokeWidthField()->userTyped(QStringLiteral("250"));
  // Typing alone leaves the field in the middle of an edit; ending the edit hands the text on.
  // "250" hundredths become a width of 2.5.
  bar->strokeWidthField()->endEditing();
  RunLoop::runFor(0);
  EXPECT_FLOAT_EQ(caption->valueForKey(StyleStrokeWidth).toFloat(), 2.5f);
  // A negative width is refused and the model keeps its width.
  bar->strokeWidthField()->userTyped(QStringLiteral("-5"));
  bar->strokeWidthField()->endEditing();
  RunLoop::runFor(0);
  // The 2.5 is left from the entry before. Had "-5" been taken, the width would now be -0.05.
  EXPECT_FLOAT_EQ(caption->valueForKey(StyleStrokeWidth).toFloat(), 2.5f);

  // The second toggle hides the bar again. Its bindings go with it, so the well has no binding
  // information left to return.
  ASSERT_TRUE(toggleFormatBar());
  EXPECT_FALSE(bar->isBound());
  EXPECT_FALSE(bar->gradientWell()->infoForBinding(QStringLiteral("gradient")));
}

TEST_F(StylePickerWindowTest, TheBaseStyleControllerOffersTheStylesOfOneSelectedElementAndAppliesOne) {
  Balloon* a = addBalloon({200, 200});
  Balloon* b = addBalloon({400, 200});
  StyleDef* shout = addBalloonStyle(QStringLiteral("Shout"));
  auto styles = make<ZCKNSBaseStyleViewController>();
  // The controller is made by hand and tied to the document view controller. It is not shown in a
  // popover, so the test calls its methods directly.
  styles->initWithDocumentViewController(dvc);
  dvc->selectElements({a, b}, false);
  EXPECT_TRUE(styles->stylesForSelection().empty()) << "two elements: none";
  dvc->selectElement(a, false);
  // The default style and "Shout".
  EXPECT_EQ(styles->stylesForSelection().size(), 2u);
  styles->setSelectedStyle(shout);
  // Read after the style was chosen and before it is applied, so the one step counted below
  // belongs to applyStyle().
  const size_t steps = undo->undoCount();
  styles->applyStyle(nullptr);
  RunLoop::runFor(0);
  EXPECT_EQ(a->styleDef(), shout);
  // The second balloon is not selected any more and must keep the style it had.
  EXPECT_NE(b->styleDef(), shout);
  EXPECT_EQ(undo->undoCount(), steps + 1);
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Apply Style"));
}

// A browser of two thumbnails: the first in use (check, bottom right), the second
// overridden (pencil, top right); hovering the first with a menu shows the affordance.
class TwoStyles : public Object, public ZVImageBrowserDataSource, public ZCKStyleBrowserDelegate {
 public:
  // A plain light grey picture. Its red, green and blue are equal, so wherever the test finds a
  // clear difference between two channels, a badge has been drawn over it.
  Ref<RasterImage> picture = RasterImage::createDrawnBy({60, 60}, true, [](const Rect& r) {
    GraphicsContext::current()->setFillColor({0.9, 0.9, 0.9, 1});
    GraphicsContext::current()->fillRect(r);
    return true;
  });
  size_t numberOfItemsInImageBrowser(ZVImageBrowser&) override { return 2; }
  Ref<RasterImage> imageBrowserImageForItemAtIndex(ZVImageBrowser&, size_t) override { return picture; }
  QString imageBrowserLabelForItemAtIndex(ZVImageBrowser&, size_t) override { return QString(); }
  // The two answers never overlap: item 0 is in use and not overridden, item 1 the reverse. Each
  // badge can so be looked for on one picture and missed on the other.
  bool styleBrowserStyleIsInUseAtIndex(ZCKStyleBrowserView&, size_t i) override { return i == 0; }
  bool styleBrowserStyleIsOverriddenAtIndex(ZCKStyleBrowserView&, size_t i) override { return i == 1; }
};

TEST(ZCKStyleBrowserViewTest, BadgesMarkStylesInUseAndOverriddenAndTheAffordanceTakesTheChecksPlace) {
  Ref<Window> window = Window::create({{100, 100}, {200, 100}}, WindowStyleTitled);
  Ref<ZCKStyleBrowserView> browser = ZCKStyleBrowserView::create({{0, 0}, {200, 100}});
  auto styles = make<TwoStyles>();
  browser->setDataSource(styles.get());
  browser->setDelegate(styles.get());
  window->contentView()->addSubview(browser.get());
  // Reads the number of items and their pictures from the data source, which therefore has to be
  // set before.
  browser->reloadData();
  window->makeKeyAndOrderFront();
  // The snapshot is in device pixels and the points are in view units, hence the factor: at a
  // ratio of 2 the point (10, 10) is read at pixel (20, 20).
  auto colourAt = [&](const QImage& shot, Point p) { return shot.pixelColor(int(p.x * shot.devicePixelRatio()), int(p.y * shot.devicePixelRatio())); };
  // The rectangle of the picture inside its item's cell. The badges stand relative to the picture
  // and not to the cell, so the points below are measured from this.
  auto inner = [&](size_t i) { return browser->rectForImage(styles->picture.get(), browser->rectForItemAtIndex(i), i); };
  const Rect first = inner(0), second = inner(1);
  ASSERT_LT(first.origin.x + first.size.width, second.origin.x) << "side by side";
  // Points on the badges' discs, off their white strokes.
  const Point check{first.origin.x + first.size.width - 3, first.origin.y + first.size.height - 8.5};
  const Point pencil{second.origin.x + second.size.width - 12, second.origin.y + 6};
  QImage shot = snapshotOfView(browser.get());
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) shot.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/style-browser.png");
  // The margin of 60 keeps slight colour shifts in drawing from passing for a badge, since the
  // bare picture has green equal to red.
  EXPECT_GT(colourAt(shot, check).green(), colourAt(shot, check).red() + 60) << "green check";
  EXPECT_GT(colourAt(shot, pencil).red(), colourAt(shot, pencil).blue() + 60) << "orange pencil";
  // The same offset from the corner as the check on the first picture, taken on the second. Exact
  // equality is right here, as the grey beneath has equal channels.
  const Point noCheck{second.origin.x + second.size.width - 3, second.origin.y + second.size.height - 8.5};
  EXPECT_EQ(colourAt(shot, noCheck).green(), colourAt(shot, noCheck).red()) << "the overridden style is not in use";

  // The pointer over the first picture of a browser with a menu.
  Ref<Menu> menu = Menu::create();
  // The affordance belongs to a menu, so the browser gets one before the pointer moves.
  browser->setMenu(menu.get());
  // The mouse event is sent to the native window, so a point 20 in from the picture's corner is
  // first turned from view units into pixels of that window.
  const Point over = PointApplyAffineTransform({first.origin.x + 20, first.origin.y + 20}, browser->transformToWindowPixels());
  QTest::mouseMove(window->widget()->windowHandle(), QPoint(int(over.x), int(over.y)));
  EXPECT_EQ(browser->hoveredItem(), 0u);
  EXPECT_TRUE(browser->shouldShowPopUpAffordanceForItemAtIndex(0));
  EXPECT_FALSE(browser->shouldShowPopUpAffordanceForItemAtIndex(1));
  // A square of 17 flush with the picture's bottom right corner. The point of the check, 3 from
  // the right and 8.5 from the bottom, lies within it, which is why the affordance covers the
  // check.
  const Rect square = browser->rectForPopUpInRect(browser->rectForItemAtIndex(0), 0);
  EXPECT_EQ(square.size, (Size{17, 17}));
  EXPECT_DOUBLE_EQ(square.origin.x + 17, first.origin.x + first.size.width);
  EXPECT_DOUBLE_EQ(square.origin.y + 17, first.origin.y + first.size.height);
  shot = snapshotOfView(browser.get());
  // The same point showed green above red by more than 60 before. Now the two must be within 30 of
  // each other.
  EXPECT_LT(std::abs(colourAt(shot, check).green() - colourAt(shot, check).red()), 30) << "the affordance, not the check";
  // A point just below the middle of the square. The value is the largest of the three channels
  // out of 255, so below 60 means near black.
  const QColor arrow = colourAt(shot, {square.origin.x + 8.5, square.origin.y + 9.5});
  EXPECT_LT(arrow.value(), 60) << "the pop-up arrow";
  window->close();
}

TEST(ZCKStylesScrollViewTest, TheWheelLeavesTheStripAndScrollToXMovesItInHalfASecond) {
  Ref<ZCKStylesScrollView> strip = ZCKStylesScrollView::create({{0, 0}, {100, 80}});
  // Six times as wide as the strip and just as high: it can scroll sideways from 0 to 500, which
  // leaves the 300 asked for below within reach.
  Ref<View> wide = View::create({{0, 0}, {600, 80}});
  strip->setDocumentView(wide.get());
  // A vertical turn of the wheel over the middle of the strip. The strip is in no window, so the
  // event names none and is handed over directly.
  Ref<Event> wheel = Event::scrollEvent({50, 40}, 0, -120, 0, nullptr);
  strip->scrollWheel(*wheel);
  EXPECT_EQ(strip->contentView()->bounds().origin.x, 0);
  const auto start = std::chrono::steady_clock::now();
  strip->scrollToXPosition(300);
  // Read before the run loop has turned, so a jump straight to the end would show here.
  EXPECT_LT(strip->contentView()->bounds().origin.x, 300) << "under way, not there at once";
  // The animation moves on while the run loop runs. The limit ends the wait if the strip does not
  // arrive at exactly 300.
  ASSERT_TRUE(RunLoop::runUntil([&] { return strip->contentView()->bounds().origin.x == 300; }, 3000));
  // Checks a lower bound slightly under half a second, to leave room for the timer's grain. There
  // is no upper bound, so a slow machine does not fail the test. The steady clock does not follow
  // changes of the system time.
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.45);
}

TEST(FormatBarValueTransformers, StrokeWidthsShowInTruncatedHundredthsAndFontSizesStoreFloats) {
  ZCKStrokeWidthValueTransformer widths;
  // The product with 100 is cut towards zero and not rounded: 2.999 gives 299.9 and shows 299,
  // 0.015 gives 1.5 and shows 1. A negative width keeps its sign.
  const std::pair<double, int> shown[] = {{1.5, 150}, {0.25, 25}, {2.999, 299}, {0.015, 1}, {-0.5, -50}};
  for (auto [model, view] : shown) EXPECT_EQ(widths.transformedValue(Value(model)).toInt(), view) << model;
  // The way back divides by 100, so 7 becomes 0.07. Digits cut off on the way out do not return.
  EXPECT_FLOAT_EQ(widths.reverseTransformedValue(Value(150)).toFloat(), 1.5f);
  EXPECT_FLOAT_EQ(widths.reverseTransformedValue(Value(7)).toFloat(), 0.07f);
  // No value stays no value and does not turn into a width of 0. The font size below differs:
  // there, no value is stored as 0.
  EXPECT_TRUE(widths.transformedValue(Value()).isNone());
  ZCKFontSizeValueTransformer sizes;
  EXPECT_FLOAT_EQ(sizes.reverseTransformedValue(Value(QStringLiteral("12.5"))).toFloat(), 12.5f);
  EXPECT_FLOAT_EQ(sizes.reverseTransformedValue(Value()).toFloat(), 0.0f);

  // The B, I, U, S names: a three-segment control reads and ignores the fourth.
  EXPECT_EQ(ZCKBIUSControl::indexFromPropertyName(QStringLiteral("segmentSelected_3")), 3);
  // A name without a number after the underscore is told apart from one with a suffix that is not
  // a number: the first gives -1, the second reads as 0 and so means the first segment.
  EXPECT_EQ(ZCKBIUSControl::indexFromPropertyName(QStringLiteral("segmentSelected")), -1);
  EXPECT_EQ(ZCKBIUSControl::indexFromPropertyName(QStringLiteral("segmentSelected_x")), 0);
  Ref<ZCKBIUSControl> three = ZCKBIUSControl::create({{0, 0}, {90, 22}}, 3);
  // Index 3 is one past the last of three segments. The write is dropped quietly and the read
  // gives false.
  three->setValueForKey(Value(true), QStringLiteral("segmentSelected_3"));
  EXPECT_FALSE(three->valueForKey(QStringLiteral("segmentSelected_3")).toBool());
  // The same write to a segment that exists takes effect, so the false above comes from the
  // missing segment and not from the way of writing.
  three->setValueForKey(Value(true), QStringLiteral("segmentSelected_1"));
  EXPECT_TRUE(three->valueForKey(QStringLiteral("segmentSelected_1")).toBool());
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// A delegate that takes new names not in its list and records what it was handed.
class PasteTarget : public Object, public ZCKPasteStyleControllerDelegate {
 public:
  Ref<Window> window = Window::create({{100, 100}, {500, 300}}, WindowStyleTitled);
  // The names this delegate refuses. It stands in for a stylesheet that already has a "Shout".
  QStringList taken{QStringLiteral("Shout")};
  // Held by a Ref, so the style can still be examined after the controller has finished with it.
  Ref<StyleDef> added;
  QString addedType;
  // Counts the calls, while the other fields keep what the latest call brought. A paste that hands
  // over nothing shows as an unchanged count.
  int handed = 0;
  bool replace = false;
  Window* windowForPasteStyleController(ZCKPasteStyleController&) override { return window.get(); }
  bool pasteStyleControllerShouldAcceptStyleWithNameAndType(ZCKPasteStyleController&, const QString& name,
                                                            const QString&) override {
    // Goes by the name alone; the style's type plays no part here.
    return !taken.contains(name);
  }
  void pasteStyleControllerAddStyle(ZCKPasteStyleController&, StyleDef* style, const QString& type, bool applyToSelection) override {
    added = Ref<StyleDef>(style);
    addedType = type;
    replace = applyToSelection;
    ++handed;
  }
};

// Looks through the direct subviews of the sheet's content view and not deeper. It returns nullptr
// if no button has that title, and the callers use the result unchecked, so a renamed button stops
// the test there.
Button* buttonTitled(Window& sheet, const QString& title) {
  for (const Ref<View>& view : sheet.contentView()->subviews())
    if (auto* button = dynamic_cast<Button*>(view.get()); button && button->title() == title) return button;
  return nullptr;
}

TEST_F(StylePickerWindowTest, ThePasteStyleSheetAsksForAFreeNameAndHandsTheNamedStyleToItsDelegate) {
  Balloon* a = addBalloon({200, 200});
  addBalloonStyle(QStringLiteral("Shout"));
  dvc->selectElement(a, false);
  // Copying the selected balloon's style provides what the controller pastes below. It is also
  // where the type "Balloon" handed to the delegate comes from.
  dvc->copyStyle();
  auto target = make<PasteTarget>();
  target->window->makeKeyAndOrderFront();
  auto controller = make<ZCKPasteStyleController>();
  controller->setDelegate(target.get());
  QStringList alerts;
  // Takes the place of real alerts, which would wait for an answer. Just the titles are kept.
  controller->setAlertPresenter([&](const QString& title, const QString&) { alerts << title; });
  controller->pasteStyleWithName(QStringLiteral("Shout"));
  // The same window serves each later paste: this pointer is used again below after the sheet has
  // ended and been opened anew.
  Window* sheet = controller->pasteStyleSheet();
  ASSERT_TRUE(sheet && sheet->isVisible());
  EXPECT_EQ(controller->pasteStyleNameField()->stringValue(), QStringLiteral("Shout"));

  struct Case {
    const char* name;
    const char* alert;  // none: the sheet ends
  };
  // The order matters. The two refused names leave the sheet open with nothing handed over, and
  // "Whisper" comes last because accepting it ends the sheet.
  const Case cases[] = {{"", "You must specify a new style name."},
                        {"Shout", "You must specify a unique new style name."},
                        {"Whisper", nullptr}};
  // Inside the loop, c is the case and hides the fixture's window controller of the same name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so the comparison below demands exactly one alert and none left over
    // from the case before.
    alerts.clear();
    controller->pasteStyleNameField()->setStringValue(QString::fromLatin1(c.name));
    buttonTitled(*sheet, QStringLiteral("Paste as New"))->performClick();
    RunLoop::runFor(0);
    if (c.alert) {
      EXPECT_EQ(alerts, QStringList{QString::fromLatin1(c.alert)});
      EXPECT_EQ(target->handed, 0);
    }
  }
  ASSERT_EQ(target->handed, 1);
  ASSERT_TRUE(target->added);
  EXPECT_EQ(target->added->name(), QStringLiteral("Whisper"));
  EXPECT_EQ(target->addedType, QStringLiteral("Balloon"));
  // "Paste as New" does not ask for the style to be applied to the selection. "Replace" does, and
  // that is the flag checked after it.
  EXPECT_FALSE(target->replace);

  // Replace ends the sheet even without a name; Cancel hands nothing.
  controller->pasteStyleWithName(QString());
  buttonTitled(*sheet, QStringLiteral("Replace"))->performClick();
  RunLoop::runFor(0);
  EXPECT_EQ(target->handed, 2);
  EXPECT_TRUE(target->replace);
  controller->pasteStyleWithName(QStringLiteral("Later"));
  buttonTitled(*sheet, QStringLiteral("Cancel"))->performClick();
  RunLoop::runFor(0);
  EXPECT_EQ(target->handed, 2);
  target->window->close();
}

}  // namespace
}  // namespace vg
