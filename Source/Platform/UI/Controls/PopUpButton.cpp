/*
 * Keeps a menu and a selected index, and mirrors both into a Qt widget: a combo box for a pop-up,
 * a tool button with the menu for a pull-down. The menu and the index are the source; updateWidget
 * rebuilds the widget's rows from them after each change. A user's choice comes back as a row
 * number, is checked against the item, selected through the cell and then sent as an action. Bound
 * content replaces the menu's items while trying to keep the same object selected, and a selection
 * marker temporarily takes an extra row on top.
 */
#include "Platform/UI/Controls/PopUpButton.h"

#include <QComboBox>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolButton>

#include "Platform/Foundation/Collections/ArrayConvertible.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Fonts/FontConversion.h"
#include "Platform/UI/Images/ImageConversion.h"
#include "Platform/UI/Controls/PopUpButtonCell.h"
#include "Platform/UI/Controls/WidgetPainting.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/LiteralTitle.h"

namespace vg {

VG_DEFINE_CLASS(PopUpButton)

namespace {

// Validates the menu just before the list shows.
class PopUpComboBox : public QComboBox {
 public:
  explicit PopUpComboBox(PopUpButton* button) : m_button(button) {}
  void showPopup() override {
    // Has to run before the list opens, because it validates the items and rebuilds the rows the
    // list is about to show.
    m_button->synchronizeTitlesAndSelectedItem();
    QComboBox::showPopup();
  }

 protected:
  // A cell with a title of its own, or one that draws the interior, paints the face.
  void paintEvent(QPaintEvent* event) override {
    PopUpButtonCell* cell = m_button->cell();
    // The ordinary case is left to Qt, which shows the current row's icon and text.
    if (cell->usesItemFromMenu() && !cell->drawsInterior()) return QComboBox::paintEvent(event);
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentIcon = QIcon();
    // The frame is painted without icon or text when the cell draws the interior; otherwise the
    // cell's title takes the place of the current row's text.
    option.currentText = cell->drawsInterior() ? QString() : cell->title();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (!cell->drawsInterior()) return painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    // Keeps the button alive while the cell's drawing code runs.
    Ref<PopUpButton> hold(m_button);
    paintThroughGraphicsContext(*this, painter, [&](GraphicsContext&) {
      cell->drawInteriorWithFrame(makeRect(0, 0, width(), height()), *m_button);
    });
  }

 private:
  PopUpButton* m_button;
};

}  // namespace

void PopUpButton::describe(ClassBuilder<PopUpButton>& b) {
  b.property("content", &PopUpButton::content, &PopUpButton::setContent)
      .property("contentValues", &PopUpButton::contentValues, &PopUpButton::setContentValues)
      .property("selectedIndex", &PopUpButton::indexOfSelectedItem, &PopUpButton::selectItemAtIndex)
      .property("selectedObject", &PopUpButton::selectedObject, &PopUpButton::setSelectedObject)
      .property("selectedTag", &PopUpButton::selectedTag, &PopUpButton::setSelectedTagValue);
}

PopUpButton::PopUpButton() : m_menu(Menu::create()) {}
PopUpButton::~PopUpButton() = default;

Ref<PopUpButton> PopUpButton::create(const Rect& frame, bool pullsDown) {
  auto button = make<PopUpButton>();
  // Must be set before the cell or the widget is made, since both are chosen by it.
  button->m_pullsDown = pullsDown;
  button->initWithFrame(frame);
  return button;
}

PopUpButtonCell* PopUpButton::cell() const {
  return m_cell.get(this, [this] { return PopUpButtonCell::create(m_pullsDown); });
}

void PopUpButton::setCell(PopUpButtonCell* cell) {
  m_cell.put(cell, this);
  redisplayFace();
}

QString PopUpButton::title() const { return cell()->title(); }
void PopUpButton::setTitle(const QString& title) { cell()->setTitle(title); }

void PopUpButton::redisplayFace() {
  if (QWidget* widget = controlWidget()) widget->update();
}

void PopUpButton::setMenu(Menu* menu) {
  m_menu = menu ? Ref<Menu>(menu) : Menu::create();
  // A pop-up with items starts on the first one; an empty menu or a pull-down has no selection,
  // which is -1.
  m_selected = (!m_pullsDown && m_menu->numberOfItems() > 0) ? 0 : -1;
  updateWidget();
}

void PopUpButton::addItemWithTitle(const QString& title) {
  // Titles stay unique: adding "A" to A, B removes the old A and gives B, A.
  if (int existing = m_menu->indexOfItemWithTitle(title); existing >= 0) m_menu->removeItemAtIndex(existing);
  m_menu->addItem(title, QString());
  // The first item added to a pop-up without a selection becomes the selected one.
  if (m_selected < 0 && !m_pullsDown) m_selected = 0;
  updateWidget();
}

void PopUpButton::addItemsWithTitles(const QStringList& titles) {
  for (const QString& title : titles) addItemWithTitle(title);
}

void PopUpButton::removeAllItems() {
  m_menu->removeAllItems();
  m_selected = -1;
  updateWidget();
}

int PopUpButton::numberOfItems() const { return m_menu->numberOfItems(); }
MenuItem* PopUpButton::itemAtIndex(int index) const { return m_menu->itemAtIndex(index); }

QStringList PopUpButton::itemTitles() const {
  QStringList titles;
  for (const Ref<MenuItem>& item : m_menu->items()) titles << item->title();
  return titles;
}

void PopUpButton::synchronizeTitlesAndSelectedItem() {
  m_menu->update();
  // Items may have been removed directly from the menu, leaving the index past the end. A pop-up
  // then falls back to its first item, or to -1 if none are left.
  if (m_selected >= numberOfItems()) m_selected = numberOfItems() > 0 && !m_pullsDown ? 0 : -1;
  updateWidget();
}

MenuItem* PopUpButton::selectedItem() const { return m_menu->itemAtIndex(m_selected); }

QString PopUpButton::titleOfSelectedItem() const {
  MenuItem* item = selectedItem();
  return item ? item->title() : QString();
}

int64_t PopUpButton::selectedTag() const {
  MenuItem* item = selectedItem();
  return item ? item->tag() : -1;
}

void PopUpButton::setNilValueForKey(const QString& key) {
  // A tag is a plain integer and cannot hold "no value", so that case is turned into an empty
  // selection here.
  if (key == QLatin1String("selectedTag")) return selectItemAtIndex(-1);
  Control::setNilValueForKey(key);
}

void PopUpButton::selectItemAtIndex(int index) {
  if (m_pullsDown) return;
  // A real selection ends the marker, and its extra row goes with the next rebuild.
  m_markerText.clear();
  // An index out of range clears the selection. The selectItemWith methods rely on this: a failed
  // search passes on its negative index, deselects and returns false.
  m_selected = index >= 0 && index < numberOfItems() ? index : -1;
  storeValue(Value(m_selected));
  updateWidget();
}

bool PopUpButton::selectItemWithTag(int64_t tag) {
  const int index = m_menu->indexOfItemWithTag(tag);
  selectItemAtIndex(index);
  return index >= 0;
}

bool PopUpButton::selectItemWithTitle(const QString& title) {
  const int index = m_menu->indexOfItemWithTitle(title);
  selectItemAtIndex(index);
  return index >= 0;
}

bool PopUpButton::selectItemWithRepresentedObject(const Value& object) {
  const int index = m_menu->indexOfItemWithRepresentedObject(object);
  selectItemAtIndex(index);
  return index >= 0;
}

void PopUpButton::setContent(const Value& content) {
  m_content = arrayFromValue(content);
  rebuildFromContent();
}

void PopUpButton::setContentValues(const Value& values) {
  m_contentValues = arrayFromValue(values);
  rebuildFromContent();
}

Value PopUpButton::selectedObject() const {
  MenuItem* item = selectedItem();
  return item ? item->representedObject() : Value();
}

void PopUpButton::rebuildFromContent() {
  // Read before the items are removed, as the selected object is found through its menu item.
  const Value selected = selectedObject();
  const int previous = m_selected;
  m_menu->removeAllItems();
  // The objects decide the number of items; the titles count only when there are no objects.
  const size_t count = m_content ? m_content->size() : m_contentValues ? m_contentValues->size() : 0;
  for (size_t i = 0; i < count; ++i) {
    const Value object = m_content ? m_content->at(i) : Value();
    // An object without a matching title is shown by its own text, so a list of titles may be
    // shorter than the content.
    const Value title = m_contentValues && i < m_contentValues->size() ? m_contentValues->at(i) : object;
    MenuItem* item = m_menu->addItem(title.isString() ? title.string() : title.description(), QString());
    item->setRepresentedObject(object);
  }
  const int index = selected.isNone() ? -1 : m_menu->indexOfItemWithRepresentedObject(selected);
  // The same object wins, then the same position, then the first item. With B selected at 1 in A,
  // B, C: new content B, C selects 0; X, Y has no B and keeps 1; X alone falls back to 0. A
  // pull-down stays at -1.
  m_selected = index >= 0 ? index : previous >= 0 && previous < int(count) ? previous : (count > 0 && !m_pullsDown ? 0 : -1);
  storeValue(Value(m_selected));
  updateWidget();
}

void PopUpButton::showPlaceholder(const QString& binding, const QString& text) {
  const bool selection = binding == ValueBinding || binding == SelectedIndexBinding ||
                         binding == SelectedObjectBinding || binding == SelectedTagBinding;
  // Only the bindings that choose an item get a marker row; others, and pull-downs, use the base
  // class's display.
  if (!selection || m_pullsDown) return Control::showPlaceholder(binding, text);
  // Shown only: a marker selects no item and writes nothing back.
  m_markerText = text;
  m_selected = -1;
  updateWidget();
}

void PopUpButton::userChoseItemAtIndex(int index) {
  // The item and the button are both held, because the actions sent below may change the menu or
  // release the button.
  Ref<PopUpButton> hold(this);
  Ref<MenuItem> item(m_menu->itemAtIndex(index));
  if (!item || item->isSeparatorItem() || !isEnabled()) return;
  // Checked again at the moment of choice, as the state may have changed since the list opened. On
  // refusal the refresh puts the combo box, which has already moved to the chosen row, back on the
  // selected item.
  if (m_menu->autoenablesItems() && !item->actionName().isEmpty() && !m_menu->validateItem(*item)) {
    updateWidget();
    return;
  }
  if (!item->isEnabled() && item->actionName().isEmpty() && !m_menu->autoenablesItems()) return;
  // Selected before any action goes out, so receivers already see the new selection.
  if (!m_pullsDown) cell()->selectItem(item.get());
  if (!item->actionName().isEmpty()) {
    userActed(false);
    Application::shared().sendAction(item->actionName(), item->target(), item.get());
  } else {
    userActed(true);
  }
}

QWidget* PopUpButton::makeControlWidget() {
  if (m_pullsDown) {
    auto* button = new QToolButton();
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
  }
  auto* combo = new PopUpComboBox(this);
  combo->setFocusPolicy(Qt::TabFocus);
  // Qt emits this signal only for a user's choice, not when updateWidget sets the current row, so
  // a rebuild does not come back as a choice.
  QObject::connect(combo, &QComboBox::activated, [this](int index) {
    // The marker's row comes first while it shows, and choosing it does nothing.
    if (!m_markerText.isEmpty()) --index;
    // With the marker showing, row 0 turns into -1 and is ignored, while row 3 means item 2.
    if (index >= 0) userChoseItemAtIndex(index);
  });
  return combo;
}

void PopUpButton::updateWidget() {
  // A refresh requested while one is running is dropped, so the rows are not cleared halfway
  // through being filled.
  if (m_updating) return;
  m_updating = true;
  if (auto* combo = dynamic_cast<QComboBox*>(controlWidget())) {
    combo->clear();
    // The cast holds because a combo box creates a standard item model by default and none other
    // is set here.
    auto* model = static_cast<QStandardItemModel*>(combo->model());
    if (!m_markerText.isEmpty()) {
      combo->addItem(m_markerText);
      if (QStandardItem* row = model->item(0)) row->setEnabled(false);
    }
    for (const Ref<MenuItem>& item : m_menu->items()) {
      if (item->isSeparatorItem()) {
        // A separator takes a row too, which keeps row numbers equal to item indices.
        combo->insertSeparator(combo->count());
        continue;
      }
      combo->addItem(iconFromImage(item->image()), item->displayedTitle());
      if (QStandardItem* row = model->item(combo->count() - 1)) {
        row->setEnabled(item->isEnabled());
        row->setToolTip(item->toolTip());
        if (Font* font = item->titleFont()) {
          row->setFont(qFontFromFont(*font));
          if (item->titleMinimumLineHeight() > 0) row->setSizeHint(QSize(-1, int(item->titleMinimumLineHeight())));
        }
      }
    }
    // The marker is row 0 when present. Otherwise the row equals the item index, and -1 leaves the
    // face without a current row.
    combo->setCurrentIndex(m_markerText.isEmpty() ? m_selected : 0);
    combo->update();
  } else if (auto* button = dynamic_cast<QToolButton*>(controlWidget())) {
    // A pull-down is titled by its first item, and an empty menu gives an empty title.
    MenuItem* first = m_menu->itemAtIndex(0);
    button->setText(first ? literalTitle(first->title()) : QString());
    button->setMenu(m_menu->qMenu());
  }
  m_updating = false;
}

}  // namespace vg
