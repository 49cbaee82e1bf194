// Toolbars: a customised order saved per identifier and restored for a new window,
// the customise sheet, and validation at most 10 times a second.
#include <QAction>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "ActionRecorder.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Containers/Toolbar.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Drives a toolbar through its delegate, its customise sheet and its validation, and checks the
// item order and enabled state that result. The delegate builds an item for each identifier it is
// asked for and points them all at one recorder, which the tests use both to refuse an action and
// to count those sent. Each toolbar made here has the same identifier, so they share one saved
// configuration: what one saves, the next loads. The tests therefore remove that key before making
// their first toolbar.
class EditorToolbarDelegate : public Object, public ToolbarDelegate {
 public:
  Ref<ActionRecorder> target = make<ActionRecorder>();
  Ref<ToolbarItem> itemForItemIdentifier(Toolbar&, const QString& id, bool) override {
    Ref<ToolbarItem> item = ToolbarItem::create(id);
    item->setLabel(id);
    item->setTarget(target.get());
    if (id == "save") item->setAction(QStringLiteral("save:"));
    if (id == "zoom") item->setAction(QStringLiteral("act:"));
    if (id == "search") {
      Ref<TextField> field = TextField::create(makeRect(0, 0, 120, 22));
      field->setAction(QStringLiteral("other:"));
      field->setTarget(target.get());
      item->setView(field.get());
    }
    return item;
  }
  // "search" is allowed but not among the defaults, which leaves the customise sheet an item to
  // add.
  QStringList allowedItemIdentifiers(Toolbar&) override { return {"save", "zoom", "search", ToolbarFlexibleSpaceItemIdentifier}; }
  QStringList defaultItemIdentifiers(Toolbar&) override { return {"save", ToolbarFlexibleSpaceItemIdentifier, "zoom"}; }
};

Ref<Toolbar> makeToolbar(EditorToolbarDelegate* delegate) {
  Ref<Toolbar> toolbar = Toolbar::create(QStringLiteral("EditorToolbar"));
  toolbar->setDelegate(delegate);
  toolbar->setAutosavesConfiguration(true);
  // Loading comes last because it needs the delegate to supply the items and autosaving on for the
  // saved order to count.
  toolbar->loadItems();
  return toolbar;
}

TEST(Toolbars, CustomisedOrderSurvivesReopeningTheWindow) {
  UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("NSToolbar Configuration EditorToolbar"));
  auto delegate = make<EditorToolbarDelegate>();
  const QStringList defaults{"save", ToolbarFlexibleSpaceItemIdentifier, "zoom"};
  {
    Ref<Window> window = Window::create(makeRect(100, 100, 500, 300), WindowStyleTitled);
    window->makeKeyAndOrderFront();
    Ref<Toolbar> toolbar = makeToolbar(delegate.get());
    EXPECT_EQ(toolbar->itemIdentifiers(), defaults);
    toolbar->runCustomizationPalette(window.get());
    Window* sheet = toolbar->customizationSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(attachedSheet(window.get()), sheet);
    Button* addSearch = nullptr;
    Button* done = nullptr;
    for (const Ref<View>& v : sheet->contentView()->subviews()) {
      auto* b = dynamic_cast<Button*>(v.get());
      if (b && b->identifier() == "search") addSearch = b;
      if (b && b->title() == "Done") done = b;
    }
    // Both pointers are dereferenced below, so the test has to stop here if either button was not
    // found.
    ASSERT_TRUE(addSearch && done);
    QTest::mouseClick(addSearch->controlWidget(), Qt::LeftButton);
    // The click appended search at index 3, after save, space and zoom. Moving it to 0 gives
    // search, save, space, zoom, which puts the space at index 2.
    toolbar->moveItem(3, 0);
    toolbar->removeItemAtIndex(2);  // the flexible space
    EXPECT_FALSE(toolbar->insertItemWithItemIdentifier(QStringLiteral("notAllowed"), 0));
    QTest::mouseClick(done->controlWidget(), Qt::LeftButton);
    EXPECT_EQ(toolbar->customizationSheet(), nullptr);
    EXPECT_EQ(toolbar->itemIdentifiers(), (QStringList{"search", "save", "zoom"}));
    window->close();
  }
  // A new toolbar object, so the customised order can reach it only through the saved
  // configuration.
  Ref<Toolbar> reopened = makeToolbar(delegate.get());
  EXPECT_EQ(reopened->itemIdentifiers(), (QStringList{"search", "save", "zoom"}));
  ASSERT_TRUE(reopened->qToolBar());
  EXPECT_EQ(reopened->qToolBar()->actions().size(), 3);
  reopened->resetToDefaultItems();
  // Another new toolbar shows that the reset changed the saved configuration and not just the
  // toolbar it was called on.
  EXPECT_EQ(makeToolbar(delegate.get())->itemIdentifiers(), defaults);

  // A saved order naming items no longer allowed keeps only the allowed ones.
  UserDefaults::standardUserDefaults().setObjectForKey(
      Value(makeDictionary({{QStringLiteral("TB Item Identifiers"),
                             Value(makeArray({Value("zoom"), Value("gone"), Value(42)}))}})),
      QStringLiteral("NSToolbar Configuration EditorToolbar"));
  // "gone" is not an allowed identifier and 42 is not a string, so one entry is left; the missing
  // defaults are not added back.
  EXPECT_EQ(makeToolbar(delegate.get())->itemIdentifiers(), QStringList{"zoom"});
}

TEST(Toolbars, ValidationRunsAtMostTenTimesASecond) {
  // The test above leaves a saved order of zoom alone; loaded here, it would leave no items at
  // indexes 1 and 2.
  UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("NSToolbar Configuration EditorToolbar"));
  auto delegate = make<EditorToolbarDelegate>();
  Ref<Toolbar> toolbar = makeToolbar(delegate.get());
  delegate->target->refused.insert(QStringLiteral("save:"));
  for (int i = 0; i < 50; ++i) toolbar->windowDidUpdate();
  // The first call validates at once; the other 49 fall within the same interval and add no pass
  // yet.
  EXPECT_EQ(toolbar->validationPasses(), 1);
  EXPECT_FALSE(toolbar->items()[0]->isEnabled());
  EXPECT_TRUE(toolbar->items()[2]->isEnabled());
  // The late requests make one more pass at the end of the interval.
  delegate->target->refused.clear();
  // Waiting runs the event loop, so the delayed pass can happen; 250 ms is well over the 100 ms
  // interval.
  QTest::qWait(250);
  EXPECT_EQ(toolbar->validationPasses(), 2);
  EXPECT_TRUE(toolbar->items()[0]->isEnabled());
  ASSERT_TRUE(toolbar->qToolBar());
  EXPECT_TRUE(toolbar->items()[0]->qAction()->isEnabled());
  // A click validates first and sends the action.
  toolbar->items()[0]->qAction()->trigger();
  EXPECT_EQ(delegate->target->count("save:"), 1);
}

}  // namespace
}  // namespace vg
