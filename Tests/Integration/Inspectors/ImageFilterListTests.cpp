// The image inspector's filter list: the selection's filter decides the collection shown
// and the item selected; a click on a preview gives the selection that filter in one
// undo step; a selection without one filter value empties the list.
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include "Integration/Application/DocumentWindowFixture.h"
#include "Application/Window/ZKADocumentViewController.h"
#include "Application/ZKADocument.h"
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVCollectionView.h"
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVImageCollectionViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/Assets/ZCKAppKitBundledAssetsManager.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/Assets/ZCKAssetCollectionWell.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKFilterThumbnailCollectionViewItem.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKFormatInspectorTabViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKImageInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Opens a real document window and checks that the image inspector's filter list, its pop-up and
// the filter well's popover agree with the filter stored on the selected pictures. SetUp makes the
// document and keeps pointers into it; the tests put images on the first page, select them through
// dvc and read the inspector back. Changes made to the document or the selection are followed by a
// turn of the run loop before the inspector is checked, so queued updates can arrive. The preview
// test leaves that window alone and works on asset managers with a cache folder of their own.
class ImageFilterListTest : public test::DocumentWindowFixture {
 protected:
  void SetUp() override {
    DocumentWindowFixture::SetUp();
    c = m_delegate->newDocument();
    c->window()->makeKeyWindow();
    RunLoop::runFor(0);
    dvc = c->documentViewController();
    comic = c->zkaDocument()->comic();
    undo = c->zkaDocument()->undoManager();
  }
  // The image joins the first page before its filter is set, so the filter goes to an element the
  // comic already holds. Tests that count undo steps take their starting count after this call.
  Ref<Image> addImage(Point centre, const QString& filter) {
    Ref<Image> image = Image::createWithSizeStyle({80, 60}, nullptr);
    image->setCenter(centre);
    comic->addElementToAssembly(image.get(), comic->pages().front().get());
    image->setValueForKey(Value(filter), StyleImageFilterID);
    return image;
  }
  // Finds the Format tab by identifier, then the inspector it holds for the selection. The result
  // is null when that inspector is of another kind, so select an image first. Ask again after a
  // change of selection rather than keeping the pointer, since the tab can rebuild its inspectors.
  ZCKImageInspectorViewController* inspector() const {
    TabView* tabs = dvc->inspectorTabView();
    auto* format = dynamic_cast<ZCKFormatInspectorTabViewController*>(
        tabs->tabViewItemAtIndex(tabs->indexOfTabViewItemWithIdentifier(Value(QStringLiteral("Format"))))->viewController());
    return format ? dynamic_cast<ZCKImageInspectorViewController*>(format->inspectorWithIdentifier(QStringLiteral("selection")))
                  : nullptr;
  }
  // Reads through inspector() without a null check, so it is for use once an image is selected.
  std::set<ItemIndexPath> selectedItems() const { return inspector()->filterCollectionView()->selectionIndexPaths(); }

  // These four are borrowed from the open document and its window; SetUp fills them and the
  // fixture deletes none of them.
  ZKAWindowController* c = nullptr;
  ZKADocumentViewController* dvc = nullptr;
  Comic* comic = nullptr;
  UndoManager* undo = nullptr;
};

TEST_F(ImageFilterListTest, TheSelectionsFilterChoosesTheCollectionAndAClickChoosesTheFilter) {
  ZCKBundledAssetsManager& assets = ZCKAppKitBundledAssetsManager::sharedBundledAssetsManager();
  Ref<Image> plain = addImage({200, 200}, QStringLiteral("None"));
  Ref<Image> inked = addImage({400, 200}, QStringLiteral("Sketch/Pen"));
  RunLoop::runFor(0);
  size_t sketch = 0, pen = 0;
  // The position of "Sketch/Pen" is looked up, not written down, so the checks below survive a
  // reordering of the assets. It must be found: otherwise they would compare against the zeros set
  // above.
  ASSERT_TRUE(assets.hasBundledAssetOfTypeWithRepresentedObject(2, Value(QStringLiteral("Sketch/Pen")), &sketch, &pen));

  // "None" the first time: collection 1, its "None" item selected.
  dvc->selectElement(plain.get(), false);
  RunLoop::runFor(0);
  ZCKImageInspectorViewController* images = inspector();
  ASSERT_TRUE(images);
  EXPECT_EQ(images->currentFilterCollection(), 1u);
  EXPECT_TRUE(images->filterCollectionPopUpButton()->isEnabled());
  EXPECT_EQ(images->filterCollectionPopUpButton()->selectedTag(), 1);
  EXPECT_EQ(selectedItems(), (std::set<ItemIndexPath>{{0, 0}}));
  // The length is compared as well as the selection, so a list still filled from another
  // collection of a different size would be noticed.
  EXPECT_EQ(images->filterCollectionView()->numberOfItemsInSection(0),
            int(assets.countOfAssetsOfType(2, 1)));

  // A built-in filter: its collection and item.
  dvc->selectElement(inked.get(), false);
  RunLoop::runFor(0);
  images = inspector();
  EXPECT_EQ(images->currentFilterCollection(), sketch);
  EXPECT_EQ(images->filterCollectionPopUpButton()->selectedTag(), int64_t(sketch));
  EXPECT_EQ(selectedItems(), (std::set<ItemIndexPath>{{0, int(pen)}}));
  // The cast gives null both for a missing item and for one of another class. The label expected
  // is the last part of the filter's name: "Pen" from "Sketch/Pen".
  auto* shown = dynamic_cast<ZCKFilterThumbnailCollectionViewItem*>(images->filterCollectionView()->itemAtIndexPath({0, int(pen)}));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->textField()->stringValue(), "Pen");

  // A click on item 1 of the collection gives the image that filter, one undo step.
  dvc->showInspectorTab(InspectorTab::Format);
  TabView* formatTabs = dynamic_cast<ZCKFormatInspectorTabViewController*>(
      dvc->inspectorTabView()->selectedTabViewItem()->viewController())->tabView();
  // The checks so far read the list without needing it on screen. The click does need it there, so
  // both levels of tabs are opened: Format, then the selection's own.
  formatTabs->selectTabViewItemWithIdentifier(Value(QStringLiteral("selection")));
  RunLoop::runFor(0);
  // Counted after the tabs are switched and just before the click, so the difference belongs to
  // the click.
  const size_t steps = undo->undoCount();
  CollectionView* list = images->filterCollectionView();
  ASSERT_FALSE(list->isHiddenOrHasHiddenAncestor());
  list->superview()->scrollRectToVisible(list->superview()->bounds());
  // The condition is never true, so this runs for the whole 1500 instead of stopping early.
  RunLoop::runUntil([] { return false; }, 1500);  // the previews arrive from their worker
  // The picture is for a person to look at; whether it was saved is not checked.
  c->window()->widget()->grab().save(QString::fromStdString(testing::TempDir()) + QStringLiteral("image-filter-list.png"));
  const Rect frame = list->frameForItemAtIndexPath({0, 1});
  // Aims at the middle of the item: a frame at (10, 20) measuring 40 by 30 gives (30, 35). The
  // null view turns that into window coordinates, which the event is given.
  const Point at = list->convertPointToView({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2}, nullptr);
  for (EventType type : {EventType::LeftMouseDown, EventType::LeftMouseUp}) {
    Ref<Event> event = Event::mouseEvent(type, at, 0, c->window());
    c->window()->sendEvent(*event);
  }
  RunLoop::runFor(0);
  const QString expected = assets.representedObjectForAssetOfType(2, sketch, 1, comic).string();
  EXPECT_EQ(inked->valueForKey(StyleImageFilterID).string(), expected);
  EXPECT_EQ(undo->undoCount(), steps + 1);
  undo->undo();
  RunLoop::runFor(0);
  EXPECT_EQ(inked->valueForKey(StyleImageFilterID).string(), "Sketch/Pen");
  // The undo gives back the filter and nothing else: the picture stays selected.
  EXPECT_EQ(dvc->selectedElements(), std::vector<Element*>{inked.get()});
  // Nothing was selected anew after the undo, so the list has to have followed the filter's value
  // by itself.
  EXPECT_EQ(inspector()->currentFilterCollection(), sketch);

  // Two different filters, or a filter that is not built in: an empty list, the pop-up off.
  dvc->selectElements({plain.get(), inked.get()}, false);
  RunLoop::runFor(0);
  images = inspector();
  // The two images hold "None" and "Sketch/Pen", so there is no common value to look up.
  EXPECT_EQ(images->currentFilterCollection(), ZCKImageInspectorViewController::NotFound);
  EXPECT_FALSE(images->filterCollectionPopUpButton()->isEnabled());
  EXPECT_EQ(images->filterCollectionView()->numberOfItemsInSection(0), 0);
  // Here the single selection does have one value, but no asset matches it; the result must be the
  // same as for differing values.
  inked->setValueForKey(Value(QStringLiteral("Nowhere/Missing")), StyleImageFilterID);
  dvc->selectElement(inked.get(), false);
  RunLoop::runFor(0);
  EXPECT_EQ(inspector()->currentFilterCollection(), ZCKImageInspectorViewController::NotFound);
}

// Another collection chosen in the list's pop-up, or in the filter well's popover, shows
// no item of its own as the picture's filter; back in the filter's collection, its item
// is marked again. The pop-up does not offer the collection tagged 2.
TEST_F(ImageFilterListTest, OnlyThePicturesOwnFilterIsMarkedWhateverCollectionIsShown) {
  ZCKBundledAssetsManager& assets = ZCKAppKitBundledAssetsManager::sharedBundledAssetsManager();
  Ref<Image> inked = addImage({400, 200}, QStringLiteral("Sketch/Pen"));
  RunLoop::runFor(0);
  size_t sketch = 0, pen = 0;
  ASSERT_TRUE(assets.hasBundledAssetOfTypeWithRepresentedObject(2, Value(QStringLiteral("Sketch/Pen")), &sketch, &pen));
  dvc->selectElement(inked.get(), false);
  RunLoop::runFor(0);
  ZCKImageInspectorViewController* images = inspector();
  ASSERT_TRUE(images);
  PopUpButton* collections = images->filterCollectionPopUpButton();
  EXPECT_LT(collections->menu()->indexOfItemWithTag(2), 0) << "the collection tagged 2 is not offered";
  // One entry fewer than there are collections: five collections would give four entries.
  EXPECT_EQ(collections->numberOfItems(), int(assets.countOfCollectionsOfAssetsOfType(2)) - 1);
  // Another collection than the filter's (not the one left out).
  const size_t other = sketch == 1 ? 0 : 1;
  // If sketch is 1, other is 0; otherwise it is 1. It can therefore be neither the filter's
  // collection nor the one tagged 2.
  ASSERT_GE(collections->menu()->indexOfItemWithTag(int64_t(other)), 0);
  const int stepsBefore = int(undo->undoCount());
  // The entry is found by its tag because positions shift past the collection left out: listed in
  // order, collection 3 would sit at position 2.
  collections->userChoseItemAtIndex(collections->menu()->indexOfItemWithTag(int64_t(other)));
  RunLoop::runFor(0);
  EXPECT_EQ(images->currentFilterCollection(), other);
  EXPECT_TRUE(selectedItems().empty()) << "no item of another collection is the picture's filter";
  collections->userChoseItemAtIndex(collections->menu()->indexOfItemWithTag(int64_t(sketch)));
  RunLoop::runFor(0);
  EXPECT_EQ(selectedItems(), (std::set<ItemIndexPath>{{0, int(pen)}}));
  EXPECT_EQ(int(undo->undoCount()), stepsBefore) << "looking changes nothing";

  // The filter well's popover: its pull-down changes the collection shown.
  dvc->showInspectorTab(InspectorTab::Format);
  dynamic_cast<ZCKFormatInspectorTabViewController*>(dvc->inspectorTabView()->selectedTabViewItem()->viewController())
      ->tabView()->selectTabViewItemWithIdentifier(Value(QStringLiteral("selection")));
  RunLoop::runFor(0);
  ZCKAssetCollectionWell* well = images->imageWell();
  // The well must be in a window before its point can be converted and the press sent there.
  ASSERT_TRUE(well->window());
  Ref<Event> press = Event::mouseEvent(EventType::LeftMouseDown, well->convertPointToView({4, 4}, nullptr), 0, c->window());
  c->window()->sendEvent(*press);
  // Read straight after the press, with no turn of the run loop: the well has to open its popover
  // while it handles the event.
  ZVImageCollectionViewController* popover = well->shownController();
  ASSERT_TRUE(popover);
  EXPECT_EQ(popover->selectedCollectionIndex(), sketch);
  EXPECT_EQ(popover->imagesSelector()->selectionIndexPaths(), (std::set<ItemIndexPath>{{0, int(pen)}}));
  Menu* pullDown = popover->collectionsPopUp()->menu();
  ASSERT_TRUE(pullDown->itemWithTag(int64_t(other)));
  // Performs the entry's action without opening the menu. The checks that follow run at once, so
  // the popover must change its collection and selection within the action.
  pullDown->itemWithTag(int64_t(other))->performAction();
  EXPECT_EQ(popover->selectedCollectionIndex(), other);
  EXPECT_TRUE(popover->imagesSelector()->selectionIndexPaths().empty());
  pullDown->itemWithTag(int64_t(sketch))->performAction();
  EXPECT_EQ(popover->imagesSelector()->selectionIndexPaths(), (std::set<ItemIndexPath>{{0, int(pen)}}));
  // Browsing collections in the popover must leave the picture's filter as it was.
  EXPECT_EQ(inked->valueForKey(StyleImageFilterID).string(), "Sketch/Pen");
}

TEST_F(ImageFilterListTest, FilterPreviewsAreDrawnByAWorkerAndCachedOnDisk) {
  // Declared before the managers, so it is destroyed after them and the folder outlives both.
  // Starting from a fresh folder keeps previews of earlier runs out of the result.
  test::TemporaryFolder cache;
  ZCKAppKitBundledAssetsManager first(Bundle::resourcePath(), cache.path());
  bool arrived = false;
  // The flag is set by an image that is not null; a failed drawing would leave it false and the
  // wait below would run out.
  Ref<ZVImage> now = first.imageForAssetOfType(2, 0, 1, [&](Ref<ZVImage> image) { arrived = image != nullptr; });
  EXPECT_FALSE(now);  // not drawn yet
  ASSERT_TRUE(RunLoop::runUntil([&] { return arrived; }, 20000));
  const QString file = first.cacheFileForAssetOfType(2, 0, 1);
  EXPECT_TRUE(file.endsWith(QStringLiteral(".tiff")));
  EXPECT_TRUE(QFileInfo::exists(file));
  // The same request without a callback: the preview is now returned directly.
  Ref<ZVImage> drawn = first.imageForAssetOfType(2, 0, 1);
  ASSERT_TRUE(drawn);
  EXPECT_LE(drawn->size().width, 128);
  EXPECT_LE(drawn->size().height, 128);
  // A second manager (a second launch) finds the file: ready at once.
  ZCKAppKitBundledAssetsManager second(Bundle::resourcePath(), cache.path());
  bool asked = false;
  EXPECT_TRUE(second.imageForAssetOfType(2, 0, 1, [&](Ref<ZVImage>) { asked = true; }));
  // Gives a late callback its chance to run before the flag is checked. With the image returned at
  // once, the callback must not be called as well.
  RunLoop::runFor(0);
  EXPECT_FALSE(asked);
}

}  // namespace
}  // namespace vg
