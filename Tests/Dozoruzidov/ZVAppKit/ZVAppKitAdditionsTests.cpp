// The platform additions: cached named cursors, modifier tests, fitting a rect on
// screen, subview ordering, the responder-chain dump and the model objects behind an
// outline view's items.
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Platform/Foundation/Bindings/KeyValueBinding.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Dozoruzidov/ZVAppKit/ImageBrowser/ZVImageBrowser.h"
#include "Platform/UI/Containers/CollectionView.h"
#include "Platform/UI/Containers/OutlineView.h"
#include "Platform/UI/Containers/SplitView.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Containers/Toolbar.h"
#include "Platform/UI/Containers/TreeController.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Tests the helper functions one by one, with real views, windows and controllers as their input.
// The longest test binds fields and sets delegates across a window, removes them all in one call,
// and then changes the model to prove that nothing listens any more. The last one maps an
// outline's items, which are controller nodes, back to the folders they stand for. Small model
// classes defined between the tests supply the observable text and the tree of children.
TEST(ZVAppKitAdditions, CursorsAreCachedByImageAndHotSpot) {
  Ref<Cursor> a = zvCursorWithImageNamed(QStringLiteral("CursorWarp"), makePoint(2, 2));
  Ref<Cursor> b = zvCursorWithImageNamed(QStringLiteral("CursorWarp"), makePoint(2, 2));
  Ref<Cursor> c = zvCursorWithImageNamed(QStringLiteral("CursorWarp"), makePoint(3, 3));
  ASSERT_TRUE(a && c);
  // Compares pointers: the same name and hot spot must return the same object, while another hot
  // spot needs a cursor of its own.
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), c.get());
  EXPECT_EQ(warpCursor().get(), a.get());
  EXPECT_EQ(penCursor()->hotSpot(), makePoint(5, 2));
  // The loop variable hides the make template inside this loop; here it is a pointer to a cursor
  // function.
  for (auto make : {resizeHorizontalCursor, resizeVerticalCursor, resizeDiagonalUpCursor, resizeDiagonalDownCursor,
                    rotateCursor, rotate90Cursor, rotate180Cursor, rotate270Cursor, penAddCursor, penCloseCursor})
    EXPECT_TRUE(make());
  EXPECT_FALSE(zvCursorWithImageNamed(QStringLiteral("NoSuchCursor")));
  EXPECT_FALSE(zvCursorWithImageNamed(QStringLiteral("../Images/placeholder")));  // names, never paths
}

TEST(ZVAppKitAdditions, ModifierTestsReadTheirOwnBit) {
  // Caps lock is set next to shift so that a test confusing the two bits would fail on the second
  // event.
  Ref<Event> shiftAndCaps = Event::mouseEvent(EventType::LeftMouseDown, {}, ModifierShift | ModifierCapsLock, nullptr);
  Ref<Event> capsOnly = Event::mouseEvent(EventType::LeftMouseDown, {}, ModifierCapsLock, nullptr);
  EXPECT_TRUE(shiftKeyIsDown(*shiftAndCaps));
  EXPECT_FALSE(shiftKeyIsDown(*capsOnly));
  Ref<Event> all = Event::mouseEvent(EventType::LeftMouseDown, {}, ModifierCommand | ModifierOption | ModifierControl,
                                     nullptr);
  EXPECT_TRUE(commandKeyIsDown(*all) && optionKeyIsDown(*all) && controlKeyIsDown(*all));
  EXPECT_FALSE(shiftKeyIsDown(*all));
}

TEST(ZVAppKitAdditions, RectsFitOnScreenWithoutResizing) {
  // Spans x 0 to 1000 and y 40 to 740. The bottom is not zero, so code that ignored the frame's
  // origin would show up.
  const Rect visible = makeRect(0, 40, 1000, 700);
  // 50 points off the right edge and 20 below the bottom.
  EXPECT_EQ(rectInsideRectForRect(visible, makeRect(650, 20, 400, 300)), makeRect(600, 40, 400, 300));
  // The left edge moves from -10 to 0. The top would be 600 + 300 = 900, which is 160 above 740,
  // so y drops to 440.
  EXPECT_EQ(rectInsideRectForRect(visible, makeRect(-10, 600, 400, 300)), makeRect(0, 440, 400, 300));
  // Larger than the frame: aligned with its bottom and left edges.
  EXPECT_EQ(rectInsideRectForRect(visible, makeRect(-100, 0, 2000, 2000)), makeRect(0, 40, 2000, 2000));
}

TEST(ZVAppKitAdditions, SubviewOrderAndChainDump) {
  auto left = View::create(makeRect(10, 0, 5, 5));
  auto right = View::create(makeRect(20, 0, 5, 5));
  EXPECT_EQ(compareSubviewsByX(left.get(), right.get()), -1);
  EXPECT_EQ(compareSubviewsByX(right.get(), left.get()), 1);
  EXPECT_EQ(compareSubviewsByX(left.get(), left.get()), 0);
  // A missing second view makes the first one sort after it, so the comparison accepts null there.
  EXPECT_EQ(compareSubviewsByX(left.get(), nullptr), 1);

  Ref<Window> window = Window::create(makeRect(0, 0, 100, 100), WindowStyleTitled);
  auto flipped = make<ZVFlippedView>();
  // make just constructs the object; the frame is set in this second step.
  flipped->initWithFrame(makeRect(0, 0, 10, 10));
  window->contentView()->addSubview(flipped.get());
  EXPECT_TRUE(flipped->isFlipped());
  std::vector<QString> lines;
  // The sink writes into a local vector by reference, so it must be removed before that vector
  // goes out of scope.
  UnifiedLog::setCaptureSink([&](const LogEntry& e) { lines.push_back(e.text); });
  dumpResponderChain(flipped.get());
  UnifiedLog::setCaptureSink(nullptr);
  ASSERT_EQ(lines.size(), 3u);  // the view, the content view, the window
  EXPECT_TRUE(lines[0].contains(QStringLiteral("ZVFlippedView")));
  // The window's base coordinates start at its frame's origin, so converting to the screen adds
  // that origin.
  EXPECT_EQ(zvConvertBaseToScreen(window.get(), makePoint(5, 6)),
            makePoint(window->frame().origin.x + 5, window->frame().origin.y + 6));
  window->close();
}

// A model with one observable text, for the teardown of bindings.
class TeardownModel : public Object {
  VG_OBJECT(TeardownModel, Object)
 public:
  const QString& text() const { return m_text; }
  // setAndNotify announces the change under the key "text", and this is what carries a new value
  // to the bound fields.
  void setText(const QString& text) { setAndNotify(m_text, text, QStringLiteral("text")); }
  // Publishes the accessors under the key that the bindings name, so they can reach the text
  // without knowing the class.
  static void describe(ClassBuilder<TeardownModel>& b) { b.property("text", &TeardownModel::text, &TeardownModel::setText); }

 private:
  QString m_text;
};
VG_DEFINE_CLASS_NAMED(TeardownModel, "AdditionsTeardownModel")

TEST(ZVAppKitAdditions, RemoveSubviewBindingsClearsTheTreeHiddenTabsIncluded) {
  Ref<Window> window = Window::create(makeRect(0, 0, 400, 300), WindowStyleTitled);
  auto model = make<TeardownModel>();
  auto owner = make<TeardownModel>();
  Ref<TextField> shown = TextField::create(makeRect(10, 10, 200, 24));
  Ref<TextField> hidden = TextField::create(makeRect(10, 10, 200, 24));
  Ref<TabView> tabs = TabView::create(makeRect(0, 40, 400, 200));
  auto first = make<View>();
  first->initWithFrame(makeRect(0, 0, 400, 200));
  auto second = make<View>();
  second->initWithFrame(makeRect(0, 0, 400, 200));
  // The second field lives on the tab that is never selected in this test.
  second->addSubview(hidden.get());
  tabs->addTabViewItem(TabViewItem::create(Value(1), QStringLiteral("One"), first.get()).get());
  tabs->addTabViewItem(TabViewItem::create(Value(2), QStringLiteral("Two"), second.get()).get());
  tabs->selectTabViewItemAtIndex(0);
  // An unselected tab's view is not in the view hierarchy, so a teardown that followed subviews
  // alone would miss it. The assertion guards this premise of the test.
  ASSERT_FALSE(second->isDescendantOf(tabs.get()));
  window->contentView()->addSubview(shown.get());
  window->contentView()->addSubview(tabs.get());
  for (TextField* field : {shown.get(), hidden.get()}) {
    bindToObject(*field, QStringLiteral("value"), model.get(), QStringLiteral("text"));
    // Target and delegate share one owner that stays alive throughout, so a null found later comes
    // from the teardown and not from a weak reference running out.
    field->setTarget(owner.get());
    field->setDelegate(owner.get());
  }
  // A collection view beside them and an image browser on the hidden tab, whose target
  // (held strongly) is a controller that nothing else keeps.
  Ref<CollectionView> grid = CollectionView::create(makeRect(220, 10, 100, 24));
  window->contentView()->addSubview(grid.get());
  grid->setDelegate(owner.get());
  grid->setDataSource(owner.get());
  Ref<ZVImageBrowser> browser = ZVImageBrowser::create(makeRect(0, 40, 200, 100));
  second->addSubview(browser.get());
  browser->setDelegate(owner.get());
  browser->setDataSource(owner.get());
  // Watches the controller without keeping it alive, so its release can be seen.
  WeakRef<TeardownModel> controller;
  {
    // Once this block ends, the browser's target is the one strong reference left.
    auto made = make<TeardownModel>();
    controller = WeakRef<TeardownModel>(made.get());
    browser->setTarget(made.get());
  }
  ASSERT_TRUE(controller.lock());
  // Bound twice: the teardown takes both.
  bindToObject(*shown, QStringLiteral("toolTip"), model.get(), QStringLiteral("text"));
  bindToObject(*shown, QStringLiteral("toolTip"), model.get(), QStringLiteral("text"));
  tabs->setDelegate(owner.get());
  // Shows that the binding works on the hidden tab before the teardown; without this the later
  // check could pass on a field that was never bound.
  model->setText(QStringLiteral("before"));
  ASSERT_EQ(hidden->stringValue(), QStringLiteral("before"));
  // No split view encloses the field, so the search ends with null.
  EXPECT_EQ(enclosingSplitView(hidden.get()), nullptr);

  removeSubviewBindings(window->contentView());
  for (TextField* field : {shown.get(), hidden.get()}) {
    // The tool tip binding made twice on the shown field has to be gone along with the value
    // binding.
    EXPECT_TRUE(exposedBindings(*field).isEmpty());
    EXPECT_EQ(field->target(), nullptr);
    EXPECT_EQ(field->delegate(), nullptr);
  }
  EXPECT_EQ(tabs->delegate(), nullptr);
  EXPECT_EQ(grid->delegate(), nullptr);
  EXPECT_EQ(grid->dataSource(), nullptr);
  EXPECT_EQ(browser->delegate(), nullptr);
  EXPECT_EQ(browser->dataSource(), nullptr);
  EXPECT_EQ(browser->target(), nullptr);
  EXPECT_FALSE(controller.lock()) << "the browser let its controller go";
  model->setText(QStringLiteral("after"));
  // The field keeps its last text: the teardown cuts the connection but does not clear what is
  // displayed.
  EXPECT_EQ(hidden->stringValue(), QStringLiteral("before"));
  window->close();
}

TEST(ZVAppKitAdditions, EnclosingSplitViewAndToolbarItemsByIdentifier) {
  Ref<SplitView> split = SplitView::create(makeRect(0, 0, 400, 300));
  auto pane = make<View>();
  pane->initWithFrame(makeRect(0, 0, 200, 300));
  auto inner = make<View>();
  inner->initWithFrame(makeRect(0, 0, 20, 20));
  pane->addSubview(inner.get());
  split->addArrangedSubview(pane.get());
  EXPECT_EQ(enclosingSplitView(inner.get()), split.get());
  // The search begins above the view it is given, so a split view does not count as enclosing
  // itself.
  EXPECT_EQ(enclosingSplitView(split.get()), nullptr);

  // Items "A", "B", "A" from a delegate.
  class Items : public Object, public ToolbarDelegate {
   public:
    Ref<ToolbarItem> itemForItemIdentifier(Toolbar&, const QString& identifier, bool) override {
      return ToolbarItem::create(identifier);
    }
    QStringList allowedItemIdentifiers(Toolbar&) override { return {QStringLiteral("A"), QStringLiteral("B")}; }
    // "A" appears twice on purpose, to show which item a lookup picks when identifiers repeat.
    QStringList defaultItemIdentifiers(Toolbar&) override { return {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")}; }
  };
  auto items = make<Items>();
  Ref<Toolbar> toolbar = Toolbar::create(QStringLiteral("AdditionsToolbar"));
  toolbar->setDelegate(items.get());
  // Asks the delegate for the default identifiers and then for an item for each, giving three
  // items.
  toolbar->loadItems();
  ASSERT_EQ(toolbar->items().size(), 3u);
  // Of the two "A" items, at index 0 and 2, the lookup returns the first.
  EXPECT_EQ(toolbarItemWithIdentifier(toolbar.get(), QStringLiteral("A")), toolbar->items()[0].get());
  EXPECT_EQ(toolbarItemWithIdentifier(toolbar.get(), QStringLiteral("B")), toolbar->items()[1].get());
  EXPECT_EQ(toolbarItemWithIdentifier(toolbar.get(), QStringLiteral("Missing")), nullptr);
}

// A folder of the outline: its name and the folders inside it.
class OutlineFolder : public Object {
 public:
  QString name;
  std::vector<Ref<OutlineFolder>> children;
  static Ref<OutlineFolder> with(const char* name, std::vector<Ref<OutlineFolder>> children = {}) {
    auto folder = make<OutlineFolder>();
    folder->name = QString::fromLatin1(name);
    folder->children = std::move(children);
    return folder;
  }
  // The tree controller reads the children through this key. They are wrapped in a new array on
  // each call, while the folders inside are the same objects, so looking up a node by folder still
  // works. Other keys go to the base class.
  Value valueForKey(const QString& key) const override {
    if (key == "name") return Value(name);
    if (key != "children") return Object::valueForKey(key);
    ValueArray items;
    for (const Ref<OutlineFolder>& child : children) items.push_back(Value(child));
    return Value(makeArray(std::move(items)));
  }
};

// The tree is first > inner > deep, with second beside first. The lookup depends on which rows are
// open, so the same item is tried before and after expanding.
TEST(ZVAppKitAdditions, RealItemsOfAnOutlineAreFoundUnderExpandedRowsOnly) {
  Ref<OutlineFolder> deep = OutlineFolder::with("deep");
  Ref<OutlineFolder> inner = OutlineFolder::with("inner", {deep});
  Ref<OutlineFolder> first = OutlineFolder::with("first", {inner});
  Ref<OutlineFolder> second = OutlineFolder::with("second");
  // The argument is the key under which an object gives its children.
  Ref<TreeController> tree = TreeController::create(QStringLiteral("children"));
  tree->setContent({first, second});
  Ref<OutlineView> outline = OutlineView::create(makeRect(0, 0, 200, 200));
  outline->addTableColumn(TableColumn::create(QStringLiteral("name"), QStringLiteral("Name")).get());
  Ref<OutlineView> unbound = OutlineView::create(makeRect(0, 0, 200, 200));
  // Without a content binding there is no controller to search, so even a valid node gives null.
  EXPECT_EQ(realItemForOpaqueItem(unbound.get(), Value(tree->nodeForObject(first.get()))), nullptr);

  bindToObject(*outline, QStringLiteral("content"), tree.get(), QStringLiteral("arrangedObjects"));
  ASSERT_EQ(outline->numberOfRows(), 2);
  // Items are the controller's nodes, not the folders.
  const Value firstItem = outline->itemAtRow(0), secondItem = outline->itemAtRow(1);
  EXPECT_EQ(firstItem.object(), tree->nodeForObject(first.get()));
  EXPECT_EQ(outline->value(outline->tableColumns()[0].get(), firstItem).string(), QStringLiteral("first"));
  EXPECT_EQ(realItemForOpaqueItem(outline.get(), firstItem), first);
  EXPECT_EQ(realItemForOpaqueItem(outline.get(), secondItem), second);
  // The node exists in the controller although no row shows it yet; the lookup still answers null
  // while its parents are collapsed.
  const Value deepItem(tree->nodeForObject(deep.get()));
  EXPECT_EQ(realItemForOpaqueItem(outline.get(), deepItem), nullptr);
  // Two levels down, once both rows above it are open; the rows after still count.
  outline->expandItem(firstItem);
  // With first open, row 1 is inner. Opening it gives the rows first, inner, deep and second,
  // hence 4.
  outline->expandItem(outline->itemAtRow(1));
  ASSERT_EQ(outline->numberOfRows(), 4);
  EXPECT_TRUE(outline->itemAtRow(2).isIdenticalTo(deepItem));
  EXPECT_EQ(realItemForOpaqueItem(outline.get(), deepItem), deep);
  EXPECT_EQ(realItemForOpaqueItem(outline.get(), outline->itemAtRow(1)), inner);
  // second has moved from row 1 to row 3, and must be found past the nested rows.
  EXPECT_EQ(realItemForOpaqueItem(outline.get(), secondItem), second);
  // A value that is not one of the nodes is answered with null.
  EXPECT_EQ(realItemForOpaqueItem(outline.get(), Value(QStringLiteral("stranger"))), nullptr);
  unbind(*outline, QStringLiteral("content"));
}

}  // namespace
}  // namespace vg
