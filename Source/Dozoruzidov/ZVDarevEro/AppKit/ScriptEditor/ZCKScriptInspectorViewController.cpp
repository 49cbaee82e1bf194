/*
 * Builds the inspector's view in code and acts as data source for its two keyword tables. No
 * keyword is kept here: row counts, cell values and edits look up the script settings again
 * through the type chosen in the pop-up. An edit takes the tag array, changes it, puts it back on
 * the type's table and passes that to storeTable, which writes it to the settings and reloads the
 * visible table. The order of the pop-up items, their tags and the order of the tabs must agree,
 * since together they pick the element type and the table.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKScriptInspectorViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {

VG_DEFINE_CLASS(ZCKScriptInspectorViewController)

namespace {

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

// A cell value without a string is read as a number and written out as text, so 12.0 gives "12".
// Callers treat an empty result as no edit.
QString trimmedKeyword(const Value& value) {
  const QString* s = value.stringValue();
  return s ? s->trimmed() : QString::number(value.toDouble()).trimmed();
}

// Both indexes follow from the order in which loadView fills the pop-up: four plain items at 0 to
// 3, the separator at 4, then the balloon item. Adding an item means changing these and
// keyFromIndex together.
constexpr int SeparatorIndex = 4;
constexpr int BalloonIndex = 5;

}  // namespace

ZCKScriptInspectorViewController::ZCKScriptInspectorViewController() { setTitle(localized("Script")); }

ZCKScriptInspectorViewController::~ZCKScriptInspectorViewController() = default;

void ZCKScriptInspectorViewController::setDvc(ZCKBaseDocumentViewController* dvc) {
  // The base class takes the controller first because the reload reads its settings through dvc().
  // Before the view is loaded there is nothing to refresh, and loadView fills the tables itself.
  ZCKInspectorViewController::setDvc(dvc);
  if (isViewLoaded()) reloadVisibleMetaData();
}

void ZCKScriptInspectorViewController::loadView() {
  constexpr double Width = 260, Height = 320, Margin = 10, Row = 24;
  Ref<View> view = View::create(makeRect(0, 0, Width, Height));
  view->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);

  Ref<PopUpButton> popup = PopUpButton::create(makeRect(Margin, Height - Margin - Row, Width - 2 * Margin, Row));
  // The tag chooses the table: 0 shows the standard one, and the balloon item's 1 shows the one
  // with two columns.
  const std::pair<const char*, int> items[] = {{"Page", 0}, {"Panel", 0}, {"Caption", 0}, {"Lettering", 0}};
  for (const auto& [title, tag] : items) {
    popup->addItemWithTitle(localized(title));
    popup->itemAtIndex(popup->numberOfItems() - 1)->setTag(tag);
  }
  popup->menu()->addItem(MenuItem::separatorItem().get());
  popup->addItemWithTitle(localized("Balloon"));
  popup->itemAtIndex(BalloonIndex)->setTag(1);
  popup->selectItemAtIndex(0);
  popup->setTarget(this);
  popup->setAction(QStringLiteral("selectType:"));
  popup->setAutoresizingMask(ViewWidthSizable | ViewMinYMargin);
  view->addSubview(popup.get());
  // The members are weak, so once the local references go out of scope it is the view tree that
  // keeps the controls alive. The accessors can therefore return null, and the methods check for
  // it.
  m_typePopupButton = WeakRef<PopUpButton>(popup.get());

  // The tables fill the space between the buttons and the pop-up. With these constants they start
  // at y 38 and are 238 high, ending at 276, which is 10 below the pop-up's lower edge at 286.
  const Rect tableFrame = makeRect(Margin, Margin + Row + 4, Width - 2 * Margin, Height - 3 * Margin - 2 * Row - 4);
  Ref<TabView> tabs = TabView::create(tableFrame, true);
  tabs->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  const Rect inner{{0, 0}, tableFrame.size};

  Ref<TableView> standard = TableView::create(inner);
  Ref<TableColumn> keyword = TableColumn::create(ZCKScriptInspectorKeywordColumn, localized("Keyword"), inner.size.width);
  keyword->setEditable(true);
  standard->addTableColumn(keyword.get());
  standard->setDataSource(this);
  Ref<TableView> balloon = TableView::create(inner);
  Ref<TableColumn> tag = TableColumn::create(ZCKScriptInspectorTagColumn, localized("Keyword"), inner.size.width * 0.65);
  tag->setEditable(true);
  Ref<TableColumn> subtype = TableColumn::create(ZCKScriptInspectorSubtypeColumn, localized("Type"), inner.size.width * 0.35);
  subtype->setEditable(true);
  balloon->addTableColumn(tag.get());
  balloon->addTableColumn(subtype.get());
  balloon->setDataSource(this);
  for (TableView* table : {standard.get(), balloon.get()}) table->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  // Tab 0 must be the standard table and tab 1 the balloon table, because selectType selects them
  // by index.
  tabs->addTabViewItem(TabViewItem::create(Value(QStringLiteral("standard")), localized("Keywords"), standard.get()).get());
  tabs->addTabViewItem(TabViewItem::create(Value(QStringLiteral("balloon")), localized("Balloons"), balloon.get()).get());
  view->addSubview(tabs.get());
  m_metaDataTabView = WeakRef<TabView>(tabs.get());
  m_standardTableView = WeakRef<TableView>(standard.get());
  m_balloonTableView = WeakRef<TableView>(balloon.get());

  Ref<Button> add = Button::buttonWithTitle(QStringLiteral("+"), QStringLiteral("addMatch:"), this);
  add->setFrame(makeRect(Margin, Margin, Row + 8, Row));
  Ref<Button> remove = Button::buttonWithTitle(QStringLiteral("\u2212"), QStringLiteral("deleteMatch:"), this);
  // The add button ends at x 42 and this one starts at 46, leaving a gap of 4.
  remove->setFrame(makeRect(Margin + Row + 12, Margin, Row + 8, Row));
  for (Button* button : {add.get(), remove.get()}) {
    button->setAutoresizingMask(ViewMaxXMargin | ViewMaxYMargin);
    view->addSubview(button);
  }
  m_addButton = WeakRef<Button>(add.get());
  m_deleteButton = WeakRef<Button>(remove.get());
  setView(view.get());
  // Runs last, since selectType returns early until the weak members for the pop-up and the tabs
  // are set. It brings the matching tab forward and loads the first rows.
  selectType(popup.get());
}

// Walks from controller to document to script on each call and gives null as soon as a link is
// absent, so a change of document needs no update here. The enclosing controller is the fallback
// when none was set.
ScriptMetaData* ZCKScriptInspectorViewController::metaData() const {
  ZCKBaseDocumentViewController* controller = dvc();
  if (!controller) controller = const_cast<ZCKScriptInspectorViewController*>(this)->enclosingDocumentViewController();
  Script* script = controller && controller->document() ? controller->document()->script() : nullptr;
  return script ? script->metaData() : nullptr;
}

QString ZCKScriptInspectorViewController::keyFromIndex(int index) {
  switch (index) {
    case 0: return ScriptElementTypePage;
    case 1: return ScriptElementTypePanel;
    case 2: return ScriptElementTypeCaption;
    case 3: return ScriptElementTypeLettering;
    case BalloonIndex: return ScriptElementTypeBalloon;
    default: return {};
  }
}

QString ZCKScriptInspectorViewController::selectedElementType() const {
  PopUpButton* popup = typePopupButton();
  return popup ? keyFromIndex(popup->indexOfSelectedItem()) : QString();
}

// Null when there are no settings or the pop-up index maps to no type. The edit methods change the
// returned table and must pass it to storeTable to have it written back.
Ref<ScriptElementTypeMetaData> ZCKScriptInspectorViewController::selectedElementMetaData() const {
  ScriptMetaData* settings = metaData();
  const QString type = selectedElementType();
  return settings && !type.isEmpty() ? settings->metaDataForElementType(type) : nullptr;
}

void ZCKScriptInspectorViewController::selectType(Object*) {
  PopUpButton* popup = typePopupButton();
  TabView* tabs = metaDataTabView();
  if (!popup || !tabs) return;
  // The separator is no type: the pop-up stays on a real item.
  if (popup->indexOfSelectedItem() == SeparatorIndex) popup->selectItemAtIndex(BalloonIndex);
  tabs->selectTabViewItemAtIndex(popup->selectedTag() == 0 ? 0 : 1);
  reloadVisibleMetaData();
}

TableView* ZCKScriptInspectorViewController::visibleTableView() const {
  PopUpButton* popup = typePopupButton();
  if (!popup) return nullptr;
  return popup->selectedTag() == 0 ? standardTableView() : balloonTableView();
}

void ZCKScriptInspectorViewController::reloadVisibleMetaData() {
  if (TableView* table = visibleTableView()) table->reloadData();
}

void ZCKScriptInspectorViewController::storeTable(const Ref<ScriptElementTypeMetaData>& table) {
  // The element type is read from the pop-up again here, so the pop-up must still show the type
  // the table was fetched for. Storing precedes the reload because the reload reads its rows from
  // the settings.
  if (ScriptMetaData* settings = metaData()) settings->setMetaDataForElementType(table, selectedElementType());
  reloadVisibleMetaData();
}

void ZCKScriptInspectorViewController::addMatch(Object*) {
  Ref<ScriptElementTypeMetaData> table = selectedElementMetaData();
  if (!table) return;
  ValueArray tags = table->tags();
  tags.push_back(table->uniqueKeywordTag());
  table->setTags(std::move(tags));
  storeTable(table);
}

void ZCKScriptInspectorViewController::deleteMatch(Object*) {
  Ref<ScriptElementTypeMetaData> table = selectedElementMetaData();
  TableView* visible = visibleTableView();
  if (!table || !visible) return;
  ValueArray tags = table->tags();
  const int row = visible->selectedRow();
  // A negative row, as with no selection, or one past the end removes nothing; the unchanged tags
  // are then stored again.
  if (row >= 0 && size_t(row) < tags.size()) tags.erase(tags.begin() + row);
  table->setTags(std::move(tags));
  storeTable(table);
}

int ZCKScriptInspectorViewController::numberOfRows(TableView&) {
  Ref<ScriptElementTypeMetaData> table = selectedElementMetaData();
  return table ? int(table->tags().size()) : 0;
}

Value ZCKScriptInspectorViewController::objectValue(TableView& table, TableColumn* column, int row) {
  // The table is told apart by address rather than by the pop-up, so a request from a table that
  // is not in front still gets the right cell format.
  return &table == standardTableView() ? standardTableViewObjectValue(column, row) : balloonTableViewObjectValue(column, row);
}

void ZCKScriptInspectorViewController::setObjectValue(TableView& table, const Value& value, TableColumn* column, int row) {
  if (&table == standardTableView()) standardTableViewSetObjectValue(value, column, row);
  else balloonTableViewSetObjectValue(value, column, row);
}

Value ZCKScriptInspectorViewController::standardTableViewObjectValue(TableColumn*, int row) {
  Ref<ScriptElementTypeMetaData> table = selectedElementMetaData();
  // A row outside the current tags gives an empty value instead of reading past the array, for
  // example when the tags shrank before the table reloaded.
  if (!table || row < 0 || size_t(row) >= table->tags().size()) return {};
  return table->tags()[size_t(row)];
}

Value ZCKScriptInspectorViewController::balloonTableViewObjectValue(TableColumn* column, int row) {
  Ref<ScriptElementTypeMetaData> table = selectedElementMetaData();
  if (!table || row < 0 || size_t(row) >= table->tags().size()) return {};
  Ref<BalloonMetaDataTag> tag = table->tags()[size_t(row)].asRef<BalloonMetaDataTag>();
  // An entry that is not a balloon tag shows as an empty cell, and the setter below refuses to
  // edit it.
  if (!tag) return {};
  if (column && column->identifier() == ZCKScriptInspectorTagColumn) return Value(tag->keywordTag());
  return Value(tag->type());
}

void ZCKScriptInspectorViewController::standardTableViewSetObjectValue(const Value& value, TableColumn*, int row) {
  Ref<ScriptElementTypeMetaData> table = selectedElementMetaData();
  const QString keyword = trimmedKeyword(value);
  // A keyword that trims to nothing is dropped before anything is stored, so the old one stays.
  if (!table || keyword.isEmpty() || row < 0 || size_t(row) >= table->tags().size()) return;
  ValueArray tags = table->tags();
  tags[size_t(row)] = Value(keyword);
  table->setTags(std::move(tags));
  storeTable(table);
}

void ZCKScriptInspectorViewController::balloonTableViewSetObjectValue(const Value& value, TableColumn* column, int row) {
  Ref<ScriptElementTypeMetaData> table = selectedElementMetaData();
  if (!table || row < 0 || size_t(row) >= table->tags().size()) return;
  ValueArray tags = table->tags();
  Ref<BalloonMetaDataTag> old = tags[size_t(row)].asRef<BalloonMetaDataTag>();
  if (!old) return;
  // The edit goes into a new tag holding the old keyword and type, and the array entry is then
  // replaced. Changing the old object in place would also alter it for whoever else holds it.
  Ref<BalloonMetaDataTag> tag = BalloonMetaDataTag::tagWithType(old->keywordTag(), old->type());
  if (column && column->identifier() == ZCKScriptInspectorTagColumn) {
    // A blank keyword leaves the copied one standing, so clearing the cell does not lose the
    // entry.
    if (const QString keyword = trimmedKeyword(value); !keyword.isEmpty()) tag->setKeywordTag(keyword);
  } else {
    tag->setType(value.toInt());
  }
  tags[size_t(row)] = Value(tag);
  table->setTags(std::move(tags));
  storeTable(table);
}

}  // namespace vg
