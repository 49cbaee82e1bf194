// Menus: items validated when the menu shows and again when triggered, key
// equivalents of the main menu reaching the chain from a focused widget, the
// delegate's update and context menus.
#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include "ActionRecorder.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/MenuWidget.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Menus/MenuBuilder.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

class RebuildingDelegate : public Object, public MenuDelegate {
 public:
  int updates = 0, opens = 0, closes = 0;
  void menuNeedsUpdate(Menu& menu) override {
    ++updates;
    menu.removeAllItems();
    for (int i = 0; i < 3; ++i) menu.addItem(QStringLiteral("Recent %1").arg(i), QStringLiteral("act:"))->setTag(i);
  }
  void menuWillOpen(Menu&) override { ++opens; }
  void menuDidClose(Menu&) override { ++closes; }
};

struct MenuFixture : ::testing::Test {
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 200), WindowStyleTitled);
  Ref<ActionRecorder> target = make<ActionRecorder>();
  void SetUp() override {
    window->makeKeyAndOrderFront();
    QApplication::setActiveWindow(window->widget());
  }
  void TearDown() override {
    Menu::setMainMenu(nullptr);
    window->close();
  }
};

TEST_F(MenuFixture, ItemsAreValidatedWhenShownAndAgainWhenTriggered) {
  Ref<Menu> menu = MenuBuilder(QStringLiteral("Edit"))
                       .item(QStringLiteral("Save"), QStringLiteral("save:"), QStringLiteral("s")).target(target.get())
                       .separator()
                       .item(QStringLiteral("Other"), QStringLiteral("other:")).target(target.get())
                       .item(QStringLiteral("Nobody"), QStringLiteral("nobodyDoesThis:"))
                       .build();
  target->refused.insert(QStringLiteral("other:"));
  menu->popUpAtPointInView(makePoint(10, 10), window->contentView());
  QMenu* qMenu = menu->qMenu();
  ASSERT_TRUE(qMenu->isVisible());
  EXPECT_TRUE(menu->itemAtIndex(0)->isEnabled());
  EXPECT_FALSE(menu->itemAtIndex(2)->isEnabled());
  EXPECT_FALSE(menu->itemAtIndex(3)->isEnabled());
  EXPECT_FALSE(menu->itemAtIndex(2)->qAction()->isEnabled());
  // The target changes its mind after the menu showed: the trigger is refused.
  target->refused.insert(QStringLiteral("save:"));
  menu->itemAtIndex(0)->qAction()->trigger();
  EXPECT_EQ(target->count("save:"), 0);
  EXPECT_FALSE(menu->itemAtIndex(0)->isEnabled());
  target->refused.clear();
  menu->update();  // what showing the menu again does
  menu->itemAtIndex(0)->qAction()->trigger();
  ASSERT_EQ(target->count("save:"), 1);
  EXPECT_EQ(target->received[0].sender, menu->itemAtIndex(0));
  qMenu->close();
}

TEST_F(MenuFixture, MainMenuKeyEquivalentsReachTheTargetFromAFocusedField) {
  Ref<Menu> main = MenuBuilder()
                       .submenu(QStringLiteral("File"), [&](MenuBuilder& m) {
                         m.item(QStringLiteral("Save"), QStringLiteral("save:"), QStringLiteral("s")).target(target.get());
                         m.item(QStringLiteral("Save As…"), QStringLiteral("other:"), QStringLiteral("S")).target(target.get());
                       })
                       .build();
  Menu::setMainMenu(main.get());
  Ref<TextField> field = TextField::create(makeRect(10, 10, 120, 24));
  window->contentView()->addSubview(field.get());
  auto* line = static_cast<QLineEdit*>(field->controlWidget());
  line->setFocus();

  QTest::keyClick(line, Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(line, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(target->count("save:"), 1);
  EXPECT_EQ(target->count("other:"), 1);
  // Refused by validation: nothing is sent, and the key goes on to the field.
  target->refused.insert(QStringLiteral("save:"));
  QTest::keyClick(line, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(target->count("save:"), 1);
  // The field keeps its own editing keys; plain typing is never a key equivalent.
  QTest::keyClicks(line, QStringLiteral("s"));
  EXPECT_EQ(line->text(), QStringLiteral("s"));
  // A key event of our own, as a window's keyDown would give it.
  target->refused.clear();
  Ref<Event> key = Event::keyEvent(EventType::KeyDown, ModifierCommand, window.get(), QStringLiteral("s"),
                                   QStringLiteral("s"), false, 1);
  EXPECT_TRUE(main->performKeyEquivalent(*key));
  EXPECT_EQ(target->count("save:"), 2);

  std::unique_ptr<QMenuBar> bar(makeMenuBar(main.get()));
  ASSERT_TRUE(bar);
  ASSERT_EQ(bar->actions().size(), 1);
  EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("File"));
}

TEST_F(MenuFixture, DelegateRebuildsBeforeShowingAndContextMenusOpenAtTheEvent) {
  Ref<Menu> menu = Menu::create(QStringLiteral("Recent"));
  auto delegate = make<RebuildingDelegate>();
  menu->setDelegate(delegate.get());
  Ref<Event> click = Event::mouseEvent(EventType::RightMouseDown, makePoint(50, 150), 0, window.get());
  Menu::popUpContextMenu(menu.get(), *click, window->contentView());
  QMenu* qMenu = menu->qMenu();
  ASSERT_TRUE(qMenu->isVisible());
  EXPECT_EQ(delegate->updates, 1);
  EXPECT_EQ(delegate->opens, 1);
  EXPECT_EQ(qMenu->actions().size(), 3);
  // Opened at the event's point: 50 from the left, 200 - 150 from the top of the window (a
  // menu too tall for the screen is moved up, so its rect holds the point).
  const QPoint expected = window->widget()->mapToGlobal(QPoint(50, 50));
  EXPECT_EQ(qMenu->pos().x(), expected.x());
  EXPECT_TRUE(qMenu->geometry().contains(expected));
  qMenu->actions()[1]->trigger();
  ASSERT_EQ(target->count("act:"), 0);  // no target and nobody in the chain implements it
  qMenu->close();
  EXPECT_EQ(delegate->closes, 1);
  EXPECT_EQ(menu->indexOfItemWithTag(2), 2);
}

TEST_F(MenuFixture, AReopenedMenuShowsItsKeptPictureOnlyWhileNothingItDrawsChanged) {
  Ref<Menu> menu = Menu::create();
  for (int i = 0; i < 30; ++i) menu->addItem(QStringLiteral("Item %1").arg(i), QStringLiteral("other:"))->setTarget(target.get());
  auto shown = [&] {
    menu->popUpAtPointInView(makePoint(10, 10), window->contentView());
    QApplication::processEvents();
    const QImage picture = menu->qMenu()->grab().toImage();
    menu->qMenu()->close();
    QApplication::processEvents();
    return picture;
  };
  const QImage first = shown();
  auto* widget = dynamic_cast<MenuWidget*>(menu->qMenu());
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(widget->hasRestingPicture());
  EXPECT_EQ(shown(), first);
  // The kept picture is what the menu draws afresh.
  menu->popUpAtPointInView(makePoint(10, 10), window->contentView());
  QApplication::processEvents();
  widget->forgetRestingPicture();
  EXPECT_EQ(menu->qMenu()->grab().toImage(), first);
  menu->qMenu()->close();
  QApplication::processEvents();
  // A highlighted item is drawn as such, and the resting picture comes back after it.
  menu->popUpAtPointInView(makePoint(10, 10), window->contentView());
  QApplication::processEvents();
  menu->qMenu()->setActiveAction(menu->itemAtIndex(3)->qAction());
  EXPECT_NE(menu->qMenu()->grab().toImage(), first);
  menu->qMenu()->setActiveAction(nullptr);
  EXPECT_EQ(menu->qMenu()->grab().toImage(), first);
  menu->qMenu()->close();
  // Validation now disables every item: the reopened menu must show them greyed.
  target->refused.insert(QStringLiteral("other:"));
  const QImage disabled = shown();
  EXPECT_FALSE(menu->itemAtIndex(0)->isEnabled());
  EXPECT_NE(disabled, first);
  // A title change is drawn too.
  target->refused.clear();
  shown();
  menu->itemAtIndex(0)->setTitle(QStringLiteral("Renamed"));
  EXPECT_NE(shown(), first);
}

TEST_F(MenuFixture, ItemTitlesTakeTheirOwnFontAndIndentation) {
  Ref<Menu> menu = Menu::create();
  MenuItem* family = menu->addItem(QStringLiteral("Comic Neue"), QString());
  MenuItem* plain = menu->addItem(QStringLiteral("Plain"), QString());
  Ref<Font> comic = Font::fontWithFamilyFaceSize(QStringLiteral("Comic Neue"), QStringLiteral("Bold"), 14);
  ASSERT_TRUE(comic);
  family->setTitleFont(comic.get(), 22);
  family->setIndentationLevel(1);
  menu->qMenu();
  const QFont shown = family->qAction()->font();
  EXPECT_EQ(QFontInfo(shown).family(), QStringLiteral("Comic Neue"));
  EXPECT_EQ(QFontInfo(shown).styleName(), QStringLiteral("Bold"));
  EXPECT_EQ(shown.pixelSize(), 14);
  EXPECT_EQ(family->qAction()->text(), QStringLiteral("    Comic Neue"));
  EXPECT_EQ(family->title(), QStringLiteral("Comic Neue"));
  EXPECT_EQ(family->titleMinimumLineHeight(), 22);
  EXPECT_NE(plain->qAction()->font().family(), QStringLiteral("Comic Neue"));
  // Back to the menu's font: no line height of its own either.
  family->setTitleFont(nullptr, 22);
  EXPECT_EQ(family->titleMinimumLineHeight(), 0);
  EXPECT_NE(family->qAction()->font().family(), QStringLiteral("Comic Neue"));
}

TEST_F(MenuFixture, ItemPicturesShowAtTheirOwnSize) {
  Ref<Menu> menu = Menu::create();
  MenuItem* small = menu->addItem(QStringLiteral("Small"), QString());
  small->setImage(RasterImage::create({12, 12}).get());
  menu->qMenu();
  const int plainHeight = menu->qMenu()->actionGeometry(small->qAction()).height();
  // A 60 by 40 picture gets its own height; the small one's row grows alike.
  MenuItem* large = menu->addItem(QString(), QString());
  Ref<RasterImage> picture = RasterImage::createDrawnBy({60, 40}, false, [](const Rect&) { return true; });
  large->setImage(picture.get());
  EXPECT_GE(menu->qMenu()->actionGeometry(large->qAction()).height(), 40);
  EXPECT_GE(menu->qMenu()->actionGeometry(large->qAction()).width(), 60);
  // Without it, the menu's rows are as before.
  menu->removeItem(large);
  EXPECT_EQ(menu->qMenu()->actionGeometry(small->qAction()).height(), plainHeight);
}

}  // namespace
}  // namespace vg
