// The selection, the arrange commands and their validation, driven by action name
// through the model's own change paths and undone through the document's undo manager.
#include "DocumentWindowTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/IndexPath.h"
#include "Platform/Foundation/NotificationCenter.h"

namespace vg {
namespace {

// Runs a document window's controller through selecting, deleting, grouping, aligning,
// distributing, stacking and page commands. A test adds shapes or panels, selects some, sends a
// command by name through perform() and reads the result from the page, the selection or the beep
// counter. Commands act on the current selection or selected page, so the order of the select and
// perform calls matters. Undo goes through the same path, and several tests use it to check that
// one command is one step.
TEST(DocumentViewController, SelectAllDeleteThenUndoRestoresTheSavedIndex) {
  test::TemporaryFolder folder;
  test::OpenDocument open;
  open.addShape({100, 100});
  open.addShape({200, 150});
  open.addShape({300, 400});
  QByteArray before = open.savedIndex(folder.file(QStringLiteral("before.vignora")));
  // Two failed saves would both give empty data and compare as equal, so the first must hold
  // something.
  ASSERT_FALSE(before.isEmpty());

  open.perform("selectAll:");
  EXPECT_EQ(open.dvc->selectedElements().size(), 3u);
  open.perform("delete:");
  EXPECT_TRUE(open.page()->elements().empty());
  EXPECT_TRUE(open.dvc->selectionIsEmpty());
  open.perform("undo:");
  EXPECT_EQ(open.page()->elements().size(), 3u);
  // Undo brings the elements back but does not select them again.
  EXPECT_TRUE(open.dvc->selectionIsEmpty());
  // Comparing the saved bytes also catches a changed order or property, which a count of elements
  // would miss.
  EXPECT_EQ(open.savedIndex(folder.file(QStringLiteral("after.vignora"))), before);

  // The save in between has not cleared the redo step.
  open.perform("redo:");
  EXPECT_TRUE(open.page()->elements().empty());
}

TEST(DocumentViewController, DeleteSkipsLockedElementsAndDropsThemFromTheSelection) {
  test::OpenDocument open;
  Shape* locked = open.addShape({100, 100});
  open.addShape({200, 100});
  locked->setLocked(true);
  // Selecting all takes in the locked shape as well, so it is the delete that has to pass over it.
  open.dvc->selectAll();
  open.perform("delete:");
  ASSERT_EQ(open.page()->elements().size(), 1u);
  EXPECT_EQ(open.page()->elements().front().get(), locked);
  EXPECT_TRUE(open.dvc->selectionIsEmpty());
}

TEST(DocumentViewController, GroupNeedsTwoUnlockedElementsAndUndoes) {
  test::OpenDocument open;
  Shape* a = open.addShape({100, 100});
  Shape* b = open.addShape({200, 100});
  Shape* c = open.addShape({300, 100});
  open.dvc->selectElement(a, false);
  EXPECT_FALSE(open.dvc->validateAction(QStringLiteral("group:")));
  EXPECT_FALSE(open.dvc->canGroup());
  // The second argument adds to the selection; with false, as above, the element replaces it.
  open.dvc->selectElement(b, true);
  EXPECT_TRUE(open.dvc->validateAction(QStringLiteral("group:")));

  // Selected front first: the group still holds them back to front.
  open.dvc->selectElements({c, a}, false);
  open.perform("group:");
  ASSERT_EQ(open.dvc->selectedElements().size(), 1u);
  auto* group = dynamic_cast<GroupElement*>(open.dvc->selectedElements().front());
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->elements().size(), 2u);
  EXPECT_EQ(group->elements()[0].get(), a);
  EXPECT_EQ(group->elements()[1].get(), c);
  // Two of the three shapes are now inside the group, so the page holds the group and the shape
  // left out.
  EXPECT_EQ(open.page()->elements().size(), 2u);
  EXPECT_TRUE(open.dvc->validateAction(QStringLiteral("ungroup:")));

  open.perform("ungroup:");
  EXPECT_EQ(open.page()->elements().size(), 3u);
  EXPECT_EQ(open.dvc->selectedElements().size(), 2u);
  // The first undo takes back the ungrouping, the second the grouping.
  open.perform("undo:");
  open.perform("undo:");
  EXPECT_EQ(open.page()->elements().size(), 3u);
  for (const auto& e : open.page()->elements()) EXPECT_EQ(dynamic_cast<GroupElement*>(e.get()), nullptr);
}

// Shapes are placed by their centres, so the first one spans 80 to 120 across and gives the left
// edge. The lowest edge is 300 + 30 = 330, as y grows downwards.
TEST(DocumentViewController, AlignMovesToTheOutermostEdgeOrThePage) {
  test::OpenDocument open;
  Shape* a = open.addShape({100, 100}, {40, 20});
  Shape* b = open.addShape({260, 300}, {80, 60});
  Shape* c = open.addShape({400, 200}, {20, 20});
  open.dvc->selectElements({a, b, c}, false);
  open.perform("makeAlignLeft:");
  for (Shape* s : {a, b, c}) EXPECT_DOUBLE_EQ(s->frame().minX(), 80);
  open.perform("makeAlignBottom:");
  for (Shape* s : {a, b, c}) EXPECT_DOUBLE_EQ(s->frame().maxY(), 330);
  // After the left alignment the widest shape spans 80 to 160 and the others lie within it, so the
  // common centre is 120.
  open.perform("makeCenteredColumn:");
  for (Shape* s : {a, b, c}) EXPECT_DOUBLE_EQ((s->frame().minX() + s->frame().maxX()) / 2, 120);

  // One element aligns to the page.
  open.dvc->selectElement(c, false);
  open.perform("makeAlignRight:");
  EXPECT_DOUBLE_EQ(c->frame().maxX(), open.page()->frame().maxX());
  open.perform("undo:");
  // Only the last step is undone: the 20 wide shape is back in the column around 120, with its
  // right edge at 130.
  EXPECT_DOUBLE_EQ(c->frame().maxX(), 130);
}

// The outermost centres stay and the others are spread between them in order of position, not of
// selection. Here 100 and 400 leave gaps of (400 - 100) / 3 = 100, so the centres at 130 and 150
// move to 200 and 300.
TEST(DocumentViewController, DistributeSpacesTheMiddleCentresEvenly) {
  test::OpenDocument open;
  Shape* a = open.addShape({100, 100});
  Shape* b = open.addShape({130, 300});
  Shape* c = open.addShape({400, 200});
  Shape* d = open.addShape({150, 50});
  open.dvc->selectElements({a, b}, false);
  // Two shapes are both outermost, which leaves nothing between them to move, so the command is
  // disabled.
  EXPECT_FALSE(open.dvc->validateAction(QStringLiteral("distributeHorizontalCenters:")));
  open.dvc->selectElements({a, b, c, d}, false);
  EXPECT_TRUE(open.dvc->validateAction(QStringLiteral("distributeHorizontalCenters:")));
  open.perform("distributeHorizontalCenters:");
  EXPECT_DOUBLE_EQ(a->center().x, 100);
  EXPECT_DOUBLE_EQ(c->center().x, 400);
  EXPECT_DOUBLE_EQ(b->center().x, 200);
  EXPECT_DOUBLE_EQ(d->center().x, 300);
  EXPECT_DOUBLE_EQ(b->center().y, 300);  // the other axis stays
}

TEST(DocumentViewController, ValidationTable) {
  test::OpenDocument open;
  Shape* a = open.addShape({100, 100});
  Shape* b = open.addShape({200, 100});
  a->setLocked(true);
  b->setLocked(true);
  open.dvc->selectElements({a, b}, false);
  // With only locked elements selected even copying is disabled as a command, though a locked
  // element in a mixed selection is copied.
  for (const char* action : {"cut:", "copy:", "delete:", "bringToFront:", "makeAlignLeft:", "lock:", "group:"})
    EXPECT_FALSE(open.dvc->validateAction(QString::fromLatin1(action))) << action;
  EXPECT_TRUE(open.dvc->validateAction(QStringLiteral("unlock:")));
  EXPECT_TRUE(open.dvc->validateAction(QStringLiteral("selectAll:")));
  // A disabled command sent anyway changes nothing.
  open.perform("delete:");
  EXPECT_EQ(open.page()->elements().size(), 2u);
  open.perform("unlock:");
  EXPECT_FALSE(a->locked());

  b->setLocked(false);
  // One selected shape is now pinned and the other is not, so both commands have something to do.
  b->setPinned(true);
  EXPECT_TRUE(open.dvc->canPin());
  EXPECT_TRUE(open.dvc->canUnpin());

  open.dvc->setEditingMasterPage(true);
  EXPECT_FALSE(open.dvc->validateAction(QStringLiteral("addNewPage:")));
  EXPECT_TRUE(open.dvc->validateAction(QStringLiteral("editMasterPage:")));
  // While the master page is edited it stands in for the comic's pages, so the list holds it
  // alone.
  EXPECT_EQ(open.dvc->pages().size(), 1u);
  EXPECT_EQ(open.dvc->pages().front(), open.comic().masterPage());
}

// Shapes that are not neighbours move as one block and keep their order. Forward, the block passes
// the shape just above its front member: 0 1 3 4 6 2 5 7.
TEST(DocumentViewController, StackingCommands) {
  test::OpenDocument open;
  std::vector<Shape*> s;
  for (int i = 0; i < 8; ++i) s.push_back(open.addShape({50.0 + 10 * i, 100}));
  open.dvc->selectElements({s[5], s[2]}, false);
  open.perform("bringForward:");
  EXPECT_EQ(open.page()->zOrderIndexOfElement(s[2]), 5u);
  EXPECT_EQ(open.page()->zOrderIndexOfElement(s[5]), 6u);
  open.perform("undo:");
  // Selected again, so that this step does not depend on what the undo left selected.
  open.dvc->selectElements({s[5], s[2]}, false);
  open.perform("sendBackward:");
  // Backward, the block passes the shape just below its rear member: 0 2 5 1 3 4 6 7.
  EXPECT_EQ(open.page()->zOrderIndexOfElement(s[2]), 1u);
  EXPECT_EQ(open.page()->zOrderIndexOfElement(s[5]), 2u);
  open.dvc->selectElement(s[2], false);
  open.perform("sendToBack:");
  EXPECT_EQ(open.beeps, 0);
  // The shape is already at the very back, so the command has nowhere to move it and beeps.
  open.perform("sendBackward:");
  EXPECT_EQ(open.beeps, 1);
  open.dvc->selectElement(s[7], false);
  open.perform("bringToFront:");
  open.perform("bringForward:");
  // At the front it is different: the shape stays on top and the beep count does not change.
  EXPECT_EQ(open.beeps, 1);
  EXPECT_EQ(open.page()->zOrderIndexOfElement(s[7]), 7u);
}

TEST(DocumentViewController, SelectingOnePanelPostsItsReadingPlace) {
  test::OpenDocument open;
  Stylesheet* styles = open.comic().stylesheet();
  std::vector<Panel*> panels;
  // The right panel is added first, so the order on the page and the reading order differ.
  for (double x : {300.0, 100.0}) {
    auto panel = Panel::panelWithStyleSize(styles->styleWithNameType(StyleNameDefault, QStringLiteral("Panel")), {150, 100});
    panel->moveToPoint({x, 200});
    open.comic().addElementToAssembly(panel.get(), open.page());
    panels.push_back(panel.get());
  }
  std::vector<Ref<Object>> posted;
  Ref<Object> token = NotificationCenter::defaultCenter().addObserverForName(
      ZCKPanelSelectedNotification, nullptr, [&](const Notification& note) { posted.push_back(Ref<Object>(note.object())); });
  open.dvc->selectElement(panels[0], false);
  open.dvc->selectElements({panels[0], panels[1]}, false);
  // Removed before the first check that can leave the test, because the observer writes to a local
  // vector.
  NotificationCenter::defaultCenter().removeObserver(token.get());
  // Selecting two panels has no single reading place, so only the first selection posted one.
  ASSERT_EQ(posted.size(), 1u);
  auto* path = dynamic_cast<IndexPath*>(posted.front().get());
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->indexes(), (std::vector<int64_t>{0, 1}));  // page 0, second in reading order
  EXPECT_EQ(open.dvc->selectionClass(), &Panel::staticClass());
  open.dvc->deselectAll();
  // With nothing selected, the page itself counts as what is selected.
  EXPECT_EQ(open.dvc->selectionClass(), &Page::staticClass());
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

TEST(DocumentViewController, PageCommandsFollowTheSelectedPageAndUndo) {
  test::OpenDocument open;
  Comic& comic = open.comic();
  Page* first = open.page();
  open.perform("deletePage:");  // the only page stays
  EXPECT_EQ(comic.pages().size(), 1u);
  open.perform("addNewPage:");
  ASSERT_EQ(comic.pages().size(), 2u);
  EXPECT_EQ(open.dvc->selectedPage(), comic.pages()[1].get());
  // The first page is selected again, so the shape and the duplicate both belong to it and not to
  // the page just added.
  open.dvc->selectPage(first);
  open.addShape({100, 100});
  open.perform("duplicatePage:");
  ASSERT_EQ(comic.pages().size(), 3u);
  EXPECT_EQ(comic.pages()[1]->elements().size(), 1u);
  // The duplicate goes right behind its original, before the blank page, and becomes the selected
  // page.
  EXPECT_EQ(open.dvc->selectedPage(), comic.pages()[1].get());
  open.perform("deletePage:");
  ASSERT_EQ(comic.pages().size(), 2u);
  // The blank page moves up into the deleted page's place and is selected in turn.
  EXPECT_EQ(open.dvc->selectedPage(), comic.pages()[1].get());
  open.perform("undo:");
  EXPECT_EQ(comic.pages().size(), 3u);
  open.perform("editMasterPage:");
  EXPECT_TRUE(open.dvc->editingMasterPage());
  EXPECT_FALSE(open.dvc->validateAction(QStringLiteral("addNewPage:")));
  open.perform("editComic:");
  EXPECT_FALSE(open.dvc->editingMasterPage());
}

// A page added from the menu is watched once, and nothing of it once it is deleted:
// changing it then is no change of the document.
TEST(DocumentViewController, ADeletedPageIsWatchedNoMore) {
  test::OpenDocument open;
  Comic& comic = open.comic();
  // The page the document opened with gives the normal number of observations; a page watched
  // twice would have more.
  const size_t watched = open.page()->observationCount();
  open.perform("addNewPage:");
  ASSERT_EQ(comic.pages().size(), 2u);
  // The test holds its own references to the page and its shape, so they can still be examined and
  // changed after the delete.
  Ref<Page> added = comic.pages()[1];
  EXPECT_EQ(added->observationCount(), watched);
  open.addShape({100, 100});
  Ref<Element> shape = added->elements().front();
  open.perform("deletePage:");
  ASSERT_EQ(comic.pages().size(), 1u);
  EXPECT_EQ(added->observationCount(), 0u);
  EXPECT_EQ(shape->observationCount(), 0u);
  // Cleared after the delete, which is itself a change, so that only the two changes below could
  // set it again.
  comic.setDirty(false);
  added->setUseMasterPage(!added->useMasterPage());
  shape->setHidden(true);
  open.endTurn();
  EXPECT_FALSE(comic.isDirty());
  // The one step to undo is the delete, which brings the page back, watched again.
  open.perform("undo:");
  ASSERT_EQ(comic.pages().size(), 2u);
  // Undo puts back the same page object, not a copy, so references to it stay good.
  EXPECT_EQ(comic.pages()[1], added);
  EXPECT_EQ(added->observationCount(), watched);
}

}  // namespace
}  // namespace vg
