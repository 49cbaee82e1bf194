// The bound pop-up: a chosen item's represented object reaches the model (from a
// submenu too), an unchanged choice writes nothing, and model changes select the item.
#include <QComboBox>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/PopUpButtons/ZVPopUpButton.h"
#include "Platform/Foundation/Bindings/KeyValueBinding.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

class PopUpChoiceModel : public Object {
  VG_OBJECT(PopUpChoiceModel, Object)
 public:
  int writes = 0;
  Value choice() const { return m_choice; }
  void setChoice(Value choice) {
    ++writes;
    setAndNotify(m_choice, choice, QStringLiteral("choice"));
  }
  static void describe(ClassBuilder<PopUpChoiceModel>& b) { b.property("choice", &PopUpChoiceModel::choice, &PopUpChoiceModel::setChoice); }

 private:
  Value m_choice;
};
VG_DEFINE_CLASS(PopUpChoiceModel)

namespace {

Ref<MenuItem> itemFor(const QString& title, const Value& object) {
  Ref<MenuItem> item = MenuItem::create(title);
  item->setRepresentedObject(object);
  return item;
}

TEST(ZVPopUpButton, ChosenItemsObjectIsWrittenThroughTheBinding) {
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 100), WindowStyleTitled);
  Ref<ZVPopUpButton> popUp = ZVPopUpButton::create(makeRect(10, 10, 200, 26));
  window->contentView()->addSubview(popUp.get());
  Ref<Menu> menu = Menu::create();
  menu->addItem(itemFor("Left", QStringLiteral("left")).get());
  menu->addItem(itemFor("Centre", QStringLiteral("centre")).get());
  Ref<Menu> more = Menu::create();
  more->addItem(itemFor("Justified", QStringLiteral("justified")).get());
  Ref<MenuItem> moreItem = MenuItem::create("More");
  moreItem->setSubmenu(more.get());
  menu->addItem(moreItem.get());
  // Set through the plain pop-up button, as a builder holding it as one does.
  static_cast<PopUpButton*>(popUp.get())->setMenu(menu.get());
  EXPECT_EQ(menu->delegate(), popUp.get());
  // Every item, the submenu's too, is wired to the pop-up; the submenu's holder is not.
  EXPECT_EQ(more->itemAtIndex(0)->target(), popUp.get());
  EXPECT_EQ(menu->itemAtIndex(1)->actionName(), QStringLiteral("itemDidSelect:"));
  EXPECT_TRUE(moreItem->actionName().isEmpty());

  auto model = make<PopUpChoiceModel>();
  model->setChoice(QStringLiteral("left"));
  model->writes = 0;
  bindToObject(*popUp, QStringLiteral("selectedObject"), model.get(), QStringLiteral("choice"));
  EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
  EXPECT_EQ(popUp->propertyKeyForBindingKey("selectedObject"), QStringLiteral("representedObject"));

  // Choosing in the widget, as a click would.
  auto* combo = qobject_cast<QComboBox*>(popUp->controlWidget());
  ASSERT_NE(combo, nullptr);
  combo->setCurrentIndex(1);
  Q_EMIT combo->activated(1);
  EXPECT_EQ(model->choice(), Value(QStringLiteral("centre")));
  EXPECT_EQ(model->writes, 1);
  EXPECT_EQ(popUp->lastSelectedItem(), menu->itemAtIndex(1));
  EXPECT_EQ(static_cast<PopUpButton*>(popUp.get())->selectedItem(), menu->itemAtIndex(1));
  EXPECT_EQ(popUp->representedObject(), Value(QStringLiteral("centre")));

  // The same choice again: the model already holds it, nothing is written.
  Q_EMIT combo->activated(1);
  EXPECT_EQ(model->writes, 1);

  // A submenu item reports through the same action, and is the item selected.
  EXPECT_TRUE(more->itemAtIndex(0)->performAction());
  EXPECT_EQ(model->choice(), Value(QStringLiteral("justified")));
  EXPECT_EQ(popUp->selectedItem(), more->itemAtIndex(0));
  EXPECT_EQ(model->writes, 2);

  // The model's change selects the item without writing back.
  model->setChoice(QStringLiteral("left"));
  EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
  EXPECT_EQ(popUp->representedObject(), Value(QStringLiteral("left")));
  EXPECT_EQ(model->writes, 3);
  unbind(*popUp, QStringLiteral("selectedObject"));
  window->close();
}

}  // namespace
}  // namespace vg
