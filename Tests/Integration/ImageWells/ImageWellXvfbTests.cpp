// In a real X server, with the pointer moved and pressed from a second X connection:
// a press on an image well opens its collection popover as a real pop-up window, a
// click on a thumbnail there becomes the well's object (written to the bound model),
// and an image browser selects, hovers and opens its item menu under the real pointer.
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/ImageBrowser/ZVImageBrowser.h"
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVCollectionView.h"
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVImageCollectionWell.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/XTestInput.h"

namespace vg {

// The model end of the well's binding. It holds one value under the key "texture", and the test
// reads it to learn what the click chose.
class ChosenTexture : public Object {
  VG_OBJECT(ChosenTexture, Object)
 public:
  const Value& texture() const { return m_texture; }
  void setTexture(const Value& v) {
    // The two calls must enclose the assignment, so that observers of the key are notified around
    // the change. The key has to be spelled the same in both.
    willChangeValueForKey(QStringLiteral("texture"));
    m_texture = v;
    didChangeValueForKey(QStringLiteral("texture"));
  }
  static void describe(ClassBuilder<ChosenTexture>& b) {
    // The name registered here is the key path the test passes to bind(); renaming one without the
    // other breaks the binding.
    b.property("texture", &ChosenTexture::texture, &ChosenTexture::setTexture);
  }

 private:
  Value m_texture;
};
VG_DEFINE_CLASS(ChosenTexture)

namespace {

// One solid colour throughout, so reading any single pixel tells which tile it is.
Ref<RasterImage> tile(QColor colour) {
  QImage pixels(24, 24, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(colour);
  return RasterImage::createWithBitmap(BitmapImage::create(pixels).get(), makeSize(24, 24));
}

// Screen pixels of a point of a view.
QPoint onScreen(const View& view, Point p) {
  // Goes from view to window pixels to the global screen position, which the X pointer needs. The
  // casts cut off fractions, so 10.7 becomes 10.
  const Point px = PointApplyAffineTransform(p, view.transformToWindowPixels());
  return view.window()->widget()->mapToGlobal(QPoint(int(px.x), int(px.y)));
}

// Serves both tests from one colour list, as the well's delegate and as the browser's data source.
// Item i is colours[i] in both roles, and the index is not checked, so callers must stay below the
// count they were given.
class Textures : public Object, public ZVImageCollectionWellDelegate, public ZVImageBrowserDataSource {
 public:
  // The order matters: the tests expect index 2 to be blue and index 4 to be the last item.
  std::vector<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
  // With a single collection there is nothing to switch between, which is why the test expects the
  // collections pop-up to be hidden.
  size_t countOfCollectionsForImageCollectionWell(ZVImageCollectionWell&) override { return 1; }
  QString imageCollectionWellLabelForCollectionAtIndex(ZVImageCollectionWell&, size_t) override { return "Paper"; }
  Ref<RasterImage> imageCollectionWellImageForCollectionAtIndex(ZVImageCollectionWell&, size_t) override {
    return nullptr;
  }
  size_t imageCollectionWellCountOfItemsForCollectionAtIndex(ZVImageCollectionWell&, size_t) override {
    return colours.size();
  }
  QString imageCollectionWellLabelForItemAtIndex(ZVImageCollectionWell&, size_t i, size_t) override {
    return QStringLiteral("Paper %1").arg(i);
  }
  Ref<RasterImage> imageCollectionWellImageForItemAtIndex(ZVImageCollectionWell&, size_t i, size_t) override {
    return tile(colours[i]);
  }
  // Makes a new tile on each call, so the object chosen is a different one from the thumbnail's
  // image, though it looks the same.
  Value imageCollectionWellRepresentedObjectForItemAtIndex(ZVImageCollectionWell&, size_t i, size_t) override {
    return Value(tile(colours[i]));
  }
  size_t numberOfItemsInImageBrowser(ZVImageBrowser&) override { return colours.size(); }
  Ref<RasterImage> imageBrowserImageForItemAtIndex(ZVImageBrowser&, size_t i) override { return tile(colours[i]); }
  QString imageBrowserLabelForItemAtIndex(ZVImageBrowser&, size_t i) override { return QStringLiteral("Tile %1").arg(i); }
};

TEST(ImageWellUnderX, ARealClickOnAThumbnailChoosesItsTexture) {
  // The pointer events come through the X server, so under another Qt platform plugin they would
  // never reach the window.
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  test::XTestInput pointer;
  ASSERT_TRUE(pointer.ok());
  Ref<Window> window = Window::create(makeRect(200, 500, 320, 200), WindowStyleTitled);
  Ref<ZVImageCollectionWell> well = ZVImageCollectionWell::create(makeRect(20, 20, 64, 64));
  auto textures = make<Textures>();
  auto model = make<ChosenTexture>();
  well->setDelegate(textures.get());
  well->bind(ZVDroppableImageView::RepresentedObjectBinding, model.get(), QStringLiteral("texture"));
  window->contentView()->addSubview(well.get());
  window->makeKeyAndOrderFront();
  window->widget()->activateWindow();
  // Screen positions are only meaningful, and clicks only arrive, once the server has put the
  // window on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()->windowHandle()));

  // The middle of the 64 by 64 well.
  pointer.click(onScreen(*well, makePoint(32, 32)));
  // The press travels through the server and comes back as an event, so the result is polled for
  // up to five seconds. The controller and popover may still be null meanwhile, hence the order of
  // the tests.
  QTRY_VERIFY_WITH_TIMEOUT(well->shownController() && well->shownController()->popover() &&
                               well->shownController()->popover()->isShown(),
                           5000);
  ZVImageCollectionViewController* controller = well->shownController();
  Window* bubble = controller->popover()->popoverWindow();
  ASSERT_TRUE(bubble);
  QTRY_VERIFY_WITH_TIMEOUT(bubble->widget()->isVisible(), 5000);
  // Visible to Qt does not yet mean mapped and painted by the server, so the pop-up gets a little
  // longer before it is grabbed and clicked.
  QTest::qWait(100);
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
    bubble->widget()->grab().save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/image-well-popover.png"));
  EXPECT_TRUE(controller->collectionsPopUp()->isHidden());  // one collection

  ZVCollectionView* grid = controller->imagesSelector();
  // Section 0, item 2: the third colour, blue.
  const Rect third = grid->frameForItemAtIndexPath({0, 2});
  pointer.click(onScreen(*grid, makePoint(third.origin.x + third.size.width / 2, third.origin.y + third.size.height / 2)));
  QTRY_VERIFY_WITH_TIMEOUT(model->texture().as<RasterImage>() != nullptr, 5000);
  EXPECT_EQ(QColor(model->texture().as<RasterImage>()->bitmapImage()->image().pixel(5, 5)), QColor(Qt::blue));
  // The well must show the very object written to the model, not another tile of the same colour.
  EXPECT_EQ(well->image(), model->texture().as<RasterImage>());

  // A click outside closes the transient popover.
  pointer.click(window->widget()->mapToGlobal(QPoint(250, 150)));
  QTRY_VERIFY_WITH_TIMEOUT(!well->shownController() || !well->shownController()->popover() ||
                               !well->shownController()->popover()->isShown(),
                           5000);
  // Button state lives in the X server and not in this test, so a button left down could disturb
  // whatever runs next.
  pointer.releaseAll();
  // Locals are released in reverse order, the model before the well, so the binding is cut while
  // both still exist.
  well->unbindAll();
  window->close();
}

// Follows the pointer in stages: over the cell, onto the cell's arrow, then a click there. Each
// stage is waited for before the next, since hover changes arrive as events from the server.
TEST(ImageBrowserUnderX, TheRealPointerHoversSelectsAndOpensTheItemMenu) {
  test::XTestInput pointer;
  ASSERT_TRUE(pointer.ok());
  Ref<Window> window = Window::create(makeRect(200, 500, 330, 240), WindowStyleTitled);
  Ref<ZVImageBrowser> browser = ZVImageBrowser::create(makeRect(0, 0, 330, 240));
  auto textures = make<Textures>();
  browser->setDataSource(textures.get());
  browser->setNumberOfColumns(3);
  browser->setCellAspectRatio(1);
  browser->setImagePosition(ZVImageAbove);
  Ref<Menu> menu = Menu::create(QStringLiteral("Tile"));
  menu->addItem(QStringLiteral("Remove"), QStringLiteral("remove:"));
  browser->setMenu(menu.get());
  window->contentView()->addSubview(browser.get());
  // Loads the items once the data source, columns and cell shape are set, so the rectangles asked
  // for below belong to the final layout.
  browser->reloadData();
  window->makeKeyAndOrderFront();
  window->widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()->windowHandle()));

  // The last of the five items. Three columns cannot hold it in the first row, so the row has to
  // be worked out correctly too.
  const Rect cell = browser->rectForItemAtIndex(4);
  pointer.move(onScreen(*browser, makePoint(cell.origin.x + 30, cell.origin.y + 30)));
  QTRY_COMPARE_WITH_TIMEOUT(browser->hoveredItem(), size_t(4), 5000);
  const Rect arrow = browser->rectForPopUpInRect(cell, 4);
  const QPoint onArrow = onScreen(*browser, makePoint(arrow.origin.x + 8, arrow.origin.y + 8));
  pointer.move(onArrow);
  // The arrow has a hover state of its own, separate from that of the cell.
  QTRY_COMPARE_WITH_TIMEOUT(browser->hoveredPopUpItem(), size_t(4), 5000);
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
    window->widget()->grab().save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/image-browser-hover.png"));
  pointer.click(onArrow);
  QTRY_VERIFY_WITH_TIMEOUT(menu->qMenu() && menu->qMenu()->isVisible(), 5000);
  // Nothing was clicked before the arrow, so the click that opened the menu must also have
  // selected the item.
  EXPECT_EQ(browser->selectedItem(), 4u);
  // An open menu grabs the pointer, so it is hidden before the window closes.
  menu->qMenu()->hide();
  pointer.releaseAll();
  window->close();
}

}  // namespace
}  // namespace vg
