// The Images tab of a document window's inspector: its four browsers and their tab
// control, and stamps and shapes dragged out of their browsers with the mouse and
// dropped on the canvas as the window system delivers drops.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <QPixmap>
#include <QWindow>
#include <gtest/gtest.h>

#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVAppKit/Views/ZVTabControl.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ElementWell/ZCKElementWellViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKFilesViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKPhotosViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKShapeFragment.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKStampFragment.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ImagesTab/ZCKImagesInspectorTabViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ImagesTab/ZCKShapesViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ImagesTab/ZCKStampsViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Stamp.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Pasteboard/PasteboardTypes.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// A document window with an empty page and empty undo history, driven by synthetic mouse and drop
// events. A test calls showBrowser to click a browser's tab, dragOut to pull an item out with the
// mouse, and drop to deliver the resulting data to the canvas, then inspects the page. The drag
// pasteboard is the link between dragging and dropping, and it is shared, so a drag starts by
// clearing it. Mouse events take window points with y up, while drops take widget pixels with y
// down; pixel() converts between the two.
class ImagesTabTest : public test::DocumentWindowFixture {
 protected:
  void SetUp() override {
    DocumentWindowFixture::SetUp();
    m_delegate->installMainMenu();
    m_window = m_delegate->newDocument();
    // The window must be key for the mouse-over check in the element well test, which later takes
    // key status away on purpose.
    m_window->window()->makeKeyWindow();
    ASSERT_TRUE(test::finishDeferredWork());
    // A fatal failure here makes GoogleTest skip the test body, so no test sends events to a
    // window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window->window()->widget()->windowHandle()));
    // The pointers are collected first because removing elements while walking page()->elements()
    // would change the list under the loop.
    std::vector<Element*> all;
    for (const Ref<Element>& e : page()->elements()) all.push_back(e.get());
    comic()->removeElementsFromOwners(all);
    // Work deferred by the removal runs before the history is emptied, so it cannot add a step
    // afterwards. The tests rely on this when they expect an undoCount of exactly 1 after one
    // edit.
    RunLoop::runFor(0);
    undo()->removeAllActions();
  }
  ZCKDocumentViewController* dvc() const { return m_window->documentViewController(); }
  Comic* comic() const { return m_window->zkaDocument()->comic(); }
  Page* page() const { return dvc()->selectedPage(); }
  UndoManager* undo() const { return m_window->zkaDocument()->undoManager(); }
  ZCKComicViewController* controller() const { return m_window->comicViewController(); }
  // Filters the page's elements by dynamic type, so subclasses of T count too, and keeps the
  // page's order, which lets a test take back() as the element just dropped. The pointers hold no
  // reference; fetch them again after an edit or an undo.
  template <class T> std::vector<T*> onPage() const {
    std::vector<T*> found;
    for (const Ref<Element>& e : page()->elements())
      if (auto* t = dynamic_cast<T*>(e.get())) found.push_back(t);
    return found;
  }
  // Finds the tab by identifier instead of position, and answers null when there is no such tab or
  // its controller is of another class.
  ZCKImagesInspectorTabViewController* imagesTab() const {
    TabView* tabs = dvc()->inspectorTabView();
    const int index = tabs->indexOfTabViewItemWithIdentifier(Value(QStringLiteral("Images")));
    return index < 0 ? nullptr : dynamic_cast<ZCKImagesInspectorTabViewController*>(tabs->tabViewItemAtIndex(index)->viewController());
  }
  // The window widget's pixel of a point of a view (y down).
  QPoint pixel(View* view, Point point) const {
    // Converting to a null view gives window coordinates with y up, hence the flip below: in a
    // widget 800 high, a base y of 300 becomes pixel row 500. Rounding can shift the point by half
    // a pixel, so position checks on dropped elements allow one pixel's worth of page points.
    const Point base = view->convertPointToView(point, nullptr);
    return {int(std::lround(base.x)), int(std::lround(m_window->window()->widget()->height() - base.y))};
  }
  QPoint pagePixel(Point pagePoint) const {
    return pixel(controller()->comicView(), controller()->convertPointFromPage(pagePoint, page()));
  }
  // A mouse event at a point of the window, as the window system delivers it.
  void send(EventType type, Point inWindow) {
    // The point stays in window coordinates without a flip, because the event goes straight to the
    // platform Window and not through the Qt widget.
    Ref<Event> event = Event::mouseEvent(type, inWindow, 0, m_window->window());
    m_window->window()->sendEvent(*event);
  }
  // Shows the browser's tab by clicking its tab in the Images tab's tab control.
  template <class B> B* showBrowser(int index) {
    // As the toolbar's Images segment does; a second press would hide the inspector.
    if (!dvc()->inspectorIsVisible() || dvc()->inspectorTabView()->indexOfSelectedTabViewItem() != 0)
      dvc()->showInspectorTab(InspectorTab::Images);
    // Lets work deferred by showing the inspector run before the tab's rectangle is read, since
    // the click is aimed from that rectangle.
    RunLoop::runFor(0);
    ZCKImagesInspectorTabViewController* images = imagesTab();
    ZVTabControl* strip = images->tabControl();
    const Rect tab = strip->tabRectForTabAtIndex(index);
    EXPECT_FALSE(strip->isHiddenOrHasHiddenAncestor());
    // The middle of the tab in window coordinates: a tab starting at x 40 and 60 wide is clicked
    // at x 70 of the strip.
    const Point at = strip->convertPointToView({tab.origin.x + tab.size.width / 2, tab.origin.y + tab.size.height / 2}, nullptr);
    send(EventType::LeftMouseDown, at);
    send(EventType::LeftMouseUp, at);
    RunLoop::runFor(0);
    // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_EQ(images->tabView()->indexOfTabViewItem(images->tabView()->selectedTabViewItem()), index);
    // Null when the selected browser is not a B, so callers check the result. Passing
    // ViewController as B accepts whichever browser is showing.
    return dynamic_cast<B*>(images->tabView()->selectedTabViewItem()->viewController());
  }
  // Drags item `index` of the grid out with the mouse; answers what the drag carries.
  std::unique_ptr<QMimeData> dragOut(CollectionView* grid, int index) {
    // The item is scrolled into view first, as a press on a point outside the visible part of the
    // grid would not reach it. Its frame is read after the run loop has turned.
    grid->scrollToItem({0, index});
    RunLoop::runFor(0);
    const Rect frame = grid->frameForItemAtIndexPath({0, index});
    const Point centre{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    // Without this, a drag that wrote nothing would hand back what an earlier drag left on the
    // shared pasteboard.
    Pasteboard::dragPasteboard()->clearContents();
    // 20 points along both axes, about 28 in a straight line, so that the movement counts as a
    // drag and not as a click.
    const Point away{centre.x + 20, centre.y + 20};
    send(EventType::LeftMouseDown, grid->convertPointToView(centre, nullptr));
    send(EventType::LeftMouseDragged, grid->convertPointToView(away, nullptr));
    // The button is released near the item, not over the canvas; delivering the data there is left
    // to drop().
    send(EventType::LeftMouseUp, grid->convertPointToView(away, nullptr));
    // The caller owns the new mime data and must keep it alive through drop(), because Qt's drop
    // events hold just a pointer to it.
    return std::unique_ptr<QMimeData>(Pasteboard::dragPasteboard()->makeMimeData());
  }
  // Drops the data on the page point as the window system does; answers whether it was taken.
  bool drop(const QMimeData& data, Point to) {
    QWidget* widget = m_window->window()->widget();
    const QPoint at = pagePixel(to);
    // Enter, move and drop go out in the order Qt uses for a real drag, at one pixel and offering
    // copy alone.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &move);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &dropped);
    // Work deferred by the drop finishes here, so callers can examine the page and the undo
    // history as soon as this returns.
    RunLoop::runFor(0);
    // Both conditions are needed: an accepted event whose action is IgnoreAction still means that
    // the data was refused.
    return dropped.isAccepted() && dropped.dropAction() != Qt::IgnoreAction;
  }

  // Null until SetUp opens the document; the other helpers reach the document, page and inspector
  // through it.
  ZKAWindowController* m_window = nullptr;
};

TEST_F(ImagesTabTest, TheImagesTabIsFirstWithFourBrowsersPhotosSelected) {
  TabView* inspector = dvc()->inspectorTabView();
  ASSERT_GE(inspector->numberOfTabViewItems(), 3);
  EXPECT_EQ(inspector->tabViewItemAtIndex(0)->identifier().string(), "Images");
  ZCKImagesInspectorTabViewController* images = imagesTab();
  ASSERT_TRUE(images);
  EXPECT_EQ(images->documentViewController(), dvc());
  TabView* tabs = images->tabView();
  ASSERT_EQ(tabs->numberOfTabViewItems(), 4);
  QStringList labels;
  for (int i = 0; i < 4; ++i) labels << tabs->tabViewItemAtIndex(i)->label();
  EXPECT_EQ(labels, (QStringList{"Photos", "Files", "Shapes", "Stamps"}));
  EXPECT_EQ(tabs->indexOfTabViewItem(tabs->selectedTabViewItem()), 0);
  EXPECT_TRUE(dynamic_cast<ZCKPhotosViewController*>(tabs->tabViewItemAtIndex(0)->viewController()));
  EXPECT_TRUE(dynamic_cast<ZCKFilesViewController*>(tabs->tabViewItemAtIndex(1)->viewController()));
  // Browsers and inspector tabs not shown yet have not filled themselves.
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(tabs->tabViewItemAtIndex(i)->viewController()->isViewLoaded()) << i;
  // Starts at 1 because tab 0, Images, is the one on show. These checks must come before
  // showBrowser below, which loads the views it shows.
  for (int i = 1; i < inspector->numberOfTabViewItems(); ++i)
    EXPECT_FALSE(inspector->tabViewItemAtIndex(i)->viewController()->isViewLoaded()) << i;
  EXPECT_TRUE(dynamic_cast<ZCKStampsViewController*>(showBrowser<ViewController>(3)));
  EXPECT_TRUE(dynamic_cast<ZCKShapesViewController*>(showBrowser<ViewController>(2)));
}

TEST_F(ImagesTabTest, AStampDraggedFromTheStampsBrowserBecomesAStampWhereItIsDropped) {
  auto* stamps = showBrowser<ZCKStampsViewController>(3);
  ASSERT_TRUE(stamps);
  // A picture for a person to look at; the result of save() is not checked, so a failed write does
  // not fail the test.
  m_window->window()->widget()->grab().save(QString::fromStdString(testing::TempDir()) + QStringLiteral("images-tab-stamps.png"));
  // Also guarantees that index 4, used below, exists.
  ASSERT_GE(stamps->stampNames().size(), 40);
  EXPECT_EQ(stamps->stampsCollectionView()->numberOfItemsInSection(0), stamps->stampNames().size());
  std::unique_ptr<QMimeData> data = dragOut(stamps->stampsCollectionView(), 4);
  Ref<Pasteboard> carried = Pasteboard::withMimeData(data.get());
  Ref<ZCKStampFragment> fragment = ZCKStampFragment::readFromPasteboard(*carried);
  ASSERT_TRUE(fragment);
  EXPECT_EQ(fragment->resourcePath(), "Stamps/Bundled/" + stamps->stampNames()[4]);

  ASSERT_TRUE(drop(*data, {220, 310}));
  ASSERT_EQ(onPage<Stamp>().size(), 1u);
  Stamp* stamp = onPage<Stamp>().front();
  // One screen pixel in page points: at zoom 2 it is 0.5. The drop point was rounded to a whole
  // pixel, so the centre can be off by a fraction of that.
  const double pixelSide = 1.0 / controller()->zoom();
  EXPECT_NEAR(stamp->center().x, 220, pixelSide);
  EXPECT_NEAR(stamp->center().y, 310, pixelSide);
  EXPECT_NEAR(stamp->size().width, 150, 0.5);
  ASSERT_TRUE(stamp->imageHandle());
  // The image is identified by the same resource path that the drag carried.
  EXPECT_EQ(stamp->imageHandle()->imageID(), fragment->resourcePath());
  EXPECT_EQ(undo()->undoCount(), 1u);
  // A single undo must take the stamp away again; the stamp pointer is not used after this.
  undo()->undo();
  EXPECT_TRUE(onPage<Stamp>().empty());
}

TEST_F(ImagesTabTest, StrangeStampFragmentsMakeNothing) {
  // Puts raw bytes under the stamp's MIME type without going through the fragment's own writing,
  // so the reading side meets data it did not produce.
  auto stampData = [](const QByteArray& bytes) {
    auto data = std::make_unique<QMimeData>();
    data->setData(mimeTypeForPasteboardType(ZCKStampFragmentType), bytes);
    return data;
  };
  Ref<Pasteboard> outside = make<Pasteboard>();
  // Writing this path has to succeed, which leaves the refusal to the drop: the data is well
  // formed and just its path climbs out of the stamps' folder.
  ASSERT_TRUE(ZCKStampFragment::initWithResourcePath(QStringLiteral("../../../etc/passwd"))->writeToPasteboard(*outside));
  std::unique_ptr<QMimeData> escaping(outside->makeMimeData());
  EXPECT_FALSE(drop(*escaping, {200, 200}));
  EXPECT_FALSE(drop(*stampData("not an archive"), {200, 200}));
  // The format is present but holds zero bytes, which differs from data without the format.
  EXPECT_FALSE(drop(*stampData({}), {200, 200}));
  // The refusals alone would not show that nothing was inserted, so the page, emptied in SetUp, is
  // checked too.
  EXPECT_TRUE(page()->elements().empty());
}

TEST_F(ImagesTabTest, ShapesDragTheirTypeAndBecomeTheirShapesWhereDropped) {
  auto* shapes = showBrowser<ZCKShapesViewController>(2);
  ASSERT_TRUE(shapes);
  m_window->window()->widget()->grab().save(QString::fromStdString(testing::TempDir()) + QStringLiteral("images-tab-shapes.png"));
  ASSERT_EQ(shapes->shapesCollectionView()->numberOfItemsInSection(0), 12);
  // Every shape shows its picture.
  for (int i = 0; i < 12; ++i) {
    auto* item = dynamic_cast<ZCKShapeCollectionViewItem*>(shapes->shapesCollectionView()->itemAtIndexPath({0, i}));
    ASSERT_TRUE(item) << i;
    EXPECT_TRUE(item->shapeImageView()->image()) << i;
  }
  // Lines and closed shapes number their types separately: items 9 and 0 both carry type 0, and
  // isLine tells them apart.
  struct Case {
    int item;
    int64_t type;
    bool isLine;
  } cases[] = {{1, 1, true}, {9, 0, false}, {5, 2, false}, {0, 0, true}, {10, 8, false}};
  // Moves right by 90 per case, giving 120, 210, 300, 390 and 480, so the shapes land on different
  // points.
  double x = 120;
  for (const Case& k : cases) {
    std::unique_ptr<QMimeData> data = dragOut(shapes->shapesCollectionView(), k.item);
    Ref<Pasteboard> carried = Pasteboard::withMimeData(data.get());
    Ref<ZCKShapeFragment> fragment = ZCKShapeFragment::readFromPasteboard(*carried);
    ASSERT_TRUE(fragment) << k.item;
    EXPECT_EQ(fragment->type(), k.type) << k.item;
    EXPECT_EQ(fragment->count(), -1) << k.item;
    EXPECT_EQ(fragment->isLine(), k.isLine) << k.item;
    const size_t before = onPage<Shape>().size();
    ASSERT_TRUE(drop(*data, {x, 400})) << k.item;
    ASSERT_EQ(onPage<Shape>().size(), before + 1) << k.item;
    // The new shape is the last in page order; the count above has confirmed that exactly one was
    // added.
    Shape* made = onPage<Shape>().back();
    EXPECT_NEAR(made->center().x, x, 1.0 / controller()->zoom()) << k.item;
    if (!k.isLine) {
      EXPECT_EQ(made->type(), k.type) << k.item;
    }
    else {
      // Both line cases end in 3 on the right. The next check compares two booleans: type 1 must
      // have 3 on the left as well, and type 0 must not.
      EXPECT_EQ(made->valueForKey(StyleStrokeRightEndPoint).toInt(), 3) << k.item;
      EXPECT_EQ(made->valueForKey(StyleStrokeLeftEndPoint).toInt() == 3, k.type == 1) << k.item;
    }
    x += 90;
  }
}

TEST_F(ImagesTabTest, ElementWellButtonsAddOnAClickAndDragTheirTagsOntoTheCanvas) {
  if (!dvc()->elementWellIsVisible()) dvc()->revealElementWell();
  RunLoop::runFor(0);
  ZCKElementWellViewController* well = dvc()->elementWellViewController();
  ASSERT_TRUE(well);
  EXPECT_EQ(well->buttonWithTag(4), nullptr);  // tags without pictures have no button
  ZCKElementWellView* caption = well->buttonWithTag(1);
  ZCKElementWellView* whisper = well->buttonWithTag(14);
  ASSERT_TRUE(caption && whisper);
  EXPECT_EQ(caption->identifier(), "ElementWellView");
  ASSERT_TRUE(caption->image());
  ASSERT_FALSE(caption->isHiddenOrHasHiddenAncestor());
  // Answers window coordinates, ready for send().
  auto centre = [](View* v) { return v->convertPointToView({v->bounds().size.width / 2, v->bounds().size.height / 2}, nullptr); };

  // A click inside the button adds a caption, one undo step.
  send(EventType::LeftMouseDown, centre(caption));
  send(EventType::LeftMouseUp, centre(caption));
  RunLoop::runFor(0);
  EXPECT_EQ(onPage<Caption>().size(), 1u);
  EXPECT_EQ(undo()->undoCount(), 1u);

  // A press that drags writes the tag and adds nothing, even released over the button.
  Pasteboard::dragPasteboard()->clearContents();
  const Point from = centre(whisper);
  send(EventType::LeftMouseDown, from);
  // 12 points sideways turns the press into a drag; the release then comes back to the starting
  // point, where a plain click would have added a balloon.
  send(EventType::LeftMouseDragged, {from.x + 12, from.y});
  send(EventType::LeftMouseUp, from);
  RunLoop::runFor(0);
  // The one element is the caption from the click above.
  EXPECT_EQ(page()->elements().size(), 1u);
  EXPECT_EQ(Pasteboard::dragPasteboard()->stringForType(ZCKElementWellPBoardType), "14");
  std::unique_ptr<QMimeData> data(Pasteboard::dragPasteboard()->makeMimeData());
  ASSERT_TRUE(drop(*data, {300, 300}));
  ASSERT_EQ(onPage<Balloon>().size(), 1u);
  // The tag and the bubble type are different numberings: tag 14 yields a bubble of type 4.
  EXPECT_EQ(onPage<Balloon>().front()->bubbles().front()->type(), 4);

  // The pointer over a button shows its mouse-over picture while the window is key, and
  // nothing changes while it is not.
  Ref<RasterImage> normal(whisper->image());
  send(EventType::MouseMoved, centre(whisper));
  EXPECT_NE(whisper->image(), normal.get());
  // Window y points up, so this moves the pointer 200 points above the button's centre and ends
  // the hover before the other window becomes key.
  send(EventType::MouseMoved, {centre(whisper).x, centre(whisper).y + 200});
  Ref<Window> other = Window::create(makeRect(0, 0, 120, 80), WindowStyleTitled);
  other->makeKeyAndOrderFront();
  RunLoop::runFor(0);
  ASSERT_FALSE(m_window->window()->isKeyWindow());
  // Taken after the key change, so the comparison covers the effect of the pointer alone.
  Ref<RasterImage> shown(whisper->image());
  send(EventType::MouseMoved, centre(whisper));
  EXPECT_EQ(whisper->image(), shown.get());
  other->close();
}

}  // namespace
}  // namespace vg
