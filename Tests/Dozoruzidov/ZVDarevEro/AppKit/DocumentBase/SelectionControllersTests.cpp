// The controllers bindings reach the selection through: the pages and elements array
// controllers, the array controller that spares locked elements' geometry, the text
// selection stack, and the walk from an editor up to its document view controller.
#include "DocumentWindowTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Controllers/ZCKArrayController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Contour.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVControllerSelectionProxy.h"

namespace vg {
namespace {

// Counts the announcements of one key.
class KeyWatcher : public Object {
 public:
  int changes = 0;
  void observeValueForKeyPath(const QString&, Object*, const Change&, void*) override { ++changes; }
};

TEST(SelectionControllers, PagesControllerFollowsThePageOnScreenAndChoosesIt) {
  test::OpenDocument open;
  open.perform("addNewPage:");
  open.perform("addNewPage:");
  ZVArrayController* pages = open.dvc->pagesController();
  // A new document has one page and two were added. The last one added is on screen, hence index
  // 2.
  ASSERT_EQ(pages->arrangedObjects().count(), 3u);
  EXPECT_EQ(pages->selectionIndex(), 2u);
  // A pages strip binds the selection index: choosing there chooses the page on screen.
  open.dvc->setValueForKeyPath(Value(uint64_t(0)), QStringLiteral("pagesController.selectionIndex"));
  EXPECT_EQ(open.dvc->selectedPage(), open.comic().pages()[0].get());
  open.perform("deletePage:");
  EXPECT_EQ(pages->arrangedObjects().count(), 2u);
  ASSERT_EQ(pages->selectedObjects().size(), 1u);
  EXPECT_EQ(pages->selectedObjects().front().object(), open.dvc->selectedPage());
  // While the master page is edited the pages are the master page alone.
  open.perform("editMasterPage:");
  ASSERT_EQ(pages->arrangedObjects().count(), 1u);
  EXPECT_EQ(pages->selectedObjects().front().object(), open.comic().masterPage());
  // Reads through the controller's selection proxy, which has to answer for the master page now
  // that it is the selected object.
  EXPECT_EQ(open.dvc->valueForKeyPath(QStringLiteral("pagesController.selection.useMasterPage")).toBool(),
            open.comic().masterPage()->useMasterPage());
}

TEST(SelectionControllers, ElementsControllerSelectsTheSelectedElements) {
  test::OpenDocument open;
  Shape* a = open.addShape({100, 100});
  Shape* b = open.addShape({200, 100});
  open.addShape({300, 100});
  // Selected in the reverse of the order they were added; the checks below depend on how many are
  // selected, not on their order.
  open.dvc->selectElements({b, a}, false);
  ZVArrayController* elements = open.dvc->elementsController();
  EXPECT_EQ(elements->arrangedObjects().count(), 3u);
  ASSERT_EQ(elements->selectedObjects().size(), 2u);
  // Writes through the plain elements controller reach every selected element.
  open.dvc->setValueForKeyPath(Value(true), QStringLiteral("elementsController.selection.pinned"));
  EXPECT_TRUE(a->pinned());
  EXPECT_TRUE(b->pinned());
  open.perform("deselectAll:");
  EXPECT_TRUE(open.dvc->elementsController()->selectedObjects().empty());
}

// The controller is filled by hand and used without a document view controller, so the rule tested
// is its own. Locking guards geometry such as width and height; a value such as pinned still
// reaches locked elements.
TEST(SelectionControllers, ArrayControllerKeepsLockedGeometryButSetsOtherValues) {
  test::OpenDocument open;
  Shape* locked = open.addShape({100, 100}, {40, 30});
  Shape* free = open.addShape({200, 100}, {40, 30});
  locked->setLocked(true);
  auto controller = make<ZCKArrayController>();
  controller->setContent(Value(makeArray({Value(locked), Value(free)})));
  // Both objects are selected, so each write below is offered to the locked shape too.
  controller->setSelectionIndexes(IndexSet{0, 1});

  // One write, two outcomes: the free shape goes from 40 to 90 while the locked one keeps 40, and
  // the lock on one does not stop the write to the other.
  controller->setValueForKeyPath(Value(90.0), QStringLiteral("selection.width"));
  EXPECT_DOUBLE_EQ(locked->width(), 40);
  EXPECT_DOUBLE_EQ(free->width(), 90);
  controller->setValueForKeyPath(Value(true), QStringLiteral("selection.pinned"));
  EXPECT_TRUE(locked->pinned());
  EXPECT_TRUE(free->pinned());
  // A binding writes through the selection proxy: the same rule holds.
  controller->selection()->setValueForKey(Value(70.0), QStringLiteral("height"));
  EXPECT_DOUBLE_EQ(locked->height(), 30);
  EXPECT_DOUBLE_EQ(free->height(), 70);
  // Any other key path is the controller's own.
  controller->setValueForKeyPath(Value(true), QStringLiteral("editable"));
  EXPECT_TRUE(controller->isEditable());
}

TEST(SelectionControllers, TextSelectionStackAnnouncesAndKeepsTheElementsController) {
  test::OpenDocument open;
  ZCKBaseDocumentViewController& dvc = *open.dvc;
  // With nothing pushed, the bottom of the stack answers, and that is the elements controller.
  EXPECT_EQ(dvc.textSelectionController(), dvc.elementsController());
  auto watcher = make<KeyWatcher>();
  dvc.addObserver(watcher.get(), QStringLiteral("textSelectionController"), 0, nullptr);
  auto editor = make<ZVObjectController>();
  dvc.pushTextSelectionController(editor.get());
  EXPECT_EQ(dvc.textSelectionController(), editor.get());
  EXPECT_EQ(dvc.valueForKey(QStringLiteral("textSelectionController")).object(), editor.get());
  dvc.popTextSelectionController();
  dvc.popTextSelectionController();  // one pop too many changes nothing
  EXPECT_EQ(dvc.textSelectionController(), dvc.elementsController());
  // The bottom entry cannot be popped, so there is a controller to bind to however many pops come.
  EXPECT_EQ(dvc.textSelectionControllerStack().size(), 1u);
  // One push and one pop that took something off make two announcements; the surplus pop makes
  // none.
  EXPECT_EQ(watcher->changes, 2);
  // The watcher was registered by bare pointer, so it is taken off while both it and the
  // controller are still alive.
  dvc.removeObserver(watcher.get(), QStringLiteral("textSelectionController"), nullptr);
}

// An editor that only notes the author it is handed. The optional stays empty until the call
// comes, which tells "not called" from "called with an empty author".
class RecordingScriptEditor : public ZCKNSBaseScriptViewController {
 public:
  std::optional<QString> author;
  void setScriptMetaData(ScriptMetaData* metaData) override { author = metaData->author; }
};

// Two directions are covered: an editor finds the controller above it by walking up its parents,
// and script details given to the controller travel down to the editor and into the document's
// script.
TEST(SelectionControllers, EditorsFindTheirDocumentViewControllerAndTakeScriptMetaData) {
  test::OpenDocument open;
  auto editor = make<RecordingScriptEditor>();
  open.dvc->setScriptViewController(editor.get());
  EXPECT_EQ(editor->enclosingDocumentViewController(), open.dvc.get());
  // A document view controller answers the one above it, never itself.
  EXPECT_EQ(open.dvc->enclosingDocumentViewController(), nullptr);
  auto outer = make<ZCKBaseDocumentViewController>();
  auto middle = make<ZCKBaseViewController>();
  middle->setParentViewController(outer.get());
  open.dvc->setParentViewController(middle.get());
  // The walk passes over the plain view controller in the middle and stops at the first document
  // view controller above.
  EXPECT_EQ(open.dvc->enclosingDocumentViewController(), outer.get());

  auto metaData = make<ScriptMetaData>();
  metaData->author = QStringLiteral("R. Ink");
  open.dvc->updateScriptMetaData(*metaData);
  EXPECT_EQ(editor->author, QStringLiteral("R. Ink"));
  // Checked before the author is read through it, as the script could have no details at all.
  ASSERT_TRUE(open.doc->script()->metaData());
  EXPECT_EQ(open.doc->script()->metaData()->author, QStringLiteral("R. Ink"));
}

TEST(SelectionControllers, UnlockedSelectionIncludesSubclassesOfUnlockedElementsOnly) {
  test::OpenDocument open;
  Shape* shape = open.addShape({100, 100});
  Shape* other = open.addShape({200, 100});
  other->setLocked(true);
  open.dvc->selectElements({shape, other}, false);
  // The unlocked element is a Shape, yet asking for Contour succeeds: a subclass of the class
  // asked for is enough.
  EXPECT_TRUE(open.dvc->unlockedSelectedElementsIncludeClass(Contour::staticClass()));
  EXPECT_FALSE(open.dvc->unlockedSelectedElementsIncludeClass(Image::staticClass()));
  // Now the whole selection is locked, so even the elements' own class is not found and reordering
  // is off.
  shape->setLocked(true);
  EXPECT_FALSE(open.dvc->unlockedSelectedElementsIncludeClass(Shape::staticClass()));
  EXPECT_FALSE(open.dvc->valueForKey(QStringLiteral("canReorder")).toBool());
}

}  // namespace
}  // namespace vg
