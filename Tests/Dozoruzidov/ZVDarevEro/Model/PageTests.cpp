/*
 * Exercises pages as containers of elements: how they are read, copied, queried, grouped and
 * turned into layouts. Much of it concerns the link from a picture to the panel that clips it,
 * which has to survive copying, a move to the master page and grouping. Tests that involve the
 * master page or the comic's record of elements first add the page to a comic. Expected positions
 * are in page coordinates with y growing from row to row.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "ComicTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

// Wraps a fragment in a Page root that declares the prefixes used by the tests. An empty body
// gives a page with no keys at all.
QByteArray pageArchive(const QByteArray& body) {
  return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                    R"(<xg:Page xmlns:xg="http://vignora/xg" xmlns:zv="http://www.zevrant.com/zv" xmlns:zva="http://www.zevrant.com/zva">)") +
         body + QByteArray("</xg:Page>");
}

// The style comes from the comic's own stylesheet, and the move places the centre of the panel,
// not its corner.
Ref<Panel> makePanel(Comic& comic, Point center, Size size) {
  auto panel = Panel::panelWithStyleSize(comic.stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Panel")), size);
  panel->moveToPoint(center);
  return panel;
}

TEST(Page, MissingKeysReadAsZeroWhileLegacyPagesGetNewPageDefaults) {
  // Reading does not keep the defaults of a newly made page: absent keys become false and 0.
  auto plain = readXML(pageArchive("")).asRef<Page>();
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->useMasterPage());
  EXPECT_EQ(plain->newPageNumber(), 0);

  // The physicalSize key is what marks a legacy page. It supplies the size, the centre becomes
  // half of it, (300, 400), and the new-page defaults apply.
  auto legacy = readXML(pageArchive(R"(<xg:physicalSize><zv:size zva:w="600" zva:h="800"/></xg:physicalSize>)")).asRef<Page>();
  ASSERT_TRUE(legacy);
  EXPECT_TRUE(legacy->useMasterPage());
  EXPECT_EQ(legacy->newPageNumber(), 1);
  EXPECT_EQ(legacy->size(), (Size{600, 800}));
  EXPECT_EQ(legacy->center(), (Point{300, 400}));

  auto fresh = make<Page>();
  EXPECT_TRUE(fresh->useMasterPage());
  EXPECT_EQ(fresh->newPageNumber(), 1);
  // With the restart switched on, the page reports its own number, even though it belongs to no
  // comic.
  fresh->setRestartPageNumber(true);
  fresh->setNewPageNumber(7);
  EXPECT_EQ(fresh->currentPageNumber(), 7);
}

TEST(Page, CopiesKeepPanelMembershipAmongThemselves) {
  auto comic = newLetterComic();
  auto page = comic->newPage();
  auto panel = makePanel(*comic, {100, 100}, {100, 100});
  auto picture = makePicture({100, 100}, {30, 30});
  page->addElement(panel.get());
  page->addElement(picture.get());
  picture->setPanel(panel.get());
  picture->setShouldClip(true);
  page->setRestartPageNumber(true);

  // Both ways of copying must point the copied picture at the copied panel. Otherwise the copy
  // would be clipped by an element of the source page.
  for (auto copy : {dynamicCast<Page>(page->copy()), page->deepCopy()}) {
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->elements().size(), 2u);
    EXPECT_EQ(copy->elements()[1]->panel(), copy->elements()[0].get());
    EXPECT_EQ(copy->elements()[1]->page(), copy.get());
    EXPECT_TRUE(copy->restartPageNumber());
  }
}

TEST(Page, MasterPageCacheFollowsTheSwitchAndMovesCarryClippedElements) {
  auto comic = newLetterComic();
  auto page = comic->newPage();
  comic->addPage(page.get());
  comic->masterPage()->addElement(makeShape({10, 10}, {5, 5}).get());
  // The cache holds copies, so its element must differ from the one on the master page.
  page->updateMasterPageElementCache();
  ASSERT_NE(page->masterPageElementCache(), nullptr);
  EXPECT_EQ(page->masterPageElementCache()->size(), 1u);
  EXPECT_NE(page->masterPageElementCache()->front().get(), comic->masterPage()->elements()[0].get());

  auto undo = make<ZVCoalescingUndoManager>();
  comic->setUndoManager(undo.get());
  comic->beginUndoTracking();
  // Switching the master page off drops the cache, and switching it on builds it again without an
  // explicit update call.
  page->setUseMasterPage(false);
  EXPECT_EQ(page->masterPageElementCache(), nullptr);
  page->setUseMasterPage(true);
  EXPECT_NE(page->masterPageElementCache(), nullptr);
  comic->endUndoTracking();

  auto panel = makePanel(*comic, {100, 100}, {100, 100});
  auto a = makePicture({90, 90}, {10, 10}), b = makePicture({110, 110}, {10, 10});
  for (Element* e : std::vector<Element*>{panel.get(), a.get(), b.get()}) {
    page->addElement(e);
    e->setPage(page.get());
  }
  for (Element* e : {a.get(), b.get()}) {
    e->setPanel(panel.get());
    e->setShouldClip(true);
  }
  // Only the panel is passed, but the two pictures it clips go along: one shape plus three moved
  // elements makes 4. The links to the panel stay intact.
  page->moveElementToMasterPage(panel.get());
  EXPECT_TRUE(page->elements().empty());
  EXPECT_EQ(comic->masterPage()->elements().size(), 4u);
  EXPECT_EQ(a->panel(), panel.get());
  EXPECT_EQ(b->panel(), panel.get());
  EXPECT_EQ(panel->page(), comic->masterPage());
  // The page itself is now empty, so the one panel counted here is the master page's.
  EXPECT_EQ(page->allPanels().size(), 1u);
}

TEST(Page, QueriesAndRectFitting) {
  auto comic = newLetterComic();
  auto page = comic->newPage();
  auto panel = makePanel(*comic, {100, 100}, {100, 100});
  auto below = makePicture({100, 100}, {10, 10});
  // The order of adding is the stacking order, last on top. Membership needs a panel beneath the
  // element, so the picture gets none although the point lies inside the panel.
  page->addElement(below.get());
  page->addElement(panel.get());
  EXPECT_EQ(page->panelAtPoint({100, 100}), panel.get());
  EXPECT_EQ(page->elementAtPoint({100, 100}), panel.get());
  page->updatePanelMembershipOfElementWithPoint(below.get(), {100, 100});
  EXPECT_EQ(below->panel(), nullptr);  // the panel lies above it
  // A null panel gives no value at all, which is distinct from an empty list.
  EXPECT_FALSE(page->imagesClippedByPanel(nullptr).has_value());

  page->setSize({600, 800});
  page->setCenter({300, 400});
  // The centre lies at x = 620 on a page 600 wide, so the rectangle is pulled in until its right
  // edge touches 600, giving x = 500. The next one overhangs by 30, but its centre at 580 is on
  // the page, so it is left alone.
  Rect outside{{570, 100}, {100, 100}};  // centre 20 right of the edge
  EXPECT_EQ(page->ensureRectFitsOnPage(outside).origin.x, 500);
  Rect straddling{{530, 100}, {100, 100}};  // centre inside
  EXPECT_EQ(page->ensureRectFitsOnPage(straddling), straddling);
}

TEST(Page, GroupingAPanelTakesItsClippedElementsAndUngroupingRestoresPlaces) {
  auto comic = newLetterComic();
  auto page = comic->newPage();
  comic->addPage(page.get());
  auto first = makeShape({5, 5}, {2, 2});
  auto panel = makePanel(*comic, {100, 100}, {100, 100});
  auto picture = makePicture({150, 150}, {100, 100});  // reaches outside the panel
  for (Element* e : std::vector<Element*>{first.get(), panel.get(), picture.get()}) comic->addElementToAssembly(e, page.get());
  picture->setPanel(panel.get());
  picture->setShouldClip(true);

  // The clipped picture joins although only the panel was named, and the group takes the panel's
  // place at index 1. The picture reaches to 200, so a plain union would be centred at 125; the
  // centre of 100 shows that the overhang is not counted.
  auto group = page->groupElements({panel.get()});
  ASSERT_EQ(group->elements().size(), 2u);
  EXPECT_EQ(page->elements().size(), 2u);
  EXPECT_EQ(page->elements()[1].get(), group.get());
  EXPECT_EQ(group->center(), (Point{100, 100}));
  EXPECT_TRUE(comic->containsElement(group.get()));

  // The members return to the group's place in their old order, and the comic no longer contains
  // the group.
  auto members = page->ungroup(group.get());
  ASSERT_EQ(members.size(), 2u);
  ASSERT_EQ(page->elements().size(), 3u);
  EXPECT_EQ(page->elements()[1].get(), panel.get());
  EXPECT_EQ(page->elements()[2].get(), picture.get());
  EXPECT_FALSE(comic->containsElement(group.get()));
}

TEST(Page, GridAndLayoutsNormaliseToTheUsableArea) {
  auto comic = newLetterComic();
  // Two rows and three columns with gaps of 12: width (600 - 24) / 3 = 192, height (800 - 12) / 2
  // = 394. Panels run row by row, so index 4 is the middle of the second row, centred at x = 192 +
  // 12 + 96 = 300 and y = 394 + 12 + 197 = 603.
  auto grid = Page::pageWithPanelsInRect({{0, 0}, {600, 800}}, {612, 792}, comic->stylesheet(), 2, 3, 12);
  auto panels = grid->panels();
  ASSERT_EQ(panels.size(), 6u);
  EXPECT_EQ(panels[0]->size(), (Size{192, 394}));
  EXPECT_EQ(panels[4]->center(), (Point{300, 603}));
  // Zero rows gives a page without panels.
  EXPECT_TRUE(Page::pageWithPanelsInRect({{0, 0}, {600, 800}}, {612, 792}, comic->stylesheet(), 0, 3, 12)->panels().empty());

  auto page = comic->newPage();
  comic->addPage(page.get());
  auto full = makePanel(*comic, {306, 396}, {576, 756});  // the whole usable area of letter
  page->addElement(full.get());
  DictionaryPtr layout = page->asLayout();
  ArrayPtr cells = layout->get(QStringLiteral("Cells")).array();
  ASSERT_TRUE(cells);
  ASSERT_EQ(cells->size(), 1u);
  EXPECT_EQ(layout->get(QStringLiteral("Normalized To")).string(), QStringLiteral("{1000, 1000}"));

  auto other = newLetterComic();
  // The layout is relative to the usable area, so a cell that filled one page fills the other
  // despite its wider margin: x starts at 50 and the width is 612 - 50 - 18 = 544.
  other->setLeftMargin(50);
  auto target = other->newPage();
  other->addPage(target.get());
  target->addPanelsFromLayout(*layout, other->stylesheet());
  ASSERT_EQ(target->panels().size(), 1u);
  Rect f = target->panels()[0]->frame();
  EXPECT_NEAR(f.origin.x, 50, 0.01);
  EXPECT_NEAR(f.origin.y, 18, 0.01);
  EXPECT_NEAR(f.size.width, 612 - 68, 0.01);
  EXPECT_NEAR(f.size.height, 756, 0.01);
}

}  // namespace
