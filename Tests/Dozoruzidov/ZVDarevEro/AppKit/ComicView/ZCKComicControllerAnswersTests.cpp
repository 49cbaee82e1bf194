// What the comic view controller answers the tools and the smart guides on a document
// with a selection: guide candidates, insertion through the insert actions' path, making
// shapes editable; and the page grid drawn over every page.
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../../Model/Balloons/BalloonFixtures.h"
#include "../DocumentWindow/DocumentWindowTestSupport.h"
#include "ComicCanvasTestSupport.h"
#include "ComicWindowTestSupport.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Views/ClipView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGridSnapper.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Responder/Responder.h"

namespace vg {
namespace {

using test::OpenDocument;

// Compares addresses, so an equal but distinct element does not count as a match.
bool has(const std::vector<Element*>& list, const Element* element) {
  return std::find(list.begin(), list.end(), element) != list.end();
}

// The style is looked up in the same comic's stylesheet, by type and name. The panel joins no page
// here; the caller passes it to `DocumentCanvas::add` once it is placed.
Ref<Panel> makePanel(Comic& comic, Point center, Size size) {
  auto panel = Panel::panelWithStyleSize(comic.stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Panel")), size);
  panel->moveToPoint(center);
  return panel;
}

// An open document with a canvas controller of its own. The base is built first and destroyed
// last, so `dvc` exists when the controller is made from it.
struct DocumentCanvas : OpenDocument {
  Ref<ZCKComicViewController> controller = ZCKComicViewController::createWithDocumentViewController(dvc.get(), {{0, 0}, {700, 500}});
  // The user defaults are shared by the whole process, so a clip preference left behind would
  // reach later tests. Doing this in the destructor covers a failed ASSERT too, which returns from
  // the test early.
  ~DocumentCanvas() { UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("ClipElementsPreference")); }
  void add(Element* element) {
    comic().addElementToAssembly(element, page());
    endTurn();
  }
};

TEST(ZCKComicControllerAnswers, GuideCandidatesAreWhatADragAlignsAgainst) {
  DocumentCanvas d;
  Shape* lone = d.addShape({100, 100});
  Shape* other = d.addShape({300, 100});
  Ref<Balloon> balloon = test::simpleBalloon(1, {200, 400}, {120, 60}, {260, 520});
  Bubble* second = test::addBubble(balloon.get(), {300, 380}, {80, 50});
  // The second bubble was attached by hand, so the balloon's geometry is brought up to date before
  // it goes onto the page.
  balloon->updateGeometryFromSubcomponents();
  d.add(balloon.get());
  Bubble* first = balloon->primaryBubble();
  // The checks below want one bubble absent and the other present, which is impossible if both
  // names mean the same bubble.
  ASSERT_NE(first, second);
  Ref<Panel> panel = makePanel(d.comic(), {400, 600}, {200, 150});
  d.add(panel.get());
  Ref<Shape> inside = test::makeShape({400, 600}, {40, 40});
  // The panel is set explicitly, since this shape does not go through the controller's insertion.
  // The panel covers x 300 to 500 and y 525 to 675; `elsewhere` ends at x = 170, well outside it.
  inside->setPanel(panel.get());
  d.add(inside.get());
  Ref<Shape> elsewhere = test::makeShape({150, 650}, {40, 40});
  d.add(elsewhere.get());

  // A lone shape dragged: everything else guides it.
  d.dvc->selectElement(lone, false);
  // The list is worked out from the document's current selection, so each case selects first and
  // then asks again.
  std::vector<Element*> candidates = d.controller->unselectedElementsForSmartGuideLiner(nullptr);
  EXPECT_FALSE(has(candidates, lone));
  for (Element* e : std::vector<Element*>{other, balloon.get(), panel.get(), inside.get(), elsewhere.get()})
    EXPECT_TRUE(has(candidates, e)) << e->objectClass().name().toStdString();

  // One bubble dragged: the balloon's other parts guide it, the balloon does not.
  d.dvc->selectElement(first, false);
  candidates = d.controller->unselectedElementsForSmartGuideLiner(nullptr);
  EXPECT_FALSE(has(candidates, balloon.get()));
  EXPECT_FALSE(has(candidates, first));
  EXPECT_TRUE(has(candidates, second));
  // The fixture must give the balloon a tail, because `front()` on an empty list is undefined.
  EXPECT_TRUE(has(candidates, balloon->tails().front()));
  EXPECT_TRUE(has(candidates, lone));

  // A panel dragged: what it clips does not guide it, the rest does.
  d.dvc->selectElement(panel.get(), false);
  candidates = d.controller->unselectedElementsForSmartGuideLiner(nullptr);
  EXPECT_FALSE(has(candidates, panel.get()));
  EXPECT_FALSE(has(candidates, inside.get()));
  EXPECT_TRUE(has(candidates, elsewhere.get()));
  EXPECT_TRUE(has(candidates, balloon.get()));

  // Nothing selected: the page's elements, in order.
  d.dvc->deselectAll();
  // Compares counts, so an element left out or listed twice would show.
  EXPECT_EQ(d.controller->unselectedElementsForSmartGuideLiner(nullptr).size(), d.page()->elements().size());
}

TEST(ZCKComicControllerAnswers, InsertedElementsFollowTheClipPreferenceJoinThePanelUnderThemAndAreSelected) {
  DocumentCanvas d;
  // Nothing has been inserted or shown yet, so there is no insert point.
  EXPECT_EQ(d.controller->insertPoint(), ZVPointInvalid);
  Ref<Panel> panel = makePanel(d.comic(), {300, 300}, {200, 200});
  d.add(panel.get());
  // The panel spans 200 to 400 both ways and the shape 300 to 340 by 260 to 300, wholly inside. It
  // joins the panel with either setting; the preference decides only whether it is clipped.
  for (bool clip : {false, true}) {
    UserDefaults::standardUserDefaults().setObjectForKey(Value(clip), QStringLiteral("ClipElementsPreference"));
    Ref<Shape> shape = test::makeShape({320, 280}, {40, 40});
    d.controller->insertElement(shape.get());
    // Ends the undo step, so that the undo below takes back this insertion alone.
    d.endTurn();
    EXPECT_EQ(shape->page(), d.page());
    EXPECT_EQ(d.page()->elements().back().get(), shape.get());
    EXPECT_EQ(shape->panel(), panel.get());
    EXPECT_EQ(shape->shouldClip(), clip);
    EXPECT_EQ(d.dvc->selectedElements(), std::vector<Element*>{shape.get()});
  }
  // One undo step each.
  const size_t count = d.page()->elements().size();
  // Two shapes were inserted, and only the second goes.
  d.dvc->undo();
  d.endTurn();
  EXPECT_EQ(d.page()->elements().size(), count - 1);

  // A tool's new element goes onto the editing page and is selected alone.
  Ref<Shape> drawn = test::makeShape({100, 600}, {30, 30});
  // This point lies outside the panel. The shape from the loop may still be selected or not after
  // the undo, so the check below compares the whole selection.
  d.controller->toolDidCreateElement(nullptr, drawn.get());
  EXPECT_EQ(drawn->page(), d.page());
  EXPECT_EQ(d.dvc->selectedElements(), std::vector<Element*>{drawn.get()});
  d.controller->selectionToolDidClearSelection(nullptr);
  EXPECT_TRUE(d.dvc->selectionIsEmpty());
}

TEST(ZCKComicControllerAnswers, MakeEditableSelectsTheEditablePartsAndIsOffWithoutThem) {
  DocumentCanvas d;
  Shape* shape = d.addShape({100, 100});
  Ref<Balloon> balloon = test::simpleBalloon(1, {200, 400}, {120, 60}, {260, 520});
  Bubble* second = test::addBubble(balloon.get(), {300, 380}, {80, 50});
  balloon->updateGeometryFromSubcomponents();
  d.add(balloon.get());
  // Decides which part stands in for the balloon when it is made editable: the second bubble, not
  // the primary one.
  balloon->setLastSelectedSubelement(second);
  Ref<Image> picture = Image::createWithSizeStyle({50, 50}, nullptr);
  picture->moveToPoint({400, 300});
  d.add(picture.get());

  d.dvc->selectElement(picture.get(), false);
  EXPECT_FALSE(d.controller->validateAction(QStringLiteral("makeEditable:")));
  d.dvc->selectElements({shape, balloon.get()}, false);
  ASSERT_TRUE(d.controller->validateAction(QStringLiteral("makeEditable:")));
  EXPECT_TRUE(d.controller->validateAction(QStringLiteral("gotoFirstPage:")));
  // Sends the action by name; the result tells whether the controller handled it.
  ASSERT_TRUE(objectPerformAction(d.controller.get(), QStringLiteral("makeEditable:"), nullptr));
  // The order of the selection is kept: the shape stays as it is and the balloon gives way to its
  // bubble.
  EXPECT_EQ(d.dvc->selectedElements(), (std::vector<Element*>{shape, second}));
}

// The page with the grid, through the canvas's layers.
QImage gridRender(test::CanvasComic& c) {
  const QImage image = c.canvasRender();
  // Saves the picture for viewing only when the variable names a folder.
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) image.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/grid.png");
  return image;
}

// The darkest grey along a stretch of a pixel column below the shapes.
int darkestInColumn(const QImage& image, int x) {
  // Starts from white, so a column with nothing drawn gives 255. The checks allow one grey level
  // less.
  int darkest = 255;
  for (int y = 300; y < 380; ++y) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

TEST(ZCKComicControllerAnswers, TheGridIsDrawnOverThePageWhileShownAndFromItsCentreWhenAsked) {
  test::CanvasComic c;
  ViewSettings* settings = c.comic->viewSettings();
  // The column is blank without the grid, so any darkness found later comes from the grid.
  EXPECT_GE(darkestInColumn(c.canvasRender(), 288), 254);
  settings->setShowGrid(true);
  QImage shown = gridRender(c);
  // Major lines every 72 points, minor every 18; nothing between them.
  EXPECT_LT(darkestInColumn(shown, 288), 230);
  // 270 is 15 × 18 but not a multiple of 72, so only a minor line runs here, and it may be fainter
  // than a major one.
  EXPECT_LT(darkestInColumn(shown, 270), 254);
  // 279 is halfway between the lines at 270 and 288.
  EXPECT_GE(darkestInColumn(shown, 279), 254);

  // Centred on the page (612 × 792): a major line through x = 306.
  struct Centred : CKSmartGridSnapperDelegate {
    Page* page = nullptr;
    Page* pageForSmartGridSnapper(ZCKSmartGridSnapper*) const override { return page; }
    bool smartGridSnapperShouldCenterGridOnPage(ZCKSmartGridSnapper*) const override { return true; }
  } centred;
  ZCKSmartGridSnapper* snapper = c.controller->smartGridSnapper();
  ASSERT_NE(snapper, nullptr);
  snapper->setDelegate(&centred);
  // The centre is (306, 396). 306 leaves 18 over 72 and 396 leaves 36; one spacing less gives -54
  // and -36. Five steps of 72 from -54 land on 306.
  EXPECT_EQ(snapper->majorSnapOffsetForPage(c.page.get()), (Point{-54, -36}));
  // Both coordinates of the centre are multiples of 18, and a remainder of 0 still gives a full
  // step back, -18.
  EXPECT_EQ(snapper->minorSnapOffsetForPage(c.page.get()), (Point{-18, -18}));
  shown = c.canvasRender();
  EXPECT_LT(darkestInColumn(shown, 306), 230);
  // 288 is now one minor step left of the major line at 306, so it is drawn lighter.
  EXPECT_GT(darkestInColumn(shown, 288), darkestInColumn(shown, 306));
  // `centred` is destroyed before `c`, so the snapper must not keep pointing to it.
  snapper->setDelegate(c.controller.get());

  // Spacings a document or the sheet may hold draw no lattice and never hang.
  for (auto [spacing, steps] : std::vector<std::pair<float, int>>{{0, 4}, {72, 0}, {-10, 4}, {1e-6f, 1}}) {
    settings->setMajorGridSpacing(spacing);
    settings->setMinorGridSteps(steps);
    EXPECT_GE(darkestInColumn(c.canvasRender(), 279), 254) << spacing << " " << steps;
  }
}

TEST(ZCKComicControllerAnswers, TheCanvasAnnouncesItsFocusAndRevealsElementsOnAnyPage) {
  test::ComicWindow w(3);
  ZCKComicView* canvas = w.controller->comicView();
  EXPECT_EQ(w.controller->platformComicView(), canvas);
  EXPECT_EQ(w.controller->zoomView(), canvas);
  EXPECT_EQ(w.controller->comicViewForOperator(nullptr), canvas);

  int announced = 0;
  Ref<Object> observer = make<Object>();
  NotificationCenter::defaultCenter().addObserver(
      observer.get(), [&announced](const Notification&) { ++announced; }, ZCKComicViewDidGainFocusNotification);
  // Drops the focus first, so that the next call is a real gain of focus.
  w.window->makeFirstResponder(nullptr);
  EXPECT_TRUE(w.window->makeFirstResponder(canvas));
  EXPECT_EQ(announced, 1);
  // The block refers to the local `announced`, so it must not outlive this test.
  NotificationCenter::defaultCenter().removeObserver(observer.get());

  // An element on the last page comes into view.
  Page* last = w.controller->pages().back();
  Ref<Shape> shape = test::makeShape({500, 700}, {40, 40});
  w.comic.comic->addElementToAssembly(shape.get(), last);
  // The extent is in page coordinates, while the visible rectangle is in the canvas's.
  const Rect onCanvas = w.controller->convertRectFromPage(shape->extent(), last);
  // Were the shape already in view, revealing it would prove nothing.
  ASSERT_FALSE(RectIntersectsRect(w.controller->clipView()->documentVisibleRect(), onCanvas));
  w.controller->revealElement(shape.get());
  // The union equals the visible rectangle only if the shape lies entirely within it.
  EXPECT_EQ(RectUnion(w.controller->clipView()->documentVisibleRect(), onCanvas), w.controller->clipView()->documentVisibleRect());

  // The canvas is never smaller than the visible area, and its size is whole units.
  const Rect visible = w.controller->clipView()->documentVisibleRect();
  const Rect small = w.controller->realBoundsForBounds({{0, 0}, {10.7, 20.2}});
  // Rounded down because the result is in whole units, so it may fall short of the visible size by
  // a fraction.
  EXPECT_GE(small.size.width, std::floor(visible.size.width));
  EXPECT_GE(small.size.height, std::floor(visible.size.height));
  // Larger than the visible area, so the request decides, with fractions dropped rather than
  // rounded: 5000.7 gives 5000.
  EXPECT_EQ(w.controller->realBoundsForBounds({{0, 0}, {5000.7, 9000.2}}).size, (Size{5000, 9000}));
}

TEST(ZCKComicControllerAnswers, PicturesGoToTheCentreOfThePageOnScreen) {
  // Declared before the window, so the folder outlives the comic that keeps its images there.
  QTemporaryDir folder;
  test::ComicWindow w(2);
  w.comic.comic->imageManager()->setWorkingImageDir(folder.filePath(QStringLiteral("Images")));
  const QString file = folder.filePath(QStringLiteral("small.png"));
  QImage small(120, 80, QImage::Format_RGB32);
  small.fill(QColor(40, 40, 200));
  ASSERT_TRUE(small.save(file));
  // Shows the second page, so that an insertion defaulting to the first would fail.
  ASSERT_TRUE(w.controller->showPageAtIndex(1));
  Page* second = w.controller->pages()[1];
  const std::vector<Ref<Image>> inserted = w.controller->insertImagesFromFiles({file});
  ASSERT_EQ(inserted.size(), 1u);
  EXPECT_EQ(inserted[0]->page(), second);
  EXPECT_EQ(inserted[0]->center(), second->center());
  // One pixel of the file becomes one unit on the page, with no scaling.
  EXPECT_EQ(inserted[0]->size(), (Size{120, 80}));
  // The insert point is kept on the page: its centre.
  EXPECT_EQ(w.controller->insertPoint(), second->center());
}

}  // namespace
}  // namespace vg
