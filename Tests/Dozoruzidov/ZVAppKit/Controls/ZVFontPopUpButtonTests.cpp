// The font pop-ups and their simple text cell: the face shows the cell's own title,
// the family menu is decorated once (separators, section titles, each family in its
// face), and the style menu shows each style of the current family in its face.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include "ControlShots.h"
#include "Dozoruzidov/ZVAppKit/PopUpButtons/ZVFontFamilyPopUpButton.h"
#include "Dozoruzidov/ZVAppKit/PopUpButtons/ZVFontStylePopUpButton.h"
#include "Dozoruzidov/ZVAppKit/PopUpButtons/ZVSimpleTextPopUpButtonCell.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontAssistant.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

struct FontPopUpFixture : ::testing::Test {
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 100), WindowStyleTitled);
  void SetUp() override { window->makeKeyAndOrderFront(); }
  void TearDown() override { window->close(); }
  QImage face(PopUpButton& popUp) {
    window->display();
    QApplication::processEvents();
    return popUp.controlWidget()->grab().toImage();
  }
};

TEST_F(FontPopUpFixture, SimpleTextCellShowsItsOwnTitleCentredAndTakesAChosenItemsTitle) {
  Ref<PopUpButton> popUp = PopUpButton::create(makeRect(10, 30, 200, 40));
  popUp->addItemsWithTitles({"Alpha", "Beta"});
  Ref<ZVSimpleTextPopUpButtonCell> cell = ZVSimpleTextPopUpButtonCell::create(QStringLiteral("Own title"));
  popUp->setCell(cell.get());
  window->contentView()->addSubview(popUp.get());

  // The selected item is Alpha; the face shows the cell's title and not the item's.
  EXPECT_EQ(popUp->titleOfSelectedItem(), QStringLiteral("Alpha"));
  EXPECT_EQ(popUp->title(), QStringLiteral("Own title"));
  const QImage own = face(*popUp);
  keepShot(own, "simple-text-pop-up");
  // Text sits in the middle band, none along the top and bottom edges.
  const int h = own.height();
  EXPECT_TRUE(hasDarkPixels(own, h / 2 - 4, h / 2 + 4, 8, own.width() - 30));
  EXPECT_FALSE(hasDarkPixels(own, 4, h / 2 - 10, 8, own.width() - 30));
  EXPECT_FALSE(hasDarkPixels(own, h / 2 + 10, h - 4, 8, own.width() - 30));

  // Choosing an item in the widget selects it and takes its title.
  auto* combo = qobject_cast<QComboBox*>(popUp->controlWidget());
  ASSERT_NE(combo, nullptr);
  Q_EMIT combo->activated(1);
  EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
  EXPECT_EQ(cell->title(), QStringLiteral("Beta"));
  EXPECT_NE(face(*popUp), own);

  // A title of its own again, while Beta stays selected.
  popUp->setTitle(QStringLiteral("Own title"));
  EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
  EXPECT_EQ(face(*popUp), own);
}

TEST_F(FontPopUpFixture, FamilyMenuIsDecoratedOnceWithEachFamilyInItsFace) {
  Ref<ZVFontFamilyPopUpButton> popUp = ZVFontFamilyPopUpButton::create(makeRect(10, 30, 200, 26));
  popUp->addItemsWithTitles({BundledFontPlistSectionTitlePrefix + "Dialogue", "Comic Neue", BundledFontPlistSeparator,
                             BundledFontPlistSectionTitlePrefix + "Other", "Humor Sans", "No Such Family"});
  Menu* menu = popUp->menu();
  menu->itemAtIndex(0)->setAction(QStringLiteral("act:"));
  window->contentView()->addSubview(popUp.get());
  popUp->awakeFromNib();
  EXPECT_EQ(menu->delegate(), popUp.get());
  EXPECT_FALSE(popUp->cell()->usesItemFromMenu());

  // Twice, as two openings would: the second pass changes nothing.
  popUp->synchronizeTitlesAndSelectedItem();
  popUp->synchronizeTitlesAndSelectedItem();
  ASSERT_EQ(menu->numberOfItems(), 6);
  int separators = 0;
  for (const Ref<MenuItem>& item : menu->items()) {
    separators += item->isSeparatorItem();
    EXPECT_EQ(item->tag(), ZVDecoratedMenuItemTag) << item->title().toStdString();
  }
  EXPECT_EQ(separators, 1);
  EXPECT_TRUE(menu->itemAtIndex(2)->isSeparatorItem());
  MenuItem* section = menu->itemAtIndex(0);
  EXPECT_EQ(section->title(), QStringLiteral("Dialogue"));
  EXPECT_FALSE(section->isEnabled());
  EXPECT_TRUE(section->actionName().isEmpty());
  EXPECT_EQ(section->indentationLevel(), 0);
  EXPECT_EQ(menu->itemAtIndex(3)->title(), QStringLiteral("Other"));

  MenuItem* comic = menu->itemAtIndex(1);
  EXPECT_EQ(comic->indentationLevel(), 1);
  ASSERT_TRUE(comic->titleFont());
  EXPECT_EQ(comic->titleFont()->familyName(), QStringLiteral("Comic Neue"));
  EXPECT_EQ(comic->titleFont()->pointSize(), 14);
  EXPECT_EQ(comic->titleMinimumLineHeight(), 22);
  ASSERT_TRUE(menu->itemAtIndex(4)->titleFont());
  EXPECT_EQ(menu->itemAtIndex(4)->titleFont()->familyName(), QStringLiteral("Humor Sans"));
  // A family that is not installed keeps a plain title.
  EXPECT_EQ(menu->itemAtIndex(5)->titleFont(), nullptr);
  EXPECT_EQ(menu->itemAtIndex(5)->indentationLevel(), 1);

  // The list the widget shows: families indented in their faces, the title rows disabled.
  auto* combo = qobject_cast<QComboBox*>(popUp->controlWidget());
  ASSERT_NE(combo, nullptr);
  auto* model = static_cast<QStandardItemModel*>(combo->model());
  EXPECT_EQ(QFontInfo(model->item(1)->font()).family(), QStringLiteral("Comic Neue"));
  EXPECT_EQ(model->item(1)->text(), QStringLiteral("    Comic Neue"));
  EXPECT_EQ(model->item(1)->sizeHint().height(), 22);
  EXPECT_FALSE(model->item(0)->isEnabled());
  combo->showPopup();
  QApplication::processEvents();
  keepShot(combo->view()->window()->grab().toImage(), "font-family-menu");
  combo->hidePopup();

  // Choosing a family shows its name on the face; selecting by index does the same.
  Q_EMIT combo->activated(4);
  EXPECT_EQ(popUp->title(), QStringLiteral("Humor Sans"));
  popUp->selectItemAtIndex(1);
  EXPECT_EQ(popUp->title(), QStringLiteral("Comic Neue"));
  EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
  popUp->setTitle(QStringLiteral("Mixed"));
  EXPECT_EQ(popUp->title(), QStringLiteral("Mixed"));
  keepShot(face(*popUp), "font-family-pop-up");
}

TEST_F(FontPopUpFixture, StyleMenuShowsEachStyleOfTheFamilyInItsFace) {
  Ref<ZVFontStylePopUpButton> popUp = ZVFontStylePopUpButton::create(makeRect(10, 30, 200, 26));
  popUp->addItemsWithTitles({"Regular", "Bold", "Italic", "Wide"});
  popUp->cell()->setControlSize(ControlSize::Small);
  window->contentView()->addSubview(popUp.get());
  popUp->awakeFromNib();
  auto* cell = dynamic_cast<ZVSimpleTextPopUpButtonCell*>(popUp->cell());
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->controlSize(), ControlSize::Small);
  EXPECT_TRUE(cell->title().isEmpty());
  EXPECT_EQ(popUp->menu()->delegate(), popUp.get());

  // Without a font there is no family: every item stays plain.
  popUp->setTitle(QStringLiteral("Bold"));
  for (const Ref<MenuItem>& item : popUp->menu()->items()) EXPECT_EQ(item->titleFont(), nullptr);

  popUp->setFont(Font::fontWithFamilyFaceSize(QStringLiteral("Comic Neue"), QString(), 20).get());
  popUp->setTitle(QStringLiteral("Bold"));
  EXPECT_EQ(popUp->title(), QStringLiteral("Bold"));
  struct Expected {
    int index;
    QString face;  // empty: plain
  } expected[] = {{0, "Regular"}, {1, "Bold"}, {2, "Italic"}, {3, ""}};
  for (const Expected& e : expected) {
    Font* font = popUp->menu()->itemAtIndex(e.index)->titleFont();
    if (e.face.isEmpty()) {
      EXPECT_EQ(font, nullptr);
      continue;
    }
    ASSERT_NE(font, nullptr) << e.face.toStdString();
    EXPECT_EQ(font->familyName(), QStringLiteral("Comic Neue"));
    EXPECT_EQ(font->faceName(), e.face);
    EXPECT_EQ(font->pointSize(), 13);
  }
  auto* combo = qobject_cast<QComboBox*>(popUp->controlWidget());
  ASSERT_NE(combo, nullptr);
  combo->showPopup();
  QApplication::processEvents();
  EXPECT_EQ(QFontInfo(static_cast<QStandardItemModel*>(combo->model())->item(1)->font()).styleName(), QStringLiteral("Bold"));
  keepShot(combo->view()->window()->grab().toImage(), "font-style-menu");
  combo->hidePopup();

  // The pop-up's font ends as the last styled face, same family.
  ASSERT_TRUE(popUp->font());
  EXPECT_EQ(popUp->font()->familyName(), QStringLiteral("Comic Neue"));
  EXPECT_EQ(popUp->font()->faceName(), QStringLiteral("Italic"));

  // Another family: its styles follow.
  popUp->setFont(Font::fontWithFamilyFaceSize(QStringLiteral("DejaVu Sans"), QString(), 13).get());
  popUp->selectItemAtIndex(1);
  EXPECT_EQ(popUp->title(), QStringLiteral("Bold"));
  ASSERT_TRUE(popUp->menu()->itemAtIndex(1)->titleFont());
  EXPECT_EQ(popUp->menu()->itemAtIndex(1)->titleFont()->familyName(), QStringLiteral("DejaVu Sans"));
  keepShot(face(*popUp), "font-style-pop-up");
}

}  // namespace
}  // namespace vg
