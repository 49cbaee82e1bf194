// Pop-up buttons: a menu of items (titles, tags, represented objects) with one
// selected; a pull-down shows its first item as the title and selects nothing. The
// items are validated when the menu is about to show; choosing one sends its own
// action when it has one, else the button's. The value is the selected index.
#pragma once
#include "Platform/UI/Controls/CellSlot.h"
#include "Platform/UI/Controls/PopUpButtonCell.h"

namespace vg {

class Menu;
class MenuItem;


class PopUpButton : public Control {
  VG_OBJECT(PopUpButton, Control)

 public:
  PopUpButton();
  ~PopUpButton() override;
  static Ref<PopUpButton> create(const Rect& frame, bool pullsDown = false);

  // The cell that shows the closed face; choosing an item goes through it.
  PopUpButtonCell* cell() const;
  void setCell(PopUpButtonCell* cell);
  // The face's title (the cell's); setting it selects the item with that title.
  QString title() const;
  virtual void setTitle(const QString& title);
  // Repaints the closed face.
  void redisplayFace();

  Menu* menu() const { return m_menu.get(); }
  virtual void setMenu(Menu* menu);
  bool pullsDown() const { return m_pullsDown; }

  void addItemWithTitle(const QString& title);
  void addItemsWithTitles(const QStringList& titles);
  void removeAllItems();
  int numberOfItems() const;
  MenuItem* itemAtIndex(int index) const;
  QStringList itemTitles() const;
  // Call after changing the menu's items directly.
  void synchronizeTitlesAndSelectedItem();

  int indexOfSelectedItem() const { return m_selected; }
  virtual MenuItem* selectedItem() const;
  QString titleOfSelectedItem() const;
  int64_t selectedTag() const;
  virtual void selectItemAtIndex(int index);
  bool selectItemWithTag(int64_t tag);
  bool selectItemWithTitle(const QString& title);
  bool selectItemWithRepresentedObject(const Value& object);

  Value objectValue() const override { return Value(m_selected); }
  void setObjectValue(const Value& value) override { selectItemAtIndex(value.toInt()); }
  // A bound tag of nothing (no value) selects no item.
  void setNilValueForKey(const QString& key) override;

  // What choosing an item does (validated first; disabled items are refused).
  void userChoseItemAtIndex(int index);

  // Bound content: one item for each object, titled by the matching content value
  // (else the object's description) and representing the object.
  Value content() const { return Value(m_content); }
  void setContent(const Value& content);
  Value contentValues() const { return Value(m_contentValues); }
  void setContentValues(const Value& values);
  Value selectedObject() const;
  void setSelectedObject(const Value& object) { selectItemWithRepresentedObject(object); }

  static void describe(ClassBuilder<PopUpButton>& b);

 protected:
  QStringList userBindings() const override {
    return {ValueBinding, SelectedIndexBinding, SelectedObjectBinding, SelectedTagBinding};
  }
  QWidget* makeControlWidget() override;
  void updateWidget() override;
  // A selection marker shows as a disabled first row above the items, selecting none.
  void showPlaceholder(const QString& binding, const QString& text) override;

 private:
  void setSelectedTagValue(int64_t tag) { selectItemWithTag(tag); }
  void rebuildFromContent();

  Ref<Menu> m_menu;
  CellSlot<PopUpButtonCell, PopUpButton> m_cell;
  ArrayPtr m_content;
  ArrayPtr m_contentValues;
  bool m_pullsDown = false;
  int m_selected = -1;
  QString m_markerText;  // the selection marker shown, if any
  bool m_updating = false;
};

}  // namespace vg
