// The asset wells of a document window: the page inspector's texture well (built-in
// textures from its pop-up, or a picture of the user's), the image inspector's filter
// well and the format bar's. Choices go through the pop-up with the mouse; the model
// and the undo steps are checked.
#include <QPixmap>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "Integration/Application/DocumentWindowFixture.h"
#include "Application/Window/ZKADocumentViewController.h"
#include "Application/ZKADocument.h"
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVCollectionView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/FormatBar/ZCKFormatBarImageFilterWell.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/Assets/ZCKAppKitBundledAssetsManager.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKFormatInspectorTabViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKImageInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKPageInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/Popover.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/ImageFixtures.h"

namespace vg {
namespace {

// Positions relative to the window, not the screen, because QTest::mouseClick on a QWindow takes
// local coordinates. Fractions are cut off.
QPoint pixelIn(const View& view, Point p) {
  const Point px = PointApplyAffineTransform(p, view.transformToWindowPixels());
  return QPoint(int(px.x), int(px.y));
}
// Looked up through the view, so a view inside a pop-up gives the pop-up's own window rather than
// the document's.
QWindow* handle(const View& view) { return view.window()->widget()->windowHandle(); }

// Gives each test a new document in an exposed window with an empty undo stack. Tests fetch an
// inspector with selectionInspector, open a well with press and choose with clickItem; wells
// pressed are remembered so that TearDown can close their pop-ups.
class AssetWellTest : public test::DocumentWindowFixture {
 protected:
  void SetUp() override {
    DocumentWindowFixture::SetUp();
    m_delegate->installMainMenu();
    c = m_delegate->newDocument();
    c->window()->makeKeyWindow();
    ASSERT_TRUE(test::finishDeferredWork());
    // A fatal failure here leaves the pointers below null, but GoogleTest then skips the test body
    // and goes on to TearDown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c->window()->widget()->windowHandle()));
    dvc = c->documentViewController();
    comic = c->zkaDocument()->comic();
    undo = c->zkaDocument()->undoManager();
    // Drops steps left from setting up the document, so that tests can expect an exact count of 1
    // after one choice.
    undo->removeAllActions();
  }
  // Pop-ups are closed first, while the window owning the wells still exists. A test that stopped
  // early may have left one open; wells without a shown pop-up are passed over.
  void TearDown() override {
    for (ZVImageCollectionWell* well : m_pressed)
      if (ZVImageCollectionViewController* shown = well->shownController(); shown && shown->popover()) shown->popover()->close();
    DocumentWindowFixture::TearDown();
  }
  // Opens the Format tab, then its "selection" tab, and answers the inspector found there. Which
  // one that is depends on the selection: with nothing selected the tests expect the page's, with
  // an image the image's. Answers null if it is not a T, so callers must check.
  template <class T> T* selectionInspector() {
    dvc->showInspectorTab(InspectorTab::Format);
    // Lets work posted by the tab change run before the selected tab is read.
    RunLoop::runFor(0);
    TabView* tabs = dvc->inspectorTabView();
    auto* format = dynamic_cast<ZCKFormatInspectorTabViewController*>(tabs->selectedTabViewItem()->viewController());
    if (!format) return nullptr;
    format->tabView()->selectTabViewItemWithIdentifier(Value(QStringLiteral("selection")));
    RunLoop::runFor(0);
    return dynamic_cast<T*>(format->inspectorWithIdentifier(QStringLiteral("selection")));
  }
  // Clicks the well; answers the pop-up it shows.
  ZVImageCollectionViewController* press(ZVImageCollectionWell& well) {
    // Recorded before the click, so TearDown closes the pop-up even if the test stops right after
    // this call.
    m_pressed.push_back(&well);
    // A well scrolled out of sight would not be under the point clicked.
    well.superview()->scrollRectToVisible(well.frame());
    RunLoop::runFor(0);
    QTest::mouseClick(handle(well), Qt::LeftButton, {}, pixelIn(well, {well.bounds().size.width / 2, well.bounds().size.height / 2}));
    ZVImageCollectionViewController* shown = well.shownController();
    // A controller alone is not enough: its popover must exist and be on screen, otherwise the
    // answer is null.
    return shown && shown->popover() && shown->popover()->isShown() ? shown : nullptr;
  }
  // Clicks the middle of an item in section 0 of the grid. The choice may close the pop-up, so
  // callers should fetch the controller from the well again instead of using the old one.
  void clickItem(ZVImageCollectionViewController& shown, int item) {
    ZVCollectionView* grid = shown.imagesSelector();
    const Rect f = grid->frameForItemAtIndexPath({0, item});
    QTest::mouseClick(handle(*grid), Qt::LeftButton, {}, pixelIn(*grid, {f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2}));
    RunLoop::runFor(0);
  }

  ZKAWindowController* c = nullptr;
  ZKADocumentViewController* dvc = nullptr;
  Comic* comic = nullptr;
  UndoManager* undo = nullptr;
  // Plain pointers, so a well passed to press must live until TearDown. A well pressed twice is
  // listed twice.
  std::vector<ZVImageCollectionWell*> m_pressed;
};

// One click sets both the texture and its enabled flag on the page, and a single undo must take
// back both. In between, the pop-up is reopened to see that it finds the chosen item again.
TEST_F(AssetWellTest, ATextureChosenInThePageInspectorsWellTexturesThePage) {
  auto* pageInspector = selectionInspector<ZCKPageInspectorViewController>();
  ASSERT_TRUE(pageInspector);
  ZCKImageAssetCollectionWell* well = pageInspector->textureWell();
  ASSERT_TRUE(well);
  EXPECT_EQ(well->comic(), comic);
  Page* page = dvc->selectedPage();
  EXPECT_TRUE(page->valueForKey(StyleTextureImageHandle).isNil());

  ZVImageCollectionViewController* shown = press(*well);
  ASSERT_TRUE(shown);
  ZCKBundledAssetsManager& assets = ZCKAppKitBundledAssetsManager::sharedBundledAssetsManager();
  // The grid must list as many items as the manager counts for collection 0 of type 0, the type
  // this test uses for textures.
  EXPECT_EQ(shown->imagesSelector()->numberOfItemsInSection(0), int(assets.countOfAssetsOfType(0, 0)));
  EXPECT_FALSE(well->showLabelsForImageCollectionViewController(*shown));
  clickItem(*shown, 1);
  shown = nullptr;
  Ref<ImageHandle> texture = page->valueForKey(StyleTextureImageHandle).asRef<ImageHandle>();
  ASSERT_TRUE(texture);
  // The ID is the collection's subpath, a slash and the file name of item 1, not the full path on
  // disk.
  EXPECT_EQ(texture->imageID(), assets.subpathForAssetsOfType(0, 0) + u'/' + QFileInfo(assets.pathForAssetOfType(0, 0, 1)).fileName());
  EXPECT_TRUE(page->valueForKey(StyleTextureEnabled).toBool());
  EXPECT_TRUE(well->image());
  EXPECT_EQ(undo->undoCount(), 1u);
  // The pop-up opens on the page's texture.
  if ((shown = well->shownController()) && shown->popover()) shown->popover()->close();
  shown = press(*well);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->selectedCollectionIndex(), 0u);
  // Section 0, item 1, the item clicked above.
  EXPECT_EQ(shown->imagesSelector()->selectionIndexPaths(), (ItemIndexPathSet{{0, 1}}));
  shown->popover()->close();
  undo->undo();
  EXPECT_TRUE(page->valueForKey(StyleTextureImageHandle).isNil());
  EXPECT_FALSE(page->valueForKey(StyleTextureEnabled).toBool());
}

// Follows a picture from outside the built-in collections: chosen through the menu, set as the
// page's texture and shown in the well, yet matching no item when the pop-up opens again.
TEST_F(AssetWellTest, APictureOfTheUsersBecomesTheTextureAndOpensThePopUpWithoutASelection) {
  auto* pageInspector = selectionInspector<ZCKPageInspectorViewController>();
  ASSERT_TRUE(pageInspector);
  ZCKImageAssetCollectionWell* well = pageInspector->textureWell();
  const QString picture = m_folder.file(QStringLiteral("Grain.png"));
  ASSERT_TRUE(test::writeBytes(picture, test::encodeQImage(test::quadrantImage(32, 32), "png")));
  // Stands in for the file dialog. The path is captured by value, so the chooser does not depend
  // on the local variable.
  well->setImageChooser([picture] { return picture; });
  ZVImageCollectionViewController* shown = press(*well);
  ASSERT_TRUE(shown);
  // "Choose..." at the end of the collections menu.
  Menu* collections = shown->collectionsPopUp()->menu();
  ASSERT_TRUE(collections);
  MenuItem* choose = collections->itemWithTitle(QStringLiteral("Choose..."));
  ASSERT_TRUE(choose);
  // Performs the item's action directly, without opening the menu; the assertion fails if no one
  // handled it.
  ASSERT_TRUE(choose->performAction());
  RunLoop::runFor(0);
  shown->popover()->close();
  Ref<ImageHandle> texture = dvc->selectedPage()->valueForKey(StyleTextureImageHandle).asRef<ImageHandle>();
  ASSERT_TRUE(texture);
  // The user's picture must not be recorded under the prefix of the built-in textures.
  EXPECT_FALSE(texture->imageID().startsWith(QStringLiteral("Textures/")));
  EXPECT_TRUE(well->image());  // the user's picture is shown
  shown = press(*well);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->imagesSelector()->selectionIndexPaths().empty());
  shown->popover()->close();

  // A plain asset well holding such a value shows nothing; a file no reader takes empties the well.
  Ref<ZCKAssetCollectionWell> plain = ZCKAssetCollectionWell::create(makeRect(0, 0, 40, 40), 0);
  plain->setRepresentedObject(Value(texture));
  EXPECT_FALSE(plain->image());
  const QString notAPicture = m_folder.file(QStringLiteral("notes.png"));
  // The name ends in .png but the bytes are plain text, so the file has to be turned down by its
  // content.
  ASSERT_TRUE(test::writeBytes(notAPicture, QByteArray("not a picture at all")));
  well->setImageChooser([notAPicture] { return notAPicture; });
  well->chooseImage(nullptr);
  // The well held the user's picture until now; a failed choice clears it and does not keep the
  // old value.
  EXPECT_TRUE(well->representedObject().isNil());
}

// Makes the same kind of choice through two wells on one image. The inspector's well is checked
// for labels, selection and the undo step, the format bar's for the order of its collections and
// the one it opens on.
TEST_F(AssetWellTest, FilterWellsChooseFiltersAndTheFormatBarsListsItsCollectionsInItsOrder) {
  Ref<Image> image = Image::createWithSizeStyle({80, 60}, nullptr);
  image->setCenter({200, 200});
  comic->addElementToAssembly(image.get(), comic->pages().front().get());
  image->setValueForKey(Value(QStringLiteral("None")), StyleImageFilterID);
  dvc->selectElement(image.get(), false);
  RunLoop::runFor(0);
  // Adding the image and setting its filter above may have registered steps, which would spoil the
  // count of 1 expected after the choice.
  undo->removeAllActions();
  ZCKBundledAssetsManager& assets = ZCKAppKitBundledAssetsManager::sharedBundledAssetsManager();
  // The order checked below treats collections 0, 1 and 2 specially and lists the rest from 3 on,
  // so at least four are needed for that rest to exist.
  ASSERT_GE(assets.countOfCollectionsOfAssetsOfType(2), 4u);

  // The image inspector's well: labelled previews; a choice is one "Filter" step.
  auto* imageInspector = selectionInspector<ZCKImageInspectorViewController>();
  ASSERT_TRUE(imageInspector);
  ZCKAssetCollectionWell* well = imageInspector->imageWell();
  ASSERT_TRUE(well->isEnabled());
  ZVImageCollectionViewController* shown = press(*well);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(well->showLabelsForImageCollectionViewController(*shown));
  EXPECT_EQ(shown->imagesSelector()->selectionIndexPaths(), (ItemIndexPathSet{{0, 0}}));  // "None"
  // Read before the click, while the controller is sure to be there to tell which collection is
  // open.
  const QString chosen = assets.representedObjectForAssetOfType(2, shown->selectedCollectionIndex(), 2, nullptr).string();
  clickItem(*shown, 2);
  EXPECT_EQ(image->valueForKey(StyleImageFilterID).string(), chosen);
  EXPECT_EQ(undo->undoCount(), 1u);
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Filter"));
  if ((shown = well->shownController()) && shown->popover()) shown->popover()->close();

  // The format bar's well: collection 1, then 0, then the rest but collection 2; "None" opens collection 1.
  image->setValueForKey(Value(QStringLiteral("None")), StyleImageFilterID);
  if (!dvc->formatBarIsVisible()) dvc->toggleFormatBar();
  // The condition is never true, so this runs the event loop for the full 300 milliseconds.
  RunLoop::runUntil([] { return false; }, 300);  // the bar re-binds its wells a moment later
  ZCKFormatBarImageFilterWell* barWell = dvc->formatBarViewController()->imageFilterWell();
  ASSERT_TRUE(barWell);
  EXPECT_EQ(barWell->representedObject().string(), QStringLiteral("None"));
  shown = press(*barWell);
  ASSERT_TRUE(shown);
  QStringList titles;
  for (const Ref<MenuItem>& item : shown->collectionsPopUp()->menu()->items()) titles << item->title();
  // The first title is copied from the menu itself and so not really checked; value(0) gives an
  // empty string if the menu has no items. With five collections the rest must be the labels of 1,
  // 0, 3 and 4.
  QStringList expected{titles.value(0), assets.labelForCollectionOfType(2, 1), assets.labelForCollectionOfType(2, 0)};
  for (size_t k = 3; k < assets.countOfCollectionsOfAssetsOfType(2); ++k) expected << assets.labelForCollectionOfType(2, k);
  EXPECT_EQ(titles, expected);
  // Counts collections as the assets manager does, as the last check shows by looking up the
  // chosen filter in collection 1.
  EXPECT_EQ(shown->selectedCollectionIndex(), 1u);
  clickItem(*shown, 1);
  EXPECT_EQ(image->valueForKey(StyleImageFilterID).string(), assets.representedObjectForAssetOfType(2, 1, 1, nullptr).string());
}

}  // namespace
}  // namespace vg
