// Collection views with menus and drag and drop: the menu follows the item under the
// pointer, a drag writes the pressed or selected items and pictures them, and a drop
// is proposed on an item or in a gap, marked, and handed to the delegate.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Containers/CollectionView.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Pasteboard/PasteboardTypes.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// The strip's pasteboard writer, the grid's drop registration and the synthetic drag data share
// this type, so a drop is recognised only while they agree on it.
const QString NameType = QStringLiteral("ClipName");

// Each colour differs clearly from the others, so one sampled pixel tells which item was drawn
// there. The green of 0.8 reads back as 204, since 0.8 * 255 = 204.
constexpr RGBAColor Swatches[] = {{1, 0, 0, 1}, {0, 0.8, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}};

class SwatchView : public View {
 public:
  RGBAColor colour;
  void drawRect(const Rect&) override {
    GraphicsContext::current()->setFillColor(colour);
    GraphicsContext::current()->fillRect(bounds());
  }
};

// The override does not call the base class, so a secondary click is only counted and the
// inherited handling never runs during the test.
class ControlClickGrid : public CollectionView {
 public:
  int rightPresses = 0;
  void rightMouseDown(Event&) override { ++rightPresses; }
};

// A strip of named swatches; drops insert or move names.
class Strip : public Object, public CollectionViewDataSource, public CollectionViewDelegate {
 public:
  std::vector<QString> names{"A", "B", "C", "D", "E"};
  Ref<Menu> itemMenu = Menu::create(QStringLiteral("Item"));
  std::vector<std::optional<ItemIndexPath>> menuAsked;
  // Holds what the grid suggested, stored before forceBefore or moveTo changes it. It is empty
  // until the first validation.
  std::optional<std::pair<ItemIndexPath, CollectionDropOperation>> proposed;
  bool forceBefore = false;
  // A negative section means that the grid's own path is kept.
  ItemIndexPath moveTo{-1, -1};
  std::vector<ItemIndexPathSet> began;
  std::vector<unsigned> ended;

  int numberOfItemsInSection(CollectionView&, int) override { return int(names.size()); }
  Ref<CollectionViewItem> itemForIndexPath(CollectionView& view, ItemIndexPath path) override {
    Ref<CollectionViewItem> item = view.makeItemWithIdentifier(QStringLiteral("swatch"), path);
    auto* swatch = static_cast<SwatchView*>(item->view());
    // The modulo keeps the lookup inside the five colours once a drop has added a sixth name,
    // which is then drawn in the first colour again.
    swatch->colour = Swatches[size_t(path.item) % 5];
    swatch->setNeedsDisplay(true);
    item->setRepresentedObject(Value(names[size_t(path.item)]));
    return item;
  }
  Menu* menuForItemAtIndexPath(CollectionView&, std::optional<ItemIndexPath> path) override {
    menuAsked.push_back(path);
    return path ? itemMenu.get() : nullptr;
  }
  bool canDragItems(CollectionView&, const ItemIndexPathSet&, Event&) override { return true; }
  bool writeItemsToPasteboard(CollectionView&, const ItemIndexPathSet& paths, Pasteboard& pasteboard) override {
    QStringList written;
    for (const ItemIndexPath& p : paths) written << names[size_t(p.item)];
    return pasteboard.setString(written.join(u','), NameType);
  }
  void draggingSessionWillBegin(CollectionView&, Point, const ItemIndexPathSet& paths) override { began.push_back(paths); }
  void draggingSessionEnded(CollectionView&, unsigned operation) override { ended.push_back(operation); }
  // The path and operation are both input and output: the grid passes its proposal in and the
  // strip may rewrite it. The returned operation depends only on whether the pasteboard offers
  // NameType, so a rewritten place is still answered with a copy, and it is left to the grid to
  // turn down one that does not exist.
  unsigned validateDrop(CollectionView&, DraggingInfo& info, ItemIndexPath* path, CollectionDropOperation* op) override {
    proposed = std::make_pair(*path, *op);
    if (forceBefore) *op = CollectionDropOperation::Before;
    if (moveTo.section >= 0) *path = moveTo;
    return info.draggingPasteboard().availableTypeFromArray({NameType}).isEmpty() ? DragOperationNone : DragOperationCopy;
  }
  // A drop on an item appends to its name, and any other inserts before path.item, where an index
  // equal to the count appends at the end. The index is used unchecked, so the path must already
  // lie within the names. The reload is needed because the grid learns the new count and contents
  // only by asking again.
  bool acceptDrop(CollectionView& view, DraggingInfo& info, ItemIndexPath path, CollectionDropOperation op) override {
    const QString name = info.draggingPasteboard().stringForType(NameType);
    if (name.isEmpty()) return false;
    if (op == CollectionDropOperation::On) names[size_t(path.item)] += name;
    else names.insert(names.begin() + path.item, name);
    view.reloadData();
    return true;
  }
};

// Puts a grid of five swatches in a key window and connects it to the strip. The item factory is
// registered before reloadData, because the data source asks for items by that identifier. The
// destructor closes the window, so a failed ASSERT that leaves the test early still cleans up.
struct StripFixture {
  Ref<Window> window = Window::create(makeRect(100, 100, 200, 400), WindowStyleTitled);
  Ref<ControlClickGrid> grid = make<ControlClickGrid>();
  Ref<Strip> strip = make<Strip>();

  StripFixture() {
    grid->initWithFrame(makeRect(0, 0, 120, 400));
    // Items are 60 high with gaps of 8, so item n covers 8 + 68n to 68 + 68n: item 1 lies from 76
    // to 136 and item 2 from 144 to 204. The points used in the tests rest on these numbers.
    grid->layout().itemSize = makeSize(100, 60);  // one column: tops at 8, 76, 144, 212, 280
    grid->registerItemFactory(QStringLiteral("swatch"), [] {
      auto item = make<CollectionViewItem>();
      auto view = make<SwatchView>();
      view->initWithFrame(makeRect(0, 0, 100, 60));
      item->setView(view.get());
      return Ref<CollectionViewItem>(item);
    });
    grid->setDataSource(strip.get());
    grid->setDelegate(strip.get());
    window->contentView()->addSubview(grid.get());
    grid->reloadData();
    registerForDraggedTypes(grid.get(), {NameType});
    window->makeKeyAndOrderFront();
  }
  ~StripFixture() { window->close(); }

  // A point of the grid (flipped) in the window's widget pixels.
  QPoint pixel(Point inGrid) const {
    // A null view converts to window coordinates, which grow upwards, while Qt counts pixels from
    // the top. Grid y 100 becomes 300 in the window and 100 again in the widget, given the content
    // height of 400.
    const Point base = grid->convertPointToView(inGrid, nullptr);
    return QPoint(int(base.x), int(400 - base.y));
  }
  // Drags the data over the grid point; drops it when asked. Answers whether it was taken.
  bool dragOver(QMimeData* data, Point inGrid, bool drop) {
    // Without a drop no leave event follows, so the marker stays up for the caller to inspect.
    // With a drop the answer comes from the drop event alone, and what the enter event said is
    // ignored.
    QDragEnterEvent enter(pixel(inGrid), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(window->widget(), &enter);
    if (!drop) return enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction;
    QDropEvent dropEvent(pixel(inGrid), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(window->widget(), &dropEvent);
    return dropEvent.isAccepted() && dropEvent.dropAction() != Qt::IgnoreAction;
  }
};

// The caller keeps ownership and must hold the data until the events have been sent, because Qt's
// drag events only point to it.
std::unique_ptr<QMimeData> names(const QString& text) {
  auto data = std::make_unique<QMimeData>();
  data->setData(mimeTypeForPasteboardType(NameType), text.toUtf8());
  return data;
}

TEST(CollectionViewMenus, TheMenuIsTheItemsAndAControlClickOpensIt) {
  StripFixture f;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window->widget()));
  // Asks the grid for its menu directly instead of dispatching the event, so no menu opens and
  // blocks the test.
  auto press = [&](Point inGrid) {
    Ref<Event> e = Event::mouseEvent(EventType::RightMouseDown, f.grid->convertPointToView(inGrid, nullptr), 0,
                                     f.window.get(), 1, Event::currentTimestamp());
    return f.grid->menuForEvent(*e);
  };
  EXPECT_EQ(press(makePoint(50, 100)), f.strip->itemMenu.get());
  EXPECT_EQ(f.grid->clickedIndexPath(), (std::optional<ItemIndexPath>{{0, 1}}));
  EXPECT_EQ(press(makePoint(50, 140)), nullptr);  // the gap: the delegate gives none
  EXPECT_EQ(f.grid->clickedIndexPath(), std::nullopt);
  // The gap was put to the delegate too, as a query without a path, and not answered by the grid
  // on its own.
  ASSERT_EQ(f.strip->menuAsked.size(), 2u);

  // A click with Control held is a secondary click and selects nothing first.
  QWindow* qt = f.window->widget()->windowHandle();
  // On macOS Qt reports the Control key as MetaModifier; its ControlModifier stands for Command.
  QTest::mouseClick(qt, Qt::LeftButton, Qt::MetaModifier, f.pixel(makePoint(50, 170)));
  EXPECT_EQ(f.grid->rightPresses, 1);
  EXPECT_TRUE(f.grid->selectionIndexPaths().empty());
  // The same click without the modifier selects item 2, which shows that the empty selection above
  // was due to the modifier and not to a missed point.
  QTest::mouseClick(qt, Qt::LeftButton, {}, f.pixel(makePoint(50, 170)));
  EXPECT_EQ(f.grid->rightPresses, 1);
  EXPECT_EQ(f.grid->selectionIndexPaths(), (ItemIndexPathSet{{0, 2}}));
}

TEST(CollectionViewDrops, AreProposedOnAnItemOrInAGapMarkedAndHandedToTheDelegate) {
  StripFixture f;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window->widget()));
  // Item 1 covers 76 to 136, so 106 is its centre and means a drop on it. At 146 the pointer is
  // inside item 2 but only 2 below its top edge, which still counts as the gap before it. At 344
  // it is past the last item's end at 340, and the path is {0, 5}, one beyond the last index.
  struct Case {
    const char* name;
    Point at;
    ItemIndexPath path;
    CollectionDropOperation op;
  } cases[] = {
      {"middle of an item", makePoint(50, 106), {0, 1}, CollectionDropOperation::On},
      {"gap between items", makePoint(50, 140), {0, 2}, CollectionDropOperation::Before},
      {"top edge of an item", makePoint(50, 146), {0, 2}, CollectionDropOperation::Before},
      {"above the first", makePoint(50, 2), {0, 0}, CollectionDropOperation::Before},
      {"below the last", makePoint(50, 344), {0, 5}, CollectionDropOperation::Before},
  };
  auto data = names(QStringLiteral("X"));
  for (const Case& c : cases) {
    EXPECT_TRUE(f.dragOver(data.get(), c.at, false)) << c.name;
    ASSERT_TRUE(f.strip->proposed) << c.name;
    EXPECT_EQ(f.strip->proposed->first, c.path) << c.name;
    EXPECT_EQ(f.strip->proposed->second, c.op) << c.name;
    ASSERT_NE(f.grid->dropIndicator(), nullptr);
    EXPECT_FALSE(f.grid->dropIndicator()->isHidden()) << c.name;
    // The marker must be the last subview, since later subviews are drawn over earlier ones and
    // the items would otherwise cover it.
    EXPECT_EQ(f.grid->subviews().back().get(), f.grid->dropIndicator()) << c.name;
  }
  // The marker: a bar across the gap before item 2, or a frame around item 1.
  const QColor accent(0, 122, 255);
  f.dragOver(data.get(), makePoint(50, 140), false);
  // The gap runs from 136 to 144, so its centre is 140 and a bar 3 high starts at 138.5. It spans
  // the grid's full width of 120, not just the item's 100.
  EXPECT_EQ(f.grid->dropIndicator()->frame(), makeRect(0, 138.5, 120, 3));
  QImage shot = f.window->widget()->grab().toImage();
  shot.save(QString::fromStdString(testing::TempDir()) + QStringLiteral("collection-drop-gap.png"));
  EXPECT_EQ(QColor(shot.pixel(f.pixel(makePoint(110, 140)))), accent);
  EXPECT_EQ(QColor(shot.pixel(f.pixel(makePoint(50, 150)))), QColor(0, 0, 255));  // item 2 below the bar
  f.dragOver(data.get(), makePoint(50, 106), false);
  EXPECT_EQ(f.grid->dropIndicator()->frame(), f.grid->frameForItemAtIndexPath({0, 1}));
  shot = f.window->widget()->grab().toImage();
  shot.save(QString::fromStdString(testing::TempDir()) + QStringLiteral("collection-drop-on.png"));
  EXPECT_EQ(QColor(shot.pixel(f.pixel(makePoint(50, 77)))), accent);         // the frame's top
  EXPECT_EQ(QColor(shot.pixel(f.pixel(makePoint(50, 106)))), QColor(0, 204, 0));  // the item inside
  QDragLeaveEvent leave;
  QApplication::sendEvent(f.window->widget(), &leave);
  EXPECT_TRUE(f.grid->dropIndicator()->isHidden());

  // Dropped: on an item, and in a gap after the delegate turned it into an insertion.
  EXPECT_TRUE(f.dragOver(data.get(), makePoint(50, 106), true));
  EXPECT_EQ(f.strip->names, (std::vector<QString>{"A", "BX", "C", "D", "E"}));
  // The pointer is over the middle of item 1 again, so the grid proposes a drop on it. The strip
  // changes that to an insertion before index 1, and Y lands between A and BX.
  f.strip->forceBefore = true;
  auto other = names(QStringLiteral("Y"));
  EXPECT_TRUE(f.dragOver(other.get(), makePoint(50, 106), true));
  EXPECT_EQ(f.strip->names, (std::vector<QString>{"A", "Y", "BX", "C", "D", "E"}));
  EXPECT_EQ(f.grid->numberOfItemsInSection(0), 6);
  EXPECT_TRUE(f.grid->dropIndicator()->isHidden());

  // Refused: data of another type, and a place the delegate moved beyond the items.
  QMimeData unknown;
  unknown.setData(QStringLiteral("application/x-unknown"), "Z");
  EXPECT_FALSE(f.dragOver(&unknown, makePoint(50, 140), true));
  // Six names are left, so index 6 would still be a valid insertion at the end and 7 is the first
  // that is not.
  f.strip->moveTo = {0, 7};
  EXPECT_FALSE(f.dragOver(other.get(), makePoint(50, 140), true));
  f.strip->moveTo = {3, 0};
  EXPECT_FALSE(f.dragOver(other.get(), makePoint(50, 140), true));
  EXPECT_EQ(f.strip->names.size(), 6u);
  EXPECT_TRUE(f.grid->dropIndicator()->isHidden());
}

TEST(CollectionViewDrags, WriteThePressedOrSelectedItemsAndPictureThem) {
  StripFixture f;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window->widget()));
  QWindow* qt = f.window->widget()->windowHandle();
  // The single move carries the pointer the whole way, so its distance from the press alone
  // decides whether a drag begins.
  auto drag = [&](Point from, Point to, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mousePress(qt, Qt::LeftButton, modifiers, f.pixel(from));
    QTest::mouseMove(qt, f.pixel(to));
    QTest::mouseRelease(qt, Qt::LeftButton, modifiers, f.pixel(to));
  };
  // Moves below the threshold are clicks.
  drag(makePoint(50, 100), makePoint(52, 101));
  EXPECT_TRUE(f.strip->began.empty());
  // A drag of an unselected item drags it alone and selects it.
  f.grid->setAllowsMultipleSelection(true);
  drag(makePoint(50, 20), makePoint(50, 60));
  ASSERT_EQ(f.strip->began.size(), 1u);
  EXPECT_EQ(f.strip->began[0], (ItemIndexPathSet{{0, 0}}));
  EXPECT_EQ(Pasteboard::dragPasteboard()->stringForType(NameType), QStringLiteral("A"));
  ASSERT_EQ(f.strip->ended.size(), 1u);
  // A drag of a selected item drags the whole selection.
  QTest::mouseClick(qt, Qt::LeftButton, Qt::ShiftModifier, f.pixel(makePoint(50, 170)));
  // The Shift click adds item 2 and leaves out item 1 between them, so the next drag has a
  // selection with a hole in it.
  ASSERT_EQ(f.grid->selectionIndexPaths(), (ItemIndexPathSet{{0, 0}, {0, 2}}));
  drag(makePoint(50, 170), makePoint(80, 250));
  ASSERT_EQ(f.strip->began.size(), 2u);
  EXPECT_EQ(f.strip->began[1], (ItemIndexPathSet{{0, 0}, {0, 2}}));
  EXPECT_EQ(Pasteboard::dragPasteboard()->stringForType(NameType), QStringLiteral("A,C"));
  // Pressing an item that is already selected must not reduce the selection to that item, or the
  // drag would have carried only C.
  EXPECT_EQ(f.grid->selectionIndexPaths(), (ItemIndexPathSet{{0, 0}, {0, 2}}));
  // Items of a grid that selects nothing are still dragged, one at a time.
  f.grid->setSelectable(false);
  drag(makePoint(50, 240), makePoint(50, 200));
  ASSERT_EQ(f.strip->began.size(), 3u);
  EXPECT_EQ(f.strip->began[2], (ItemIndexPathSet{{0, 3}}));
  f.grid->setSelectable(true);

  // The picture: both items in their places, the item between them left out.
  Point hotSpot;
  // The picture covers the union of both frames, from y 8 to 204, hence a height of 196. The hot
  // spot is the pointer relative to that union's corner: (50 - 8, 170 - 8) = (42, 162).
  Ref<RasterImage> image = f.grid->draggingImageForItems({{0, 0}, {0, 2}}, makePoint(50, 170), &hotSpot, 1);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), makeSize(100, 196));
  EXPECT_EQ(hotSpot, makePoint(42, 162));
  const QImage shot = image->bitmapImage()->image();
  shot.save(QString::fromStdString(testing::TempDir()) + QStringLiteral("collection-drag-image.png"));
  // Inside the picture item 0 covers rows 0 to 60, item 1 would cover 68 to 128 and item 2 covers
  // 136 to 196, so the three samples hit one item's place each.
  EXPECT_EQ(QColor(shot.pixel(50, 30)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(shot.pixel(50, 166)), QColor(0, 0, 255));
  EXPECT_EQ(qAlpha(shot.pixel(50, 100)), 0);  // item 1's place
}

TEST(DragImages, PictureAPartOfAViewAtAnOpacity) {
  Ref<Window> window = Window::create(makeRect(100, 100, 200, 100), WindowStyleTitled);
  auto swatch = make<SwatchView>();
  swatch->initWithFrame(makeRect(20, 10, 80, 40));
  swatch->colour = {0, 0, 1, 1};
  window->contentView()->addSubview(swatch.get());
  window->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));

  // The upper half of the swatch (y up), then a rect reaching past its bounds.
  Ref<RasterImage> half = dragImageForView(swatch.get(), makeRect(0, 20, 80, 20), 0.5);
  ASSERT_TRUE(half);
  EXPECT_EQ(half->size(), makeSize(80, 20));
  // With unpremultiplied pixels blue stays at 255 and the opacity shows in alpha alone, about 0.5
  // * 255 = 128. Premultiplied values would have halved the blue as well.
  const QImage picture = half->bitmapImage()->image().convertToFormat(QImage::Format_ARGB32);
  const QColor pixel = QColor::fromRgba(picture.pixel(40, 10));
  EXPECT_NEAR(pixel.alpha(), 128, 2);
  EXPECT_NEAR(pixel.blue(), 255, 2);
  Ref<RasterImage> clipped = dragImageForView(swatch.get(), makeRect(60, -10, 40, 30), 1);
  ASSERT_TRUE(clipped);
  // The rect covers x 60 to 100 and y -10 to 20, and the view's bounds are 80 by 40, so what
  // remains is 60 to 80 by 0 to 20.
  EXPECT_EQ(clipped->size(), makeSize(20, 20));
  // Nothing to picture gives a null image instead of an empty one: a rect without width, a rect
  // wholly outside the bounds, and no view at all.
  EXPECT_FALSE(dragImageForView(swatch.get(), makeRect(0, 0, 0, 10), 1));
  EXPECT_FALSE(dragImageForView(swatch.get(), makeRect(200, 200, 10, 10), 1));
  EXPECT_FALSE(dragImageForView(nullptr, makeRect(0, 0, 10, 10), 1));
  window->close();
}

}  // namespace
}  // namespace vg
