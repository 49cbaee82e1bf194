// The toolbar's Style item and the format bar in a document window: the picker shows the
// selection's styles as thumbnails and applies the clicked one, one undo step; the format
// bar's controls follow the selection through their bindings.
#include <gtest/gtest.h>

#include "Application/Window/ZKAWindowController.h"
#include "Application/ZKADocument.h"
#include "ApplicationWindow/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientComboWell.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/FormatBar/ZCKBIUSControl.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/FormatBar/ZCKFormatBarValueTransformers.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Styles/ZCKStylePickerViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Styles/ZCKAppKitStyleThumbnailCache.h"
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
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/Popover.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Sends a press and a release through the window rather than to the view, so the window picks the
// target as it does for a real click. The point is in the view's own coordinates and is converted
// to the window's, so the view must already be in a window. The closing turn of the run loop lets
// work queued by the click finish before the caller checks anything.
void click(View& view, Point inView) {
  auto at = [&](EventType type) { return Event::mouseEvent(type, view.convertPointToView(inView, nullptr), 0, view.window()); };
  view.window()->sendEvent(*at(EventType::LeftMouseDown));
  view.window()->sendEvent(*at(EventType::LeftMouseUp));
  RunLoop::runFor(0);
}

Ref<ZVGradient> solid(double r, double g, double b) { return ZVGradient::gradientWithSingleColor(Color::calibratedRGB(r, g, b)); }

// SetUp opens one new document and keeps plain pointers to its window controller, view controller,
// comic and undo manager. The add helpers change the model directly, while openPicker, clickItem
// and toggleFormatBar go through the controls a user would press, so the tests cover the path from
// control to model.
class StylePickerWindowTest : public test::DocumentWindowFixture {
 protected:
  void SetUp() override {
    // The base SetUp runs first because m_delegate, used on the next line, comes from it.
    DocumentWindowFixture::SetUp();
    c = m_delegate->newDocument();
    c->window()->makeKeyWindow();
    dvc = c->documentViewController();
    comic = c->zkaDocument()->comic();
    undo = c->zkaDocument()->undoManager();
    RunLoop::runFor(0);
  }
  Balloon* addBalloon(Point centre) {
    // The last point is 40 less than the centre in x and 90 more in y: a centre of (200, 200)
    // gives (160, 290).
    Ref<Balloon> balloon = test::simpleBalloon(0, centre, {120, 60}, {centre.x - 40, centre.y + 90});
    comic->addElementToAssembly(balloon.get(), comic->pages().front().get());
    RunLoop::runFor(0);
    // The local Ref ends here; the balloon lives on because the comic's page holds it, so the
    // returned pointer is good only while it stays in the comic.
    return balloon.get();
  }
  StyleDef* addBalloonStyle(const QString& name) {
    Ref<StyleDef> style = comic->stylesheet()->newUserDefinedStyleForType(QStringLiteral("Balloon"));
    style->setName(name);
    comic->stylesheet()->addStyleType(style.get(), QStringLiteral("Balloon"));
    RunLoop::runFor(0);
    // Looked up again by name, so callers get the style the stylesheet really holds and can
    // compare it by pointer with a balloon's styleDef().
    return comic->stylesheet()->styleWithNameType(name, QStringLiteral("Balloon"));
  }
  // Presses the toolbar's Style button; the picker of the popover it opens.
  ZCKStylePickerViewController* openPicker() {
    bool pressed = false;
    for (const Ref<ToolbarItem>& item : c->toolbar()->items())
      if (item->itemIdentifier() == ZCKStyleToolbarItemIdentifier) {
        auto* button = dynamic_cast<Button*>(item->view());
        EXPECT_TRUE(button) << (item->view() ? item->view()->objectClass().name().toStdString() : "no view");
        // A failed EXPECT does not stop the function, so the null button is caught here; pressed
        // stays false and the check after the loop fails as well.
        if (!button) break;
        button->performClick();
        RunLoop::runFor(0);
        pressed = true;
      }
    EXPECT_TRUE(pressed);
    Popover* popover = dvc->stylePickerPopover();
    // Null tells the caller that no picker came up; the tests assert on it before they use the
    // result.
    if (!popover || !popover->isShown()) return nullptr;
    auto* picker = dynamic_cast<ZCKStylePickerViewController*>(popover->contentViewController());
    // Waits until the thumbnails are drawn, so a test that looks at an item's image does not race
    // the drawing.
    if (auto* cache = dynamic_cast<ZCKAppKitStyleThumbnailCache*>(dvc->styleThumbnailCache())) cache->waitUntilThumbnailsAreDrawn();
    return picker;
  }
  // View ▸ Show/Hide Format Bar.
  static bool toggleFormatBar() {
    // The main menu must be installed before this is called, since the View item is used without a
    // check. The result is that of the menu item's action, or false when the submenu has no such
    // item.
    Menu* submenu = Menu::mainMenu()->itemWithTitle(QStringLiteral("View"))->submenu();
    for (const Ref<MenuItem>& item : submenu->items())
      if (item->actionName() == QLatin1String("toggleFormatBar:")) return item->performAction();
    return false;
  }
  void clickItem(ZCKStylePickerViewController& picker, int index) {
    CollectionView& grid = *picker.collectionView();
    // The index counts items in section 0, and the click lands in the middle of the item: a frame
    // at (10, 20) of 80 by 100 is clicked at (50, 70).
    const Rect frame = grid.frameForItemAtIndexPath({0, index});
    click(grid, {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
  }

  ZKAWindowController* c = nullptr;
  ZKADocumentViewController* dvc = nullptr;
  Comic* comic = nullptr;
  UndoManager* undo = nullptr;
};

TEST_F(StylePickerWindowTest, ThePickerShowsTheBalloonStylesAndAClickAppliesOneToEverySelectedBalloon) {
  Balloon* a = addBalloon({200, 200});
  Balloon* b = addBalloon({400, 200});
  StyleDef* shout = addBalloonStyle(QStringLiteral("Shout"));
  dvc->selectElements({a, b}, false);
  ZCKStylePickerViewController* picker = openPicker();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->currentStyleType(), QStringLiteral("Balloon"));
  EXPECT_TRUE(picker->multipleTypesLabel()->isHidden());
  // Two items: the default style and Shout.
  ASSERT_EQ(picker->collectionView()->numberOfItemsInSection(0), 2);
  // openPicker waited for the thumbnails only after the popover was up, so the items are loaded
  // again now that the images are ready.
  picker->collectionView()->reloadData();
  // Each item shows its style's thumbnail: default first, then by name.
  auto* second = dynamic_cast<ZCKStyleThumbnailCollectionViewItem*>(picker->collectionView()->itemAtIndexPath({0, 1}));
  ASSERT_TRUE(second && second->imageView()->image());
  EXPECT_EQ(second->imageView()->image(), dvc->styleThumbnailCache()->thumbnailForStyle(QStringLiteral("Shout"), QStringLiteral("Balloon"), comic->stylesheet()));

  const size_t steps = undo->undoCount();
  clickItem(*picker, 1);
  EXPECT_EQ(a->styleDef(), shout);
  EXPECT_EQ(b->styleDef(), shout);
  // Two balloons changed, yet one step was added, so the single undo below must bring both back.
  EXPECT_EQ(undo->undoCount(), steps + 1);
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Apply Style"));
  undo->undo();
  RunLoop::runFor(0);
  EXPECT_EQ(a->styleDef()->name(), StyleNameDefault);
  EXPECT_EQ(b->styleDef()->name(), StyleNameDefault);
}

TEST_F(StylePickerWindowTest, MixedKindsShowTheNoteAndNothingSelectedOffersPageStyles) {
  Balloon* a = addBalloon({200, 200});
  dvc->insertCaptionFromPastedText(QStringLiteral("Meanwhile"));
  RunLoop::runFor(0);
  // The pasted caption becomes the selection, which is how the test gets hold of it before
  // selecting it together with the balloon.
  Element* caption = dvc->selectedElements().front();
  dvc->selectElements({a, caption}, false);
  ZCKStylePickerViewController* picker = openPicker();
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->currentStyleType().isEmpty());
  EXPECT_EQ(picker->collectionView()->numberOfItemsInSection(0), 0);
  EXPECT_FALSE(picker->multipleTypesLabel()->isHidden());
  // Closed first, so that the next openPicker starts with no popover showing and finds the one its
  // own press opens.
  dvc->stylePickerPopover()->close();

  dvc->selectElements({}, false);
  Ref<StyleDef> paper = comic->stylesheet()->newUserDefinedStyleForType(QStringLiteral("Page"));
  paper->setName(QStringLiteral("Paper"));
  comic->stylesheet()->addStyleType(paper.get(), QStringLiteral("Page"));
  picker = openPicker();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->currentStyleType(), QStringLiteral("Page"));
  ASSERT_EQ(picker->collectionView()->numberOfItemsInSection(0), 2);
  // The default style comes first, so index 1 is Paper; with no element selected the click styles
  // the selected page.
  clickItem(*picker, 1);
  EXPECT_EQ(dvc->selectedPage()->styleDef(), paper.get());
}

TEST_F(StylePickerWindowTest, TheFormatBarFollowsTheSelectionAndWritesThroughItsBindings) {
  // toggleFormatBar looks its item up in the main menu, so the menu has to exist first.
  m_delegate->installMainMenu();
  Balloon* a = addBalloon({200, 200});
  Balloon* b = addBalloon({400, 200});
  a->setValueForKey(Value(solid(1, 0, 0)), StyleFillGradient);
  b->setValueForKey(Value(solid(0, 0, 1)), StyleFillGradient);
  RunLoop::runFor(0);
  ZCKFormatBarViewController* bar = dvc->formatBarViewController();
  EXPECT_FALSE(bar->isBound()) << "hidden, the bar binds nothing";
  ASSERT_TRUE(toggleFormatBar());
  EXPECT_TRUE(bar->isBound());

  // Nothing selected: the well shows the page's fill.
  dvc->selectElements({}, false);
  // The bar changes its bindings in deferred work, so the key path is read only after that work is
  // done.
  test::finishDeferredWork();
  EXPECT_EQ(bar->gradientWell()->infoForBinding(QStringLiteral("gradient"))->get(ObservedKeyPathKey).string(),
            QStringLiteral("pagesController.selection.fill_gradient"));

  // Two balloons of different fills: the well shows the several-values state; a colour
  // chosen in it fills both, one undo step.
  dvc->selectElements({a, b}, false);
  test::finishDeferredWork();
  // The same well is now bound through elementsController instead of pagesController: the
  // selection decides which controller it reads from and writes to.
  EXPECT_EQ(bar->gradientWell()->infoForBinding(QStringLiteral("gradient"))->get(ObservedKeyPathKey).string(),
            QStringLiteral("elementsController.selection.fill_gradient"));
  // Red and blue have no common value, so the well holds no gradient and only reports that there
  // are several.
  EXPECT_FALSE(bar->gradientWell()->gradient());
  EXPECT_TRUE(bar->gradientWell()->showsMultipleValues());
  const size_t steps = undo->undoCount();
  bar->gradientWell()->userPickedColor(Color::calibratedRGB(0, 0.8, 0).get());
  RunLoop::runFor(0);
  for (Balloon* balloon : {a, b})
    EXPECT_NEAR(balloon->valueForKey(StyleFillGradient).as<ZVGradient>()->colorStops()[0]->color()->rgba().green, 0.8, 0.01);
  EXPECT_EQ(undo->undoCount(), steps + 1);
  // Both balloons now hold the same green, so the several-values state is gone.
  EXPECT_FALSE(bar->gradientWell()->showsMultipleValues());

  // Bold through the B segment of a selected caption, one undo step.
  dvc->insertCaptionFromPastedText(QStringLiteral("Meanwhile"));
  RunLoop::runFor(0);
  Element* caption = dvc->selectedElements().front();
  ZCKBIUSControl* bius = bar->biusControl();
  EXPECT_FALSE(bius->isSelectedForSegment(0));
  // Counted again after the caption was inserted, so that its own undo step is not taken for the
  // one Bold adds.
  const size_t before = undo->undoCount();
  bius->userClickedSegment(0);
  RunLoop::runFor(0);
  EXPECT_TRUE(caption->valueForKey(QStringLiteral("bold")).toBool());
  EXPECT_EQ(undo->undoCount(), before + 1);

  // A stroke width typed in hundredths of a point.
  bar->strokeWidthField()->userTyped(QStringLiteral("250"));
  // Ending the edit commits the typed text: 250 hundredths become 2.5 in the model.
  bar->strokeWidthField()->endEditing();
  RunLoop::runFor(0);
  EXPECT_FLOAT_EQ(caption->valueForKey(StyleStrokeWidth).toFloat(), 2.5f);
  // A negative width is refused and the model keeps its width.
  bar->strokeWidthField()->userTyped(QStringLiteral("-5"));
  bar->strokeWidthField()->endEditing();
  RunLoop::runFor(0);
  // Had it been taken, -5 would have stored -0.05; the width is still the 2.5 set above.
  EXPECT_FLOAT_EQ(caption->valueForKey(StyleStrokeWidth).toFloat(), 2.5f);

  ASSERT_TRUE(toggleFormatBar());
  // Hiding the bar takes its bindings away again, and the well's gradient binding with them.
  EXPECT_FALSE(bar->isBound());
  EXPECT_FALSE(bar->gradientWell()->infoForBinding(QStringLiteral("gradient")));
}

TEST(FormatBarValueTransformers, StrokeWidthsShowInTruncatedHundredthsAndFontSizesStoreFloats) {
  ZCKStrokeWidthValueTransformer widths;
  // Hundredths are cut off, not rounded: 2.999 gives 299.9 and shows 299, and 0.015 gives 1.5 and
  // shows 1. A negative width still converts, -0.5 to -50, so the refusal of negative widths seen
  // in the format bar does not come from this direction of the transformer.
  const std::pair<double, int> shown[] = {{1.5, 150}, {0.25, 25}, {2.999, 299}, {0.015, 1}, {-0.5, -50}};
  for (auto [model, view] : shown) EXPECT_EQ(widths.transformedValue(Value(model)).toInt(), view) << model;
  EXPECT_FLOAT_EQ(widths.reverseTransformedValue(Value(150)).toFloat(), 1.5f);
  EXPECT_FLOAT_EQ(widths.reverseTransformedValue(Value(7)).toFloat(), 0.07f);
  // No value stays no value here, whereas the font size transformer below turns it into 0 when
  // storing.
  EXPECT_TRUE(widths.transformedValue(Value()).isNone());
  ZCKFontSizeValueTransformer sizes;
  EXPECT_FLOAT_EQ(sizes.reverseTransformedValue(Value(QStringLiteral("12.5"))).toFloat(), 12.5f);
  EXPECT_FLOAT_EQ(sizes.reverseTransformedValue(Value()).toFloat(), 0.0f);

  // The B, I, U, S names: a three-segment control reads and ignores the fourth.
  EXPECT_EQ(ZCKBIUSControl::indexFromPropertyName(QStringLiteral("segmentSelected_3")), 3);
  // A name without a suffix gives -1, but a suffix that is not a number gives 0, the same index as
  // the first segment.
  EXPECT_EQ(ZCKBIUSControl::indexFromPropertyName(QStringLiteral("segmentSelected")), -1);
  EXPECT_EQ(ZCKBIUSControl::indexFromPropertyName(QStringLiteral("segmentSelected_x")), 0);
  Ref<ZCKBIUSControl> three = ZCKBIUSControl::create({{0, 0}, {90, 22}}, 3);
  three->setValueForKey(Value(true), QStringLiteral("segmentSelected_3"));
  // With three segments the valid indexes are 0 to 2, so the write to 3 is dropped and reads back
  // false; the write to 1 below shows that a valid index does store.
  EXPECT_FALSE(three->valueForKey(QStringLiteral("segmentSelected_3")).toBool());
  three->setValueForKey(Value(true), QStringLiteral("segmentSelected_1"));
  EXPECT_TRUE(three->valueForKey(QStringLiteral("segmentSelected_1")).toBool());
}

}  // namespace
}  // namespace vg
