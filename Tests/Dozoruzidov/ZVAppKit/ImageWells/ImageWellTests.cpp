// Image wells and their popover: a droppable image view shows its represented object and
// writes it back through its binding; a well's press opens the collection popover whose
// chosen item becomes the well's object; the collection view's menu can be refused or
// shown on every click; a draggable image view drags what its delegate writes.
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/ImageWells/ZVCollectionView.h"
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVCollectionViewItem.h"
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVDraggableImageView.h"
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVImageCollectionWell.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// What a well's binding writes to: a picture setting of a model.
class PictureSetting : public Object {
  VG_OBJECT(PictureSetting, Object)
 public:
  const Value& picture() const { return m_picture; }
  // The store is bracketed by change notifications, which let a value set directly on the model
  // reach the view bound to this key; the tests call it that way after binding.
  void setPicture(const Value& v) {
    willChangeValueForKey(QStringLiteral("picture"));
    m_picture = v;
    didChangeValueForKey(QStringLiteral("picture"));
  }
  const Value& shown() const { return m_shown; }
  // A plain store with no notification: the tests only read this value back after the view has
  // written it through its "value" binding.
  void setShown(const Value& v) { m_shown = v; }
  // The names registered here are the key paths that the bind() calls below pass as strings, so a
  // rename has to be made in both places.
  static void describe(ClassBuilder<PictureSetting>& b) {
    b.property("picture", &PictureSetting::picture, &PictureSetting::setPicture)
        .property("shown", &PictureSetting::shown, &PictureSetting::setShown);
  }

 private:
  Value m_picture, m_shown;
};
VG_DEFINE_CLASS(PictureSetting)

namespace {

// The size in points equals the size in pixels, so swatch(colour, 12, 7) is expected to report a
// size of 12 by 7 in the case table below.
Ref<RasterImage> swatch(QColor colour, int w = 20, int h = 20) {
  QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(colour);
  return RasterImage::createWithBitmap(BitmapImage::create(pixels).get(), makeSize(w, h));
}

// Converts a point of the view to a pixel of its whole window, because the simulated mouse events
// are sent to the window and not to the view. Fractions are cut off, not rounded.
QPoint pixelIn(const View& view, Point p) {
  const Point px = PointApplyAffineTransform(p, view.transformToWindowPixels());
  return QPoint(int(px.x), int(px.y));
}

// The view must already be in a window that has been shown: windowHandle() returns null until the
// widget has a native window.
QWindow* handle(const View& view) { return view.window()->widget()->windowHandle(); }

// Two collections ("Warm": 3 items, "Cool": 2 items) whose items stand for "<collection>/<item>".
class Catalogue : public Object, public ZVImageCollectionWellDelegate {
 public:
  // Tests shrink this list in place to imitate a data source that changes under an open popover.
  // The counts come from here, so names may stay longer, but it must not become shorter.
  std::vector<std::vector<QColor>> collections{{Qt::red, QColor(255, 128, 0), Qt::yellow}, {Qt::blue, Qt::cyan}};
  std::vector<QString> names{"Warm", "Cool"};
  int changes = 0;
  int menusCustomised = 0;

  size_t countOfCollectionsForImageCollectionWell(ZVImageCollectionWell&) override { return collections.size(); }
  QString imageCollectionWellLabelForCollectionAtIndex(ZVImageCollectionWell&, size_t c) override { return names[c]; }
  Ref<RasterImage> imageCollectionWellImageForCollectionAtIndex(ZVImageCollectionWell&, size_t) override {
    return nullptr;
  }
  // A collection index past the end gives 0 items here, while the label, image and object methods
  // index directly and need a valid pair.
  size_t imageCollectionWellCountOfItemsForCollectionAtIndex(ZVImageCollectionWell&, size_t c) override {
    return c < collections.size() ? collections[c].size() : 0;
  }
  QString imageCollectionWellLabelForItemAtIndex(ZVImageCollectionWell&, size_t i, size_t c) override {
    return QStringLiteral("%1 %2").arg(names[c]).arg(i);
  }
  Ref<RasterImage> imageCollectionWellImageForItemAtIndex(ZVImageCollectionWell&, size_t i, size_t c) override {
    return swatch(collections[c][i]);
  }
  // The collection comes first in the string although the item comes first in the parameters: item
  // 2 of collection 0 gives "0/2".
  Value imageCollectionWellRepresentedObjectForItemAtIndex(ZVImageCollectionWell&, size_t i, size_t c) override {
    return Value(QStringLiteral("%1/%2").arg(c).arg(i));
  }
  void imageCollectionWellCustomizeCollectionMenu(ZVImageCollectionWell&, Menu&) override { ++menusCustomised; }
  void selectionChangedForImageCollectionWell(ZVImageCollectionWell&) override { ++changes; }
};

struct WellFixture {
  Ref<Window> window = Window::create(makeRect(200, 200, 300, 200), WindowStyleTitled);
  Ref<ZVImageCollectionWell> well = ZVImageCollectionWell::create(makeRect(20, 20, 64, 64));
  Ref<Catalogue> catalogue = make<Catalogue>();
  Ref<PictureSetting> model = make<PictureSetting>();

  // The window is ordered front last, with delegate and binding already in place. Tests still have
  // to wait for it to be exposed before they send mouse events.
  WellFixture() {
    window->contentView()->addSubview(well.get());
    well->setDelegate(catalogue.get());
    well->bind(ZVDroppableImageView::RepresentedObjectBinding, model.get(), QStringLiteral("picture"));
    window->makeKeyAndOrderFront();
  }
  // Closes a popover that a test left open before closing the window it belongs to. Both checks
  // are needed, since a test may end without a controller or with one that has no popover.
  ~WellFixture() {
    if (ZVImageCollectionViewController* c = well->shownController())
      if (c->popover()) c->popover()->close();
    window->close();
  }
  // Clicks the middle of the 64 by 64 well and returns the controller only if its popover is
  // really showing, so null means that the press opened nothing.
  ZVImageCollectionViewController* press(Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(handle(*well), Qt::LeftButton, modifiers, pixelIn(*well, makePoint(32, 32)));
    ZVImageCollectionViewController* c = well->shownController();
    return c && c->popover() && c->popover()->isShown() ? c : nullptr;
  }
  // The section is 0 whatever the collection, because the grid shows one collection at a time. The
  // click goes to the grid's own window, not to the one that holds the well.
  void clickItem(ZVImageCollectionViewController& c, int item) {
    ZVCollectionView* grid = c.imagesSelector();
    const Rect f = grid->frameForItemAtIndexPath({0, item});
    QTest::mouseClick(handle(*grid), Qt::LeftButton, {},
                      pixelIn(*grid, makePoint(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2)));
  }
};

TEST(ZVImageCollectionWell, AChosenItemBecomesTheRepresentedObjectThroughTheBinding) {
  WellFixture f;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window->widget()));
  ZVImageCollectionViewController* c = f.press();
  ASSERT_NE(c, nullptr);
  // Two collections: the pull-down shows them under its untitled title item.
  PopUpButton* pullDown = c->collectionsPopUp();
  EXPECT_FALSE(pullDown->isHidden());
  // Title item plus two collections makes three, so collection n sits at menu index n + 1 and
  // "Cool", collection 1, is found at index 2.
  ASSERT_EQ(pullDown->numberOfItems(), 3);
  EXPECT_EQ(pullDown->itemAtIndex(0)->tag(), -1);
  EXPECT_EQ(pullDown->itemAtIndex(2)->title(), QStringLiteral("Cool"));
  EXPECT_EQ(pullDown->title(), QStringLiteral("Warm"));
  EXPECT_EQ(f.catalogue->menusCustomised, 1);
  // A fresh popover starts at item 0 of collection 0, selected.
  EXPECT_EQ(c->imagesSelector()->numberOfItemsInSection(0), 3);
  EXPECT_EQ(c->imagesSelector()->selectionIndexPaths(), (ItemIndexPathSet{{0, 0}}));

  f.clickItem(*c, 2);
  EXPECT_EQ(f.well->representedObject().string(), QStringLiteral("0/2"));
  EXPECT_EQ(f.model->picture().string(), QStringLiteral("0/2"));
  // One change after opening the popover and clicking once: the initial selection of item 0 was
  // not reported to the delegate.
  EXPECT_EQ(f.catalogue->changes, 1);

  // Another collection through its menu item: its items show, item 0 selected.
  c->collectionChanged(pullDown->itemAtIndex(2));
  // Menu index 2 less the title item is collection 1.
  EXPECT_EQ(c->selectedCollectionIndex(), 1u);
  EXPECT_EQ(pullDown->title(), QStringLiteral("Cool"));
  EXPECT_EQ(c->imagesSelector()->numberOfItemsInSection(0), 2);
  f.clickItem(*c, 1);
  EXPECT_EQ(f.model->picture().string(), QStringLiteral("1/1"));
  // The menu's check mark follows the collection shown.
  c->validateUserInterfaceItem(QStringLiteral("collectionChanged:"), pullDown->itemAtIndex(2));
  c->validateUserInterfaceItem(QStringLiteral("collectionChanged:"), pullDown->itemAtIndex(1));
  // Index 2 is collection 1, now shown, and index 1 is collection 0. Both states are read after
  // validation, which is the step that brings them up to date.
  EXPECT_EQ(pullDown->itemAtIndex(2)->state(), ControlStateValue::On);
  EXPECT_EQ(pullDown->itemAtIndex(1)->state(), ControlStateValue::Off);

  // A model change reaches the well: a string it cannot read as a picture shows nothing.
  f.model->setPicture(Value(QStringLiteral("0/1")));
  EXPECT_EQ(f.well->representedObject().string(), QStringLiteral("0/1"));
  EXPECT_EQ(f.well->image(), nullptr);
}

TEST(ZVImageCollectionWell, OneCollectionHidesThePullDownAndShrunkIndexesFallBack) {
  WellFixture f;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window->widget()));
  // Removed before the press, so the popover is built from a data source that already has a single
  // collection.
  f.catalogue->collections.pop_back();
  ZVImageCollectionViewController* c = f.press();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->collectionsPopUp()->isHidden());
  // With the pull-down hidden, the images take up the whole of the popover's view.
  EXPECT_EQ(c->imagesScrollView()->frame(), c->view()->bounds());

  // Indexes beyond what the data source now holds: collection 0, item 0; an item index
  // beyond the collection selects nothing.
  c->setSelectedCollectionIndex(5);
  c->setSelectedItemIndex(2);
  c->reload();
  EXPECT_EQ(c->selectedCollectionIndex(), 0u);
  // Item 2 does exist in collection 0, which still has three items. The expected 0 shows that
  // falling back from collection 5 restarts the item index as well.
  EXPECT_EQ(c->selectedItemIndex(), 0u);
  EXPECT_EQ(c->imagesSelector()->selectionIndexPaths(), (ItemIndexPathSet{{0, 0}}));
  // Now only the item index is out of range: item 2 of a collection with one item. The collection
  // itself stays valid, so this takes a different path from the reload above.
  f.catalogue->collections[0].resize(1);
  c->setSelectedItemIndex(2);
  c->reloadCollection();
  EXPECT_EQ(c->selectedItemIndex(), 0u);
  // The stored index returns to 0 but nothing is highlighted, unlike the fallback of the
  // collection, which selects item 0.
  EXPECT_TRUE(c->imagesSelector()->selectionIndexPaths().empty());
}

TEST(ZVImageCollectionWell, DisabledOrOptionPressesOpenNoPopoverAndTheFaceShowsTheArrow) {
  WellFixture f;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window->widget()));
  EXPECT_EQ(f.press(Qt::AltModifier), nullptr);  // Option: the image view's own click
  f.well->setEnabled(false);
  EXPECT_FALSE(f.well->acceptsFirstMouse(nullptr));
  EXPECT_EQ(f.press(), nullptr);
  f.well->setEnabled(true);

  // A well without a delegate opens an empty popover.
  f.well->setDelegate(nullptr);
  ZVImageCollectionViewController* c = f.press();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->imagesSelector()->numberOfItemsInSection(0), 0);
  c->popover()->close();

  // The face: the image inside the rounded frame, the black arrow at the lower right.
  f.well->setRepresentedObject(Value(swatch(Qt::red, 40, 40)));
  // The grab has its origin at the widget's upper left corner, while pixelIn() counts from the
  // window's. Subtracting the pixel of (0, 64), the well's upper left corner with y growing
  // upwards, converts between the two.
  const QImage shot = f.well->widget()->grab().toImage();
  // Written for a person to look at; the checks below use the image in memory.
  shot.save(QString::fromStdString(testing::TempDir()) + QStringLiteral("image-well-face.png"));
  const Rect arrow = f.well->rectForPopUp();
  EXPECT_EQ(QColor(shot.pixel(pixelIn(*f.well, makePoint(32, 32)) - pixelIn(*f.well, makePoint(0, 64)))),
            QColor(Qt::red));
  // Samples a point 5 to the right of and 4 above the lower left corner of the arrow's rectangle,
  // where the arrow is expected to be filled.
  const QPoint tip = pixelIn(*f.well, makePoint(arrow.origin.x + 5, arrow.origin.y + 4)) -
                     pixelIn(*f.well, makePoint(0, 64));
  EXPECT_EQ(QColor(shot.pixel(tip)), QColor(Qt::black));
}

TEST(ZVDroppableImageView, ShowsItsObjectAndDeleteClearsItThroughTheBinding) {
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("blue.png"));
  QImage pixels(8, 6, QImage::Format_ARGB32);
  pixels.fill(Qt::blue);
  ASSERT_TRUE(pixels.save(png));
  // The name ends in .png but the content is text, so a view that trusted the suffix would fail
  // this case. Closing the file flushes the text before the view reads it.
  QFile text(dir.filePath(QStringLiteral("notes.png")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();

  Ref<ZVDroppableImageView> view = ZVDroppableImageView::create(makeRect(0, 0, 50, 50));
  // The picture file is 8 by 6 pixels: 8 × 72 / 96 = 6 and 6 × 72 / 96 = 4.5 points. The device
  // row matters because /dev/zero has no end, so a view that tried to read it all would hang.
  struct Case {
    const char* name;
    Value object;
    Size shown;  // zero: no image
  } cases[] = {
      {"an image", Value(swatch(Qt::red, 12, 7)), makeSize(12, 7)},
      {"a picture file", Value(png), makeSize(6, 4.5)},  // 96 pixels an inch
      {"a file that is no picture", Value(dir.filePath(QStringLiteral("notes.png"))), {}},
      {"a missing file", Value(dir.filePath(QStringLiteral("gone.png"))), {}},
      {"a folder", Value(dir.path()), {}},
      {"a device", Value(QStringLiteral("/dev/zero")), {}},
      {"a number", Value(3), {}},
  };
  // One view serves all the rows, so a row without a picture also checks that the image of an
  // earlier row is cleared.
  for (const Case& c : cases) {
    view->setRepresentedObject(c.object);
    EXPECT_EQ(view->image() ? view->image()->size() : Size{}, c.shown) << c.name;
  }

  // The delegate's image comes first.
  struct Painter : Object, ZVDroppableImageViewDelegate {
    // Its 3 by 3 answer for a string differs from the 6 by 4.5 of the file itself, which tells the
    // two sources apart.
    Ref<RasterImage> imageViewImageForRepresentedObject(ZVDroppableImageView&, const Value& o) override {
      return o.isString() ? swatch(Qt::green, 3, 3) : nullptr;
    }
  };
  auto painter = make<Painter>();
  view->setDelegate(painter.get());
  view->setRepresentedObject(Value(png));
  EXPECT_EQ(view->image()->size(), makeSize(3, 3));

  // Bound: the model's object shows and its image goes to the "value" binding; Delete
  // from the keyboard clears both, other keys change nothing.
  Ref<Window> window = Window::create(makeRect(100, 100, 120, 120), WindowStyleTitled);
  window->contentView()->addSubview(view.get());
  auto model = make<PictureSetting>();
  // Without this the painter would go on answering for the path, and the file would not be what is
  // shown.
  view->setDelegate(nullptr);
  view->bind(ZVDroppableImageView::RepresentedObjectBinding, model.get(), QStringLiteral("picture"));
  view->bind(ValueBinding, model.get(), QStringLiteral("shown"));
  model->setPicture(Value(png));
  ASSERT_NE(view->image(), nullptr);
  // Compares pointers: the model receives the very image object the view shows.
  EXPECT_EQ(model->shown().as<RasterImage>(), view->image());
  window->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  // Key events reach the view only while it is first responder, so this comes before the first
  // keyClick.
  window->makeFirstResponder(view.get());
  QTest::keyClick(window->widget(), Qt::Key_A);
  QTest::keyClick(window->widget(), Qt::Key_Return);
  EXPECT_EQ(model->picture().string(), png);
  QTest::keyClick(window->widget(), Qt::Key_Backspace);
  EXPECT_TRUE(model->picture().isNil());
  EXPECT_EQ(view->image(), nullptr);
  EXPECT_TRUE(model->shown().isNil());
  // Puts an object back so that the second key, Delete, has something to clear after Backspace
  // emptied the model.
  model->setPicture(Value(png));
  QTest::keyClick(window->widget(), Qt::Key_Delete);
  EXPECT_TRUE(model->picture().isNil());
  // The bindings are dropped while both ends still exist; the local reference to the model,
  // declared after the view, is released first.
  view->unbindAll();
  window->close();
}

TEST(ZVCollectionView, TheMenuDelegateMayRefuseAndAlwaysPresentShowsItAfterTheClick) {
  struct Grid : Object, CollectionViewDataSource, ZVCollectionViewMenuDelegate {
    std::vector<std::optional<ItemIndexPath>> asked;
    int numberOfItemsInSection(CollectionView&, int) override { return 4; }
    Ref<CollectionViewItem> itemForIndexPath(CollectionView& view, ItemIndexPath path) override {
      return view.makeItemWithIdentifier(QStringLiteral("cell"), path);
    }
    bool collectionViewShouldPresentMenuForIndexPath(ZVCollectionView&, std::optional<ItemIndexPath> path) override {
      asked.push_back(path);
      // The test for a path comes first because the background passes an empty optional, which
      // must not be dereferenced. Item 0 gives true, item 1 false, the background false.
      return path && path->item != 1;  // item 1 and the background have no menu
    }
  };
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 120), WindowStyleTitled);
  Ref<ZVCollectionView> grid = ZVCollectionView::create(makeRect(0, 0, 300, 120));
  grid->layout().itemSize = makeSize(60, 60);
  // Registered before reloadData(), because the data source makes its cells by this identifier.
  grid->registerItemFactory(QStringLiteral("cell"), [] {
    auto item = make<CollectionViewItem>();
    item->setView(View::create(makeRect(0, 0, 60, 60)).get());
    return Ref<CollectionViewItem>(item);
  });
  auto source = make<Grid>();
  Ref<Menu> menu = Menu::create(QStringLiteral("Cells"));
  menu->addItem(QStringLiteral("Rename"), QStringLiteral("rename:"));
  grid->setMenu(menu.get());
  grid->setDataSource(source.get());
  grid->setMenuDelegate(source.get());
  window->contentView()->addSubview(grid.get());
  grid->reloadData();
  window->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  auto centre = [&](int item) {
    const Rect r = grid->frameForItemAtIndexPath({0, item});
    return pixelIn(*grid, makePoint(r.origin.x + 30, r.origin.y + 30));
  };
  // Hides the menu as well as reporting it, so that each check starts from a closed menu.
  // Otherwise the refusal for item 1 would still see the menu opened for item 0.
  auto menuShown = [&] {
    const bool shown = menu->qMenu() && menu->qMenu()->isVisible();
    if (shown) menu->qMenu()->hide();
    return shown;
  };

  QTest::mouseClick(handle(*grid), Qt::LeftButton, Qt::MetaModifier, centre(0));  // Control-click
  EXPECT_TRUE(menuShown());
  QTest::mouseClick(handle(*grid), Qt::LeftButton, Qt::MetaModifier, centre(1));
  EXPECT_FALSE(menuShown());
  // One question for each of the two Control-clicks so far, the refused one included.
  ASSERT_EQ(source->asked.size(), 2u);
  EXPECT_EQ(source->asked[1], (std::optional<ItemIndexPath>{{0, 1}}));
  QTest::mouseClick(handle(*grid), Qt::LeftButton, {}, centre(2));  // a plain click only selects
  EXPECT_FALSE(menuShown());
  EXPECT_EQ(grid->selectionIndexPaths(), (ItemIndexPathSet{{0, 2}}));

  grid->setAlwaysPresentMenu(true);
  QTest::mouseClick(handle(*grid), Qt::LeftButton, {}, centre(3));
  EXPECT_EQ(grid->selectionIndexPaths(), (ItemIndexPathSet{{0, 3}}));
  // The same plain click has both selected item 3 and opened the menu, which the delegate allows
  // for this item.
  EXPECT_TRUE(menuShown());
  window->close();
}

TEST(ZVDraggableImageView, ADragCarriesWhatTheDelegateWrites) {
  struct Writer : Object, ZVDraggableImageViewDelegate {
    bool agree = true;
    int asked = 0;
    // Counts the question even when it refuses, and leaves the pasteboard untouched in that case.
    bool imageViewWriteDataToPasteboard(ZVDraggableImageView&, Pasteboard& pasteboard) override {
      ++asked;
      if (agree) pasteboard.setString(QStringLiteral("stamp 7"));
      return agree;
    }
  };
  Ref<Window> window = Window::create(makeRect(100, 100, 120, 120), WindowStyleTitled);
  Ref<ZVDraggableImageView> view = ZVDraggableImageView::create(makeRect(10, 10, 60, 60));
  view->setImage(swatch(Qt::magenta, 40, 40).get());
  auto writer = make<Writer>();
  window->contentView()->addSubview(view.get());
  window->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  // Presses at the centre of the 60 by 60 view, moves 10 across and 6 up, then releases. The move
  // must be long enough for the view to take it as a drag rather than a click.
  auto drag = [&] {
    QTest::mousePress(handle(*view), Qt::LeftButton, {}, pixelIn(*view, makePoint(30, 30)));
    QTest::mouseMove(handle(*view), pixelIn(*view, makePoint(40, 36)));
    QTest::mouseRelease(handle(*view), Qt::LeftButton, {}, pixelIn(*view, makePoint(40, 36)));
  };
  drag();  // no delegate: nothing asked
  view->setDelegate(writer.get());
  writer->agree = false;
  drag();
  // The count is 1 after two drags, because the first ran before the delegate was set.
  EXPECT_EQ(writer->asked, 1);
  writer->agree = true;
  drag();
  EXPECT_EQ(writer->asked, 2);
  // The refused drag wrote nothing, so this string can only come from the last one.
  EXPECT_EQ(Pasteboard::dragPasteboard()->stringForType(),
            QStringLiteral("stamp 7"));
  window->close();
}

TEST(ZVCollectionViewItem, SelectionPaintsThePlateAndTheLabelContrasts) {
  Ref<ZVCollectionViewItem> item = ZVCollectionViewItem::create(true);
  item->setSelectionColor(Color::calibratedRGB(0, 0, 0.8).get());
  item->view();
  EXPECT_EQ(item->plateColor().alpha, 0);
  item->setSelected(true);
  // A small tolerance leaves room for rounding when the colour is converted.
  EXPECT_NEAR(item->plateColor().blue, 0.8, 0.01);
  item->setSelected(false);
  // Back to fully transparent: deselecting must not leave the selection colour behind.
  EXPECT_EQ(item->plateColor().alpha, 0);
}

}  // namespace
}  // namespace vg
