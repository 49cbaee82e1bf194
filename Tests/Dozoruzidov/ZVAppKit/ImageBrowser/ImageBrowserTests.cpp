// The image browser: its grid follows the width, hit tests and drop places follow the
// grid, clicks and keys select and send the action or the double action, the item menu
// opens from the pop-up arrow or a Control-click, drops are proposed with a marker, the
// selected item is dragged through the delegate, and only visible cells are drawn and
// asked for images. The image selector follows the pointer and a drag across items.
#include <QApplication>
#include <QDragEnterEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/ImageBrowser/ZVHQImageCell.h"
#include "Dozoruzidov/ZVAppKit/ImageBrowser/ZVImageSelector.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Pasteboard/PasteboardTypes.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Windows/CursorRectTable.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// The target of a browser: counts its actions.
class BrowserTarget : public Object {
  // The strings registered here must equal those given to setAction and setDoubleAction ("pick:"
  // and "open:"), because the browser knows its actions by name only.
  VG_OBJECT(BrowserTarget, Object)
 public:
  int picks = 0, opens = 0;
  void pick(Object*) { ++picks; }
  void open(Object*) { ++opens; }
  static void describe(ClassBuilder<BrowserTarget>& b) {
    b.action("pick:", &BrowserTarget::pick);
    b.action("open:", &BrowserTarget::open);
  }
};
VG_DEFINE_CLASS(BrowserTarget)

namespace {

// Makes a plain picture whose size in view units equals its size in pixels, so an image drawn at
// its own size covers w by h units.
Ref<RasterImage> picture(QColor colour, int w, int h) {
  QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(colour);
  return RasterImage::createWithBitmap(BitmapImage::create(pixels).get(), makeSize(w, h));
}

// Items named "Item <n>" with a small image each; records what it was asked.
class Pictures : public Object, public ZVImageBrowserDataSource, public ZVImageBrowserDelegate {
 public:
  size_t count = 7;
  Size imageSize{30, 20};
  // An ordered set: its first and last elements are the lowest and highest index asked for, which
  // is how the drawing test bounds the range of cells drawn.
  std::set<size_t> imagesAsked;
  std::vector<size_t> selected;
  std::set<size_t> noMenu;
  bool draggable = false;
  std::vector<std::vector<size_t>> written;
  // Pairs of (row, column), recorded in the order of the calls.
  std::vector<std::pair<size_t, size_t>> proposed, accepted;
  int selectionEnds = 0;

  size_t numberOfItemsInImageBrowser(ZVImageBrowser&) override { return count; }
  Ref<RasterImage> imageBrowserImageForItemAtIndex(ZVImageBrowser&, size_t i) override {
    imagesAsked.insert(i);
    // Odd items are blue and even ones green, so item 4 must show green when its pixels are
    // probed.
    return picture(i % 2 ? Qt::blue : Qt::green, int(imageSize.width), int(imageSize.height));
  }
  QString imageBrowserLabelForItemAtIndex(ZVImageBrowser&, size_t i) override { return QStringLiteral("Item %1").arg(i); }
  // Logs the notifications and not the state: clearing the selection or choosing the selected item
  // again is expected to add nothing.
  void imageBrowserDidSelectItemAtIndex(ZVImageBrowser&, size_t i) override { selected.push_back(i); }
  bool imageBrowserShowMenuForItemAtIndex(ZVImageBrowser&, size_t i) override { return !noMenu.count(i); }
  bool imageBrowserItemAtIndexIsDraggable(ZVImageBrowser&, size_t) override { return draggable; }
  bool imageBrowserWriteItemsToPasteboard(ZVImageBrowser&, const std::vector<size_t>& items, Pasteboard& pb) override {
    written.push_back(items);
    // Puts the label of the first dragged item on the pasteboard, so a drag of item 4 leaves "Item
    // 4" there.
    pb.setString(QStringLiteral("Item %1").arg(items.front()));
    return true;
  }
  unsigned imageBrowserValidateDrop(ZVImageBrowser&, DraggingInfo&, size_t row, size_t column, unsigned op) override {
    // The browser is expected to pass 0 as the operation and leave the choice to the value
    // returned here.
    EXPECT_EQ(op, 0u);
    proposed.emplace_back(row, column);
    return column == 9 ? DragOperationNone : DragOperationCopy;
  }
  bool imageBrowserAcceptDrop(ZVImageBrowser&, DraggingInfo&, size_t row, size_t column, unsigned) override {
    accepted.emplace_back(row, column);
    return true;
  }
  void didEndSelectionForImageBrowser(ZVImageBrowser&) override { ++selectionEnds; }
};

// Turns a point of the view into a pixel of the window's widget, cutting off fractions. It serves
// both to aim the mouse and to read pixels from a grabbed picture, so both use the same mapping.
QPoint browserPixel(const View& view, Point p) {
  const Point px = PointApplyAffineTransform(p, view.transformToWindowPixels());
  return QPoint(int(px.x), int(px.y));
}

// A shown window filled by one browser, with the same object as data source and delegate. The
// browser class is a parameter so that ZVImageSelector runs on the same grid. With 7 items, rows 0
// and 1 are full and row 2 holds item 6 alone, which leaves an empty area at its right for clicks
// that hit nothing.
template <class B = ZVImageBrowser>
struct BrowserFixture {
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 300), WindowStyleTitled);
  Ref<B> browser = B::create(makeRect(0, 0, 300, 300));
  Ref<Pictures> pictures = make<Pictures>();
  Ref<BrowserTarget> target = make<BrowserTarget>();

  // Three autosized columns of 100 x 100 cells, images above their labels.
  BrowserFixture() {
    browser->setNumberOfColumns(3);
    browser->setCellAspectRatio(1);
    browser->setImagePosition(ZVImageAbove);
    browser->setDataSource(pictures.get());
    browser->setDelegate(pictures.get());
    browser->setTarget(target.get());
    browser->setAction(QStringLiteral("pick:"));
    window->contentView()->addSubview(browser.get());
    // Comes after the data source and the grid settings, so the layout is computed from all of
    // them before the window is shown.
    browser->reloadData();
    window->makeKeyAndOrderFront();
  }
  ~BrowserFixture() { window->close(); }
  // Qt creates the native window handle late and may return null before that, so the tests wait
  // for the window to be exposed before they use it.
  QWindow* handle() const { return window->widget()->windowHandle(); }
  QPoint centreOf(size_t item) const {
    // Read from the browser on each call, so the point follows the current layout. For item 4 it
    // is (150, 150) in the browser.
    const Rect r = browser->rectForItemAtIndex(item);
    return browserPixel(*browser, makePoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
  }
  void key(Qt::Key k) { QTest::keyClick(window->widget(), k); }
};

TEST(ZVImageBrowser, TheGridFollowsTheWidthAndTheItemCount) {
  // Fixed cells derive the column count from the width and ignore the one that was set: 250 / 100
  // gives 2 columns of 125, each row is 80 + 4 = 84 high, and 7 items need 4 rows. A cell wider
  // than the view still gets one column. Autosized cells keep the set count and divide the width,
  // 250 / 3, with the height following from the aspect ratio of 1. Without items only the total
  // height falls to 0.
  struct Case {
    const char* name;
    bool autosize;
    Size cell;
    int columns;
    size_t count;
    int wantColumns;
    float wantColumnWidth, wantRowHeight;
    double wantHeight;
  } cases[] = {
      {"fixed cells, two fit", false, {100, 80}, 1, 7, 2, 125, 84, 4 * 84},
      {"a cell wider than the view", false, {300, 50}, 1, 3, 1, 250, 54, 3 * 54},
      {"three autosized columns", true, {}, 3, 7, 3, 250.0f / 3, 250.0f / 3, 3 * double(250.0f / 3)},
      {"no items", true, {}, 3, 0, 3, 250.0f / 3, 250.0f / 3, 0},
  };
  for (const Case& c : cases) {
    // Only the width of 250 matters here; the height of 10 is a placeholder that the layout
    // replaces with rows times row height.
    Ref<ZVImageBrowser> browser = ZVImageBrowser::create(makeRect(0, 0, 250, 10));
    auto pictures = make<Pictures>();
    pictures->count = c.count;
    browser->setDataSource(pictures.get());
    browser->setAutosizeCells(c.autosize);
    browser->setCellSize(c.cell);
    browser->setCellAspectRatio(1);
    browser->setNumberOfColumns(c.columns);
    browser->reloadData();
    EXPECT_EQ(browser->numberOfColumns(), c.wantColumns) << c.name;
    EXPECT_FLOAT_EQ(browser->columnWidth(), c.wantColumnWidth) << c.name;
    EXPECT_FLOAT_EQ(browser->rowHeight(), c.wantRowHeight) << c.name;
    // The row height is a float and the frame a double, so the product over several rows is
    // compared with a tolerance.
    EXPECT_NEAR(browser->frame().size.height, c.wantHeight, 1e-3) << c.name;
    // Equal sizes keep the view unscaled: one unit of the grid stays one unit of the frame.
    EXPECT_EQ(browser->bounds().size, browser->frame().size) << c.name;
  }
}

// A hit test divides the point by the cell size and then checks the result against the item count.
// With 100 x 100 cells, (150, 150) is row 1, column 1, so 1 * 3 + 1 = 4. The point (150, 250)
// would give index 7, which is one past the last of 7 items and so NotFound.
TEST(ZVImageBrowser, HitTestsAndDropPlacesFollowTheGrid) {
  Ref<ZVImageBrowser> browser = ZVImageBrowser::create(makeRect(0, 0, 300, 10));
  auto pictures = make<Pictures>();
  browser->setDataSource(pictures.get());
  browser->setCellAspectRatio(1);
  browser->setNumberOfColumns(3);
  // 7 items: rows 0..2, the last row holds only item 6.
  EXPECT_EQ(browser->indexAtPoint(makePoint(150, 150)), 4u);
  EXPECT_EQ(browser->indexAtPoint(makePoint(50, 250)), 6u);
  EXPECT_EQ(browser->indexAtPoint(makePoint(150, 250)), ZVImageBrowser::NotFound);  // past the last item
  EXPECT_EQ(browser->indexAtPoint(makePoint(-1, 10)), ZVImageBrowser::NotFound);
  // The margins around a fixed cell belong to it.
  browser->setAutosizeCells(false);
  // 300 / 60 gives 5 columns of exactly 60, and rows of 64. The 4 extra units are split above and
  // below the cell, so item 1 starts at y = 2, and the point (61, 1) lies in its upper margin.
  browser->setCellSize(makeSize(60, 60));
  browser->reloadData();
  ASSERT_EQ(browser->numberOfColumns(), 5);
  EXPECT_EQ(browser->rectForItemAtIndex(1), makeRect(60, 2, 60, 60));
  EXPECT_EQ(browser->indexAtPoint(makePoint(61, 1)), 1u);

  // A drop place is rounded to the nearest gap along one axis only. A list with one column rounds
  // the row: 2.6 becomes 3 and 2.4 stays 2. A grid rounds the column in the same way and takes the
  // row that contains the point, 150 / 100 = 1.
  struct Case {
    int columns;
    Point at;
    size_t row, column;
  } cases[] = {
      {1, makePoint(10, 2.6 * 100), 3, 0},  // the lower half of row 2 of a list
      {1, makePoint(10, 2.4 * 100), 2, 0},
      {3, makePoint(1.6 * 100, 150), 1, 2},  // the right half of column 1 of a grid
      {3, makePoint(1.4 * 100, 150), 1, 1},
  };
  browser->setAutosizeCells(true);
  for (const Case& c : cases) {
    browser->setNumberOfColumns(c.columns);
    browser->reloadData();
    // The width is set to 100 per column, so the cells are 100 x 100 in both layouts and the
    // points in the table can be read as multiples of 100. The bounds are matched to the new frame
    // before the grid is computed again.
    browser->setFrameSize(makeSize(double(c.columns) * 100, browser->frame().size.height));
    browser->setBoundsSize(browser->frame().size);
    browser->recalcBounds();
    size_t row = 0, column = 0;
    browser->getRowIndex(&row, &column, c.at);
    EXPECT_EQ(row, c.row) << c.columns;
    EXPECT_EQ(column, c.column) << c.columns;
  }
}

// The counters run on through the whole test, so each expected number includes the clicks before
// it. The action goes out once per press on an item, while the delegate hears only of a changed
// selection.
TEST(ZVImageBrowser, ClicksSelectAndSendTheActionOrTheDoubleAction) {
  BrowserFixture f;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window->widget()));
  QTest::mouseClick(f.handle(), Qt::LeftButton, {}, f.centreOf(4));
  EXPECT_EQ(f.browser->selectedItem(), 4u);
  EXPECT_EQ(f.pictures->selected, (std::vector<size_t>{4}));
  EXPECT_EQ(f.target->picks, 1);
  // Below the last item of the partly filled row: deselects, the delegate hears nothing.
  QTest::mouseClick(f.handle(), Qt::LeftButton, {}, browserPixel(*f.browser, makePoint(250, 250)));
  EXPECT_EQ(f.browser->selectedItem(), ZVImageBrowser::NotFound);
  EXPECT_EQ(f.pictures->selected.size(), 1u);
  EXPECT_EQ(f.target->picks, 1);

  // A double click without a double action: the second press sends the action again.
  QTest::mouseClick(f.handle(), Qt::LeftButton, {}, f.centreOf(0));
  QTest::mouseClick(f.handle(), Qt::LeftButton, {}, f.centreOf(0));
  // One action from the click on item 4 and two from the pair on item 0; the click on the empty
  // area added none.
  EXPECT_EQ(f.target->picks, 3);
  EXPECT_EQ(f.pictures->selected, (std::vector<size_t>{4, 0}));  // selecting it again tells nobody
  // With one: it goes instead of the second action.
  f.browser->setDoubleAction(QStringLiteral("open:"));
  QTest::mouseClick(f.handle(), Qt::LeftButton, {}, f.centreOf(2));
  QTest::mouseClick(f.handle(), Qt::LeftButton, {}, f.centreOf(2));
  // The first press of the pair still sends the single action, 3 + 1 = 4, and only the second
  // press is turned into the double action.
  EXPECT_EQ(f.target->picks, 4);
  EXPECT_EQ(f.target->opens, 1);
}

TEST(ZVImageBrowser, ArrowsMoveTheSelectionAndEnterSendsTheDoubleAction) {
  BrowserFixture f;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window->widget()));
  f.browser->setDoubleAction(QStringLiteral("open:"));
  // Key events go to the first responder, so without this the browser would not see them.
  f.window->makeFirstResponder(f.browser.get());
  f.key(Qt::Key_Return);  // nothing selected: nothing
  EXPECT_EQ(f.target->opens, 0);
  // With 3 columns, up and down change the index by 3, left and right by 1. Left and right run on
  // across row ends, so 3 goes to 2 and 2 to 3. A move that would leave the range 0 to 6 keeps the
  // selection: 1 - 3 is below 0, and 5 + 3 = 8 is past the last item.
  struct Case {
    const char* name;
    size_t from;
    Qt::Key key;
    size_t to;
  } cases[] = {
      {"nothing selected", ZVImageBrowser::NotFound, Qt::Key_Down, 0},
      {"down", 1, Qt::Key_Down, 4},
      {"up in the first row", 1, Qt::Key_Up, 1},
      {"left in the first column", 3, Qt::Key_Left, 2},
      {"right in the last column", 2, Qt::Key_Right, 3},
      {"right on the last item", 6, Qt::Key_Right, 6},
      {"down past the items", 5, Qt::Key_Down, 5},
  };
  for (const Case& c : cases) {
    // Passing NotFound clears the selection, which sets up the first case.
    f.browser->selectItemAtIndex(c.from);
    f.key(c.key);
    EXPECT_EQ(f.browser->selectedItem(), c.to) << c.name;
  }
  // The last case left item 5 selected, so Return now has an item to open.
  f.key(Qt::Key_Return);
  EXPECT_EQ(f.target->opens, 1);
  // Neither selecting from code nor moving with the arrows sends the single action.
  EXPECT_EQ(f.target->picks, 0);
}

TEST(ZVImageBrowser, TheItemMenuOpensFromItsArrowOrAControlClick) {
  BrowserFixture f;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window->widget()));
  Ref<Menu> menu = Menu::create(QStringLiteral("Item"));
  menu->addItem(QStringLiteral("Delete"), QStringLiteral("delete:"));
  f.browser->setMenu(menu.get());
  // The delegate refuses a menu for item 5 alone, although the browser has one menu for all its
  // items.
  f.pictures->noMenu = {5};
  // Reports whether the menu is open and closes it again, so the next check can't pass because of
  // a menu left open earlier.
  auto menuShown = [&] {
    const bool shown = menu->qMenu() && menu->qMenu()->isVisible();
    if (shown) menu->qMenu()->hide();
    return shown;
  };
  EXPECT_TRUE(f.browser->hasMenuForItemAtIndex(1));
  EXPECT_FALSE(f.browser->hasMenuForItemAtIndex(5));

  // Hovering the image shows the arrow; hovering the arrow marks it; a press there opens the menu.
  const Rect cell = f.browser->rectForItemAtIndex(1);
  // The arrow's place depends on the item's cell, so it is asked from the browser instead of being
  // computed here.
  const Rect arrow = f.browser->rectForPopUpInRect(cell, 1);
  // The pointer goes over the image first, because that hover is what makes the arrow appear.
  QTest::mouseMove(f.handle(), browserPixel(*f.browser, makePoint(cell.origin.x + 50, cell.origin.y + 20)));
  EXPECT_EQ(f.browser->hoveredItem(), 1u);
  EXPECT_TRUE(f.browser->shouldShowPopUpAffordanceForItemAtIndex(1));
  const QPoint onArrow = browserPixel(*f.browser, makePoint(arrow.origin.x + 8, arrow.origin.y + 8));
  QTest::mouseMove(f.handle(), onArrow);
  EXPECT_EQ(f.browser->hoveredPopUpItem(), 1u);
  QTest::mouseClick(f.handle(), Qt::LeftButton, {}, onArrow);
  EXPECT_TRUE(menuShown());
  EXPECT_EQ(f.target->picks, 0);  // the press was handled: no action
  // A press on the arrow still selects its item, so the menu applies to the item under the
  // pointer.
  EXPECT_EQ(f.browser->selectedItem(), 1u);
  // Leaving the arrow (inside the image) ends both hovers.
  QTest::mouseMove(f.handle(), browserPixel(*f.browser, makePoint(cell.origin.x + 30, cell.origin.y + 20)));
  EXPECT_EQ(f.browser->hoveredPopUpItem(), ZVImageBrowser::NotFound);
  EXPECT_EQ(f.browser->hoveredItem(), ZVImageBrowser::NotFound);

  // Qt reports the Control key of a Mac as MetaModifier, so that is the modifier to send here.
  QTest::mouseClick(f.handle(), Qt::LeftButton, Qt::MetaModifier, f.centreOf(3));  // Control-click
  EXPECT_TRUE(menuShown());
  EXPECT_EQ(f.browser->selectedItem(), 3u);
  // The item is selected even though no menu opens for it.
  QTest::mouseClick(f.handle(), Qt::RightButton, {}, f.centreOf(5));  // an item without a menu
  EXPECT_FALSE(menuShown());
  EXPECT_EQ(f.browser->selectedItem(), 5u);
  EXPECT_EQ(f.browser->menuForEvent(*Event::mouseEvent(EventType::LeftMouseDown, {}, ModifierControl, nullptr)),
            nullptr);
}

TEST(ZVImageBrowser, DropsAreProposedBetweenItemsWithAMarker) {
  BrowserFixture f;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window->widget()));
  // A view gets drags only for the types it is registered for; the plain text in the mime data
  // below arrives as the string type.
  registerForDraggedTypes(f.browser.get(), {PasteboardTypeString});
  QMimeData data;
  data.setText(QStringLiteral("new"));
  // Over the right half of item 4 (row 1, column 1): before column 2.
  const QPoint over = browserPixel(*f.browser, makePoint(170, 150));
  QDragEnterEvent enter(over, Qt::CopyAction, &data, Qt::LeftButton, {});
  // Sent to the window's widget and not to the browser, so the window's own search for the view
  // under the drag is exercised too.
  QApplication::sendEvent(f.window->widget(), &enter);
  ASSERT_FALSE(f.pictures->proposed.empty());
  EXPECT_EQ(f.pictures->proposed.back(), (std::pair<size_t, size_t>{1, 2}));
  EXPECT_EQ(f.browser->insertionRowIndex(), 1u);
  EXPECT_EQ(f.browser->insertionColumnIndex(), 2u);
  // The marker: a blue line down the left edge of the cell at (1, 2).
  const QImage shot = f.window->widget()->grab().toImage();
  shot.save(QString::fromStdString(testing::TempDir()) + QStringLiteral("image-browser-drop.png"));
  // Column 2 starts at x = 200. The colour is compared with loose limits, since the line may be
  // blended with what lies beside it.
  const QColor marker = shot.pixelColor(browserPixel(*f.browser, makePoint(200, 150)));
  EXPECT_LT(marker.red(), 100);
  EXPECT_GT(marker.blue(), 150);
  QDropEvent drop(over, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(f.window->widget(), &drop);
  EXPECT_EQ(f.pictures->accepted, (std::vector<std::pair<size_t, size_t>>{{1, 2}}));
  // Accepting the drop clears the insertion place, and with it the reason to draw a marker.
  EXPECT_EQ(f.browser->insertionRowIndex(), ZVImageBrowser::NotFound);
}

TEST(ZVImageBrowser, TheSelectedItemIsDraggedThroughTheDelegate) {
  BrowserFixture f;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window->widget()));
  // Presses on the item's centre, moves 10 pixels both ways and lets go there. The end point is
  // still inside the 100 x 100 cell, so the distance moved starts the drag, not leaving the item.
  auto drag = [&](size_t item) {
    QTest::mousePress(f.handle(), Qt::LeftButton, {}, f.centreOf(item));
    QTest::mouseMove(f.handle(), f.centreOf(item) + QPoint(10, 10));
    QTest::mouseRelease(f.handle(), Qt::LeftButton, {}, f.centreOf(item) + QPoint(10, 10));
  };
  drag(2);  // not draggable
  EXPECT_TRUE(f.pictures->written.empty());
  f.pictures->draggable = true;
  drag(4);
  ASSERT_EQ(f.pictures->written.size(), 1u);
  // Item 4 was not selected beforehand: the press selects it, and the drag then takes the selected
  // item.
  EXPECT_EQ(f.pictures->written[0], (std::vector<size_t>{4}));
  EXPECT_EQ(Pasteboard::dragPasteboard()->stringForType(), QStringLiteral("Item 4"));
  // Draggable items show the open hand.
  f.window->resetCursorRects();
  const Rect cell = f.browser->rectForItemAtIndex(1);
  // The table is searched in window coordinates, hence the conversion to a null view.
  EXPECT_EQ(f.window->cursorRects().cursorAt(
                f.browser->convertPointToView(makePoint(cell.origin.x + 10, cell.origin.y + 10), nullptr)),
            Cursor::openHandCursor().get());
}

TEST(ZVImageBrowser, ToolTipsAndLabelAttributesFollowTheirSettings) {
  BrowserFixture f;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window->widget()));
  f.browser->setShouldShowTooltips(true);
  // Rebuilds the tracking areas after tooltips are switched on, so that pointer moves over the
  // items are reported for them.
  f.browser->updateTrackingAreas();
  QTest::mouseMove(f.handle(), f.centreOf(2));
  EXPECT_EQ(f.browser->toolTip(), QStringLiteral("Item 2"));
  // The point falls in row 2, column 2, which would be index 8 of 7 items, so the tooltip of item
  // 2 has to go.
  QTest::mouseMove(f.handle(), browserPixel(*f.browser, makePoint(250, 250)));  // off the items
  EXPECT_EQ(f.browser->toolTip(), QString());

  // A new label colour shows once a font change drops the cached attributes.
  auto colourOf = [&] { return f.browser->cellLabelAttributes().get(ForegroundColorAttributeName).as<Color>(); };
  EXPECT_EQ(colourOf(), nullptr);
  Ref<Color> red = Color::calibratedRGB(1, 0, 0);
  f.browser->setLabelColor(red.get());
  EXPECT_EQ(colourOf(), nullptr);
  // Setting the same font again is enough: the call itself drops the cached attributes, whether or
  // not the font differs.
  f.browser->setLabelFont(f.browser->labelFont());
  EXPECT_EQ(colourOf(), red.get());
}

// The browser sits in a scroll view with far more rows than fit, so drawing too many cells shows
// up as high indexes in imagesAsked. The picture is then probed at single pixels, placed with the
// same rectangles the browser reports for its cells and images.
TEST(ZVImageBrowser, DrawsOnlyVisibleCellsWithTheSelectionOutlineAndSmallImagesAtTheirSize) {
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 300), WindowStyleTitled);
  Ref<ScrollView> scroll = ScrollView::create(makeRect(0, 0, 300, 300));
  window->contentView()->addSubview(scroll.get());
  Ref<ZVImageBrowser> browser = ZVImageBrowser::create(makeRect(0, 0, 300, 300));
  auto pictures = make<Pictures>();
  pictures->count = 10000;
  browser->setDataSource(pictures.get());
  browser->setNumberOfColumns(3);
  browser->setCellAspectRatio(1);
  browser->setImagePosition(ZVImageAbove);
  scroll->setDocumentView(browser.get());
  browser->reloadData();
  browser->selectItemAtIndex(4);
  window->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  window->display();
  // A scroller may take part of the 300 units, so the visible width is read instead of assumed.
  const double width = scroll->contentView()->bounds().size.width;
  // 10000 items in 3 columns need 3334 rows, the last with a single item, and a square cell is as
  // high as a third of the width.
  EXPECT_NEAR(browser->frame().size.height, std::ceil(10000 / 3.0) * width / 3, 1);
  // Only the rows in sight were asked for images.
  EXPECT_FALSE(pictures->imagesAsked.empty());
  // Rows are at most 100 high, a little less beside a scroller, so 300 units show up to 4 rows:
  // indexes 0 to 11.
  EXPECT_LE(*pictures->imagesAsked.rbegin(), 11u);

  const QImage shot = window->widget()->grab().toImage();
  shot.save(QString::fromStdString(testing::TempDir()) + QStringLiteral("image-browser-cells.png"));
  // Item 4's green 30 x 20 image is drawn at its own size in the middle of its image area.
  const Rect cell = browser->rectForItemAtIndex(4);
  // Only the size of the image passed in matters for the rectangle, so a blue one of the same 30 x
  // 20 size can stand in for the item's own.
  const Rect area = browser->rectForImage(picture(Qt::blue, 30, 20).get(), cell, 4);
  const Point mid{area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2};
  EXPECT_EQ(shot.pixelColor(browserPixel(*browser, mid)), QColor(Qt::green));
  // The image reaches 15 to each side of the middle, so 20 to the right is already background. An
  // image enlarged to fill its area would be green here.
  EXPECT_EQ(shot.pixelColor(browserPixel(*browser, makePoint(mid.x + 20, mid.y))), QColor(Qt::white));
  // The selection outline around the image area, in the selection colour.
  const QColor outline = shot.pixelColor(browserPixel(*browser, makePoint(area.origin.x - 2, mid.y)));
  EXPECT_GT(outline.red(), 200);
  EXPECT_LT(outline.blue(), 80);

  // A large image is fitted into its area.
  pictures->imageSize = makeSize(400, 200);
  const Rect fitted = browser->rectForImage(picture(Qt::blue, 400, 200).get(), cell, 0);
  EXPECT_LE(fitted.size.width, cell.size.width);
  // In a cell 100 wide, 400 x 200 is fitted to 100 x 50, and taking 4 off each side leaves 92 x
  // 42. The ratio is therefore about 2.19 and not 2; the tolerance covers a slightly narrower
  // cell.
  EXPECT_NEAR(fitted.size.width / fitted.size.height, 92.0 / 42, 0.1);  // fitted, then inset by 4

  // Scrolled to the end, the last rows are asked.
  pictures->imagesAsked.clear();
  scroll->contentView()->scrollToPoint(makePoint(0, browser->frame().size.height - 300));
  window->display();
  ASSERT_FALSE(pictures->imagesAsked.empty());
  // The last items are 9997 to 9999, and the few rows above them in view stay above 9980.
  EXPECT_GE(*pictures->imagesAsked.begin(), 9980u);
  window->close();
}

// A click in the scroller's track below its knob pages down by one row of the grid.
TEST(ZVImageBrowser, AClickInTheScrollersTrackPagesByOneRow) {
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 300), WindowStyleTitled);
  Ref<ScrollView> scroll = ScrollView::create(makeRect(0, 0, 300, 300));
  window->contentView()->addSubview(scroll.get());
  Ref<ZVImageBrowser> browser = ZVImageBrowser::create(makeRect(0, 0, 300, 300));
  auto pictures = make<Pictures>();
  // Enough items that the rows are higher than the view; otherwise there would be no track to
  // click in.
  pictures->count = 60;
  browser->setDataSource(pictures.get());
  browser->setAutosizeCells(false);
  browser->setCellSize({90, 60});
  scroll->setDocumentView(browser.get());
  browser->reloadData();
  window->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  EXPECT_FLOAT_EQ(browser->rowHeight(), 64);
  auto* track = dynamic_cast<QScrollBar*>(static_cast<Control*>(scroll->verticalScroller())->controlWidget());
  ASSERT_TRUE(track);
  const double before = scroll->documentVisibleRect().origin.y;
  // The view is still at the top, so a point 20 pixels above the end of the track lies below the
  // knob.
  QTest::mouseClick(track, Qt::LeftButton, {}, QPoint(track->width() / 2, track->height() - 20));
  // Gives pending events a turn before the scrolled position is read.
  RunLoop::runFor(0);
  EXPECT_DOUBLE_EQ(scroll->documentVisibleRect().origin.y - before, 64);
  window->close();
}

TEST(ZVImageBrowser, ImagesShowUprightUnlessFlipped) {
  // One item with an image that differs between top and bottom, so an upside-down drawing can be
  // told from an upright one.
  struct TwoTone : Object, ZVImageBrowserDataSource {
    size_t numberOfItemsInImageBrowser(ZVImageBrowser&) override { return 1; }
    Ref<RasterImage> imageBrowserImageForItemAtIndex(ZVImageBrowser&, size_t) override {
      QImage pixels(40, 40, QImage::Format_ARGB32_Premultiplied);
      pixels.fill(Qt::blue);
      // Row 0 of a QImage is the top row, so rows 0 to 19 are the upper half of the picture.
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) pixels.setPixel(x, y, qRgb(255, 0, 0));  // the top half red
      return RasterImage::createWithBitmap(BitmapImage::create(pixels).get(), makeSize(40, 40));
    }
    QString imageBrowserLabelForItemAtIndex(ZVImageBrowser&, size_t) override { return {}; }
  };
  Ref<Window> window = Window::create(makeRect(100, 100, 100, 100), WindowStyleTitled);
  Ref<ZVImageBrowser> browser = ZVImageBrowser::create(makeRect(0, 0, 100, 100));
  auto source = make<TwoTone>();
  browser->setDataSource(source.get());
  browser->setCellAspectRatio(1);
  // Without a label the 40 x 40 image is centred in the 100 x 100 cell and covers 30 to 70 both
  // ways. The probes at y = 35 and y = 65 thus lie 5 units inside its upper and lower edges.
  browser->setImagePosition(ZVImageOnly);
  window->contentView()->addSubview(browser.get());
  browser->reloadData();
  window->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  for (bool flipped : {false, true}) {
    browser->setShouldFlipImages(flipped);
    // Grabbing paints the widget anew, so each pass shows the flip setting made just before it.
    const QImage shot = window->widget()->grab().toImage();
    const QColor top = shot.pixelColor(browserPixel(*browser, makePoint(50, 35)));
    const QColor bottom = shot.pixelColor(browserPixel(*browser, makePoint(50, 65)));
    EXPECT_EQ(top, flipped ? QColor(Qt::blue) : QColor(Qt::red)) << flipped;
    EXPECT_EQ(bottom, flipped ? QColor(Qt::red) : QColor(Qt::blue)) << flipped;
  }
  window->close();
}

// Checks the rectangles directly, without a window or a data source. A null image yields the whole
// area an image may use: the cell less 4 on each side, 100 - 8 = 92. For ZVImageBelow the label's
// rectangle is empty, so no room is kept for one.
TEST(ZVImageBrowser, AnUnsupportedImagePositionDrawsWithoutALabel) {
  Ref<ZVImageBrowser> browser = ZVImageBrowser::create(makeRect(0, 0, 200, 100));
  browser->setImagePosition(ZVImageBelow);
  const Rect cell = makeRect(0, 0, 100, 100);
  EXPECT_EQ(browser->rectForImage(nullptr, cell, 0), makeRect(4, 4, 92, 92));
  EXPECT_EQ(browser->rectForLabel(QStringLiteral("x"), cell, cell, 0), Rect{});
  browser->setImagePosition(ZVImageRight);
  browser->setLabelWidth(40);
  // The label takes 40 at the left, so the image starts at 4 + 40 = 44 and is 100 - 44 - 4 = 52
  // wide.
  EXPECT_EQ(browser->rectForImage(nullptr, cell, 0), makeRect(44, 4, 52, 92));
}

TEST(ZVImageSelector, FollowsThePointerAndADragAcrossItems) {
  BrowserFixture<ZVImageSelector> f;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window->widget()));
  // Lets the window pass on pointer moves made without a button held, which the selection by
  // hovering depends on.
  f.window->setAcceptsMouseMovedEvents(true);
  f.window->makeFirstResponder(f.browser.get());
  QTest::mouseMove(f.handle(), f.centreOf(5));
  EXPECT_TRUE(f.browser->mouseOver());
  // Moving over the item is enough to select it; no button was pressed.
  EXPECT_EQ(f.browser->selectedItem(), 5u);
  QTest::mouseMove(f.handle(), browserPixel(*f.browser, makePoint(250, 250)));  // off the items
  EXPECT_EQ(f.browser->selectedItem(), ZVImageBrowser::NotFound);

  // A press on item 0 and a drag over 1 and 2: each is selected and clicked.
  auto at = [&](EventType type, size_t item) {
    const Rect r = f.browser->rectForItemAtIndex(item);
    return Event::mouseEvent(type, f.browser->convertPointToView(makePoint(r.origin.x + 50, r.origin.y + 50), nullptr), 0,
                             f.window.get(), 1);
  };
  EventSource& source = EventSource::shared();
  // The events are queued before the press is sent, because the press follows the drag itself by
  // taking events from this queue until the mouse-up. Item 1 appears twice to show that staying on
  // an item doesn't click it again.
  source.enqueue(at(EventType::LeftMouseDragged, 1));
  source.enqueue(at(EventType::LeftMouseDragged, 1));
  source.enqueue(at(EventType::LeftMouseDragged, 2));
  source.enqueue(at(EventType::LeftMouseUp, 2));
  f.window->sendEvent(*at(EventType::LeftMouseDown, 0));
  EXPECT_EQ(f.browser->selectedItem(), 2u);
  // One action each for items 0, 1 and 2; the second drag event on item 1 adds none.
  EXPECT_EQ(f.target->picks, 3);
  // The delegate hears of the end once for the whole drag, not once per item.
  EXPECT_EQ(f.pictures->selectionEnds, 1);
  // Labels wrap, centred, under the image.
  const Rect cell = f.browser->rectForItemAtIndex(0);
  const Rect image = f.browser->rectForImage(nullptr, cell, 0);
  // For the cell at (0, 0) of 100 x 100 this is x = 2 and a width of 96, starting right at the
  // lower edge of the image area.
  EXPECT_EQ(f.browser->rectForLabel(QStringLiteral("Item 0"), cell, image, 0),
            makeRect(cell.origin.x + 2, image.origin.y + image.size.height, cell.size.width - 4, 25));
}

// Draws the cell into a bitmap without any view, then reads back both the context's setting and
// the pixels.
TEST(ZVHQImageCell, DrawsItsImageWithHighInterpolation) {
  auto cell = make<ZVHQImageCell>();
  cell->setImage(picture(Qt::red, 4, 4).get());
  Ref<BitmapContext> gc = BitmapContext::create(20, 20);
  // Makes the bitmap the current context while the scope lives; the cell is given only a frame and
  // no view, so this is where its drawing goes.
  CurrentGraphicsContextScope scope(gc.get());
  cell->drawInteriorWithFrame(makeRect(0, 0, 20, 20), nullptr);
  // The cell leaves the quality set on the context after drawing, which is what lets it be read
  // here.
  EXPECT_EQ(gc->interpolationQuality(), InterpolationQuality::High);
  // Scaled to fit and centred: the middle is the image's.
  const QImage drawn = gc->makeImage()->image();
  EXPECT_EQ(QColor(drawn.pixel(10, 10)), QColor(Qt::red));
  // Near the corner the bitmap stays transparent, so the image doesn't cover the frame up to its
  // edges.
  EXPECT_EQ(qAlpha(drawn.pixel(1, 1)), 0);
}

}  // namespace
}  // namespace vg
