/*
 * Runs the sheet that sets a comic's page size: a list of grouped sizes, a choice between that
 * list and the printer's setup, and fields for size, margins and orientation. Selecting a size
 * copies it into the fields. Edited fields go back to the user size named m_formatName when the
 * selection moves or OK is pressed; OK also saves the user's sizes and gives the document a new
 * format built from the fields. m_sizeChanged marks the fields as edited, and the last group in
 * m_pageFormatsArray is the user's.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/PageSetup/ZCKPageSetupViewController.h"

#include <QFileInfo>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Application/ZCKAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Document/ZCKDocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Formatters/ZCKUnitsFormatter.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Controls/Button.h"

namespace vg {

VG_DEFINE_CLASS(ZCKPageSetupViewController)

namespace {

const QString PageTypesKey = QStringLiteral("Page Types");
const QString NameKey = QStringLiteral("Name");
const QString NameColumn = QStringLiteral("Name");
// Width and height are at least this many points.
constexpr double MinimumSide = 10;

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }
QString userGroupName() { return localized("User Sizes"); }

Ref<TextField> label(View* content, const char* text, const Rect& frame) {
  Ref<TextField> field = TextField::labelWithString(localized(text));
  field->setFrame(frame);
  content->addSubview(field.get());
  return field;
}

Ref<Button> button(View* content, Ref<Button> made, const Rect& frame) {
  made->setFrame(frame);
  content->addSubview(made.get());
  return made;
}

// A field left empty has a nil object value; a field not created yet counts as empty too.
bool hasValue(const TextField* field) { return field && !field->objectValue().isNil(); }

}  // namespace

// These names have to match the strings given to the buttons in loadView, whose actions are sent
// to this controller.
void ZCKPageSetupViewController::describe(ClassBuilder<ZCKPageSetupViewController>& b) {
  b.action("ok:", &ZCKPageSetupViewController::ok);
  b.action("cancel:", &ZCKPageSetupViewController::cancel);
  b.action("addUserFormat:", &ZCKPageSetupViewController::addUserFormat);
  b.action("deleteUserFormat:", &ZCKPageSetupViewController::deleteUserFormat);
  b.action("selectMode:", &ZCKPageSetupViewController::selectMode);
  b.action("showPageSetup:", &ZCKPageSetupViewController::showPageSetup);
  b.action("selectOrientation:", &ZCKPageSetupViewController::selectOrientation);
}

ZCKPageSetupViewController::~ZCKPageSetupViewController() {
  // The outline may be referenced elsewhere and outlive this controller, so it is made to forget
  // it as data source and delegate.
  if (m_formatsOutlineView) {
    m_formatsOutlineView->setDataSource(nullptr);
    m_formatsOutlineView->setDelegate(nullptr);
  }
}

Ref<ZCKPageSetupViewController> ZCKPageSetupViewController::initWithDocumentViewController(ZCKDocumentViewController* dvc) {
  auto controller = make<ZCKPageSetupViewController>();
  // Held weakly, so each use locks it and copes with the document view being gone.
  controller->m_documentViewController = WeakRef<ZCKDocumentViewController>(dvc);
  return controller;
}

QString ZCKPageSetupViewController::userFormatsPath() { return ZCKAppDelegate::pageFormatsPathForDomain(ZCKUserDomainMask); }

// ---- The sheet ---------------------------------------------------------------------

void ZCKPageSetupViewController::loadView() {
  Ref<View> content = View::create(makeRect(0, 0, 580, 380));
  // The outline scrolls by itself.
  m_formatsOutlineView = OutlineView::create(makeRect(20, 60, 220, 300));
  Ref<TableColumn> column = TableColumn::create(NameColumn, localized("Page Size"), 200);
  // Editing is allowed for the column as a whole; shouldEditTableColumn then limits it to the
  // user's own sizes.
  column->setEditable(true);
  m_formatsOutlineView->addTableColumn(column.get());
  content->addSubview(m_formatsOutlineView.get());
  button(content.get(), Button::buttonWithTitle(QStringLiteral("+"), QStringLiteral("addUserFormat:"), this), makeRect(20, 24, 32, 28));
  m_deleteButton = button(content.get(), Button::buttonWithTitle(QStringLiteral("−"), QStringLiteral("deleteUserFormat:"), this),
                          makeRect(56, 24, 32, 28));

  m_customOption = button(content.get(), Button::radioButtonWithTitle(localized("Page size from the list"), QStringLiteral("selectMode:"), this),
                          makeRect(260, 336, 300, 20));
  m_systemOption = button(content.get(), Button::radioButtonWithTitle(localized("The printer's page setup"), QStringLiteral("selectMode:"), this),
                          makeRect(260, 310, 300, 20));
  m_pageSetupButton = button(content.get(), Button::buttonWithTitle(localized("Page Setup…"), QStringLiteral("showPageSetup:"), this),
                             makeRect(280, 276, 150, 28));

  struct FieldPlace {
    const char* title;
    Ref<TextField>* field;
    Rect label, frame;
  };
  // Each row points at the member that is to hold the field, so one loop creates all six. Being
  // the delegate of each, this controller gets controlTextDidEndEditing for margins as well as for
  // width and height.
  const FieldPlace places[] = {
      {"Width:", &m_pageWidth, makeRect(260, 238, 60, 20), makeRect(325, 234, 100, 24)},
      {"Height:", &m_pageHeight, makeRect(260, 206, 60, 20), makeRect(325, 202, 100, 24)},
      {"Top:", &m_topMargin, makeRect(260, 150, 60, 20), makeRect(325, 146, 90, 24)},
      {"Bottom:", &m_bottomMargin, makeRect(420, 150, 60, 20), makeRect(480, 146, 90, 24)},
      {"Left:", &m_leftMargin, makeRect(260, 118, 60, 20), makeRect(325, 114, 90, 24)},
      {"Right:", &m_rightMargin, makeRect(420, 118, 60, 20), makeRect(480, 114, 90, 24)},
  };
  label(content.get(), "Margins", makeRect(260, 176, 200, 20));
  for (const FieldPlace& place : places) {
    label(content.get(), place.title, place.label);
    *place.field = TextField::textFieldWithString(QString());
    (*place.field)->setFrame(place.frame);
    (*place.field)->setDelegate(this);
    content->addSubview(place.field->get());
  }
  m_portraitButton = button(content.get(), Button::radioButtonWithTitle(localized("Portrait"), QStringLiteral("selectOrientation:"), this),
                            makeRect(440, 238, 120, 20));
  m_landscapeButton = button(content.get(), Button::radioButtonWithTitle(localized("Landscape"), QStringLiteral("selectOrientation:"), this),
                             makeRect(440, 206, 120, 20));

  Ref<Button> cancelButton = button(content.get(), Button::buttonWithTitle(localized("Cancel"), QStringLiteral("cancel:"), this),
                                    makeRect(370, 16, 95, 28));
  // This is the Escape key; Return, below, presses OK.
  cancelButton->setKeyEquivalent(QStringLiteral("\x1b"));
  Ref<Button> okButton = button(content.get(), Button::buttonWithTitle(localized("OK"), QStringLiteral("ok:"), this),
                                makeRect(475, 16, 95, 28));
  okButton->setKeyEquivalent(QStringLiteral("\r"));
  setView(content.get());
}

void ZCKPageSetupViewController::viewDidLoad() {
  // The groups have to be there before the outline gets its data source and reloads, since
  // numberOfChildrenOfItem and child answer from them.
  _loadPageFormats();
  m_formatsOutlineView->setDataSource(this);
  m_formatsOutlineView->setDelegate(this);
  m_formatsOutlineView->reloadData();
  _updateFromComic();
  _setFormatters();
  updateDeleteButton();
}

// The comic's own format is selected in the list; the fields keep the comic's values,
// which may differ from the list's (margins changed in the document inspector).
void ZCKPageSetupViewController::viewDidAppear() {
  PageFormat* format = _comicFormat();
  // A comic whose format has no name, or a name not in the list, turns the printer option on, even
  // if _updateFromComic chose the list before. The fields keep their values.
  if (!format) return setCustomFormat(false);
  // While this is set, outlineViewSelectionDidChange leaves the fields alone; otherwise the list's
  // margins would replace the comic's.
  m_selectingComicFormat = true;
  _selectFormat(format);
  m_selectingComicFormat = false;
}

std::vector<TextField*> ZCKPageSetupViewController::fields() const {
  return {m_pageWidth.get(), m_pageHeight.get(), m_topMargin.get(), m_bottomMargin.get(), m_leftMargin.get(), m_rightMargin.get()};
}

// ---- The list ----------------------------------------------------------------------

void ZCKPageSetupViewController::_loadPageFormats() {
  // A second load would append each group again and mix the file's sizes with those edited in
  // memory.
  if (m_loaded) return;
  willChangeValueForKey(QStringLiteral("pageFormats"));
  m_pageFormatsArray.clear();
  m_pageFormatsArray.reserve(20);
  for (const Ref<PageFormat>& format : PageFormat::loadPageFormatsInFolder(Bundle::resourcePath() + QStringLiteral("/PageTypes.plist"), true)) {
    const QString group = format->group();
    // Groups are made in the order in which they first occur: formats of groups A, B, A give A
    // with two members, then B with one.
    int index = _pageFormatsGroupNamed(group);
    if (index < 0) {
      m_pageFormatsArray.push_back(Group{group, {}});
      index = int(m_pageFormatsArray.size()) - 1;
    }
    m_pageFormatsArray[size_t(index)].members.push_back(format);
  }
  // The user's group is always there, empty without a file.
  Group user{userGroupName(), {}};
  const QString path = userFormatsPath();
  if (!path.isEmpty())
    for (const Ref<PageFormat>& format : PageFormat::loadPageFormatsInFolder(path, false)) user.members.push_back(format);
  // It has to stay the last group: the methods that edit, delete, recognise or save user sizes
  // reach it through back().
  m_pageFormatsArray.push_back(std::move(user));
  m_loaded = true;
  didChangeValueForKey(QStringLiteral("pageFormats"));
}

int ZCKPageSetupViewController::_pageFormatsGroupNamed(const QString& name) const {
  for (size_t i = 0; i < m_pageFormatsArray.size(); ++i)
    if (m_pageFormatsArray[i].name == name) return int(i);
  return -1;
}

// Compares names and not objects, so a format that is not itself in the list still finds its
// entry. Where the same name occurs in several groups the first one wins, which puts the shipped
// sizes before the user's.
int ZCKPageSetupViewController::_groupOfFormat(const PageFormat* format) const {
  if (!format) return -1;
  for (size_t i = 0; i < m_pageFormatsArray.size(); ++i)
    for (const Ref<PageFormat>& member : m_pageFormatsArray[i].members)
      if (member->name() == format->name()) return int(i);
  return -1;
}

// Returns the list's own object for that name, the one child() hands to the outline, so that
// _selectFormat can look up its row.
PageFormat* ZCKPageSetupViewController::_displayFormatInGroup(int group, const PageFormat* format) const {
  if (group < 0 || group >= int(m_pageFormatsArray.size()) || !format) return nullptr;
  for (const Ref<PageFormat>& member : m_pageFormatsArray[size_t(group)].members)
    if (member->name() == format->name()) return member.get();
  return nullptr;
}

PageFormat* ZCKPageSetupViewController::_comicFormat() const {
  ZCKDocumentViewController* dvc = m_documentViewController.lock().get();
  PageFormat* format = dvc && dvc->comic() ? dvc->comic()->pageFormat() : nullptr;
  if (!format || format->name().isEmpty()) return nullptr;
  return _displayFormatInGroup(_groupOfFormat(format), format);
}

bool ZCKPageSetupViewController::_isUserGroupItem(const Value& item) const {
  auto* format = item.as<PageFormat>();
  if (!format || m_pageFormatsArray.empty()) return false;
  // Compares objects here and not names, so a shipped size that shares its name with a user size
  // is never renamed or deleted. A group row holds a number, fails the cast above and gives false.
  for (const Ref<PageFormat>& member : m_pageFormatsArray.back().members)
    if (member.get() == format) return true;
  return false;
}

int ZCKPageSetupViewController::_userFormatsItem() const {
  if (!m_formatsOutlineView) return -1;
  for (int row = 0; row < m_formatsOutlineView->numberOfRows(); ++row) {
    const Value item = m_formatsOutlineView->itemAtRow(row);
    if (item.isNumber() && item.toInt() == int(m_pageFormatsArray.size()) - 1) return row;
  }
  return -1;
}

// Group rows are represented by their index as a number and size rows by the PageFormat object;
// the data source methods tell them apart with isNumber. With three groups, item 2 is the user's
// group.
Value ZCKPageSetupViewController::groupItem(int group) const { return Value(int64_t(group)); }

bool ZCKPageSetupViewController::isUserFormatSelected() const {
  if (!m_formatsOutlineView) return false;
  const std::vector<int> rows = m_formatsOutlineView->selectedRowIndexes();
  // With several rows selected only the first one counts, as in deleteUserFormat.
  return !rows.empty() && _isUserGroupItem(m_formatsOutlineView->itemAtRow(rows.front()));
}

void ZCKPageSetupViewController::_selectFormat(PageFormat* format) {
  const int group = _groupOfFormat(format);
  if (group < 0 || !m_formatsOutlineView) return;
  // The members of a collapsed group have no rows, so the group is opened before the row is looked
  // up.
  m_formatsOutlineView->expandItem(groupItem(group));
  const int row = m_formatsOutlineView->rowForItem(Value(Ref<Object>(format)));
  if (row >= 0) m_formatsOutlineView->selectRowIndexes({row});
}

int ZCKPageSetupViewController::numberOfChildrenOfItem(OutlineView&, const Value& item) {
  // The nil item is the root, whose children are the groups.
  if (item.isNil()) return int(m_pageFormatsArray.size());
  if (item.isNumber() && item.toInt() >= 0 && item.toInt() < int(m_pageFormatsArray.size()))
    return int(m_pageFormatsArray[size_t(item.toInt())].members.size());
  return 0;
}

Value ZCKPageSetupViewController::child(OutlineView&, int index, const Value& item) {
  if (item.isNil()) return groupItem(index);
  if (!item.isNumber() || item.toInt() < 0 || item.toInt() >= int(m_pageFormatsArray.size())) return {};
  const auto& members = m_pageFormatsArray[size_t(item.toInt())].members;
  return index >= 0 && index < int(members.size()) ? Value(Ref<Object>(members[size_t(index)])) : Value();
}

bool ZCKPageSetupViewController::isItemExpandable(OutlineView&, const Value& item) { return item.isNumber(); }

Value ZCKPageSetupViewController::objectValue(OutlineView&, TableColumn*, const Value& item) {
  if (item.isNumber() && item.toInt() >= 0 && item.toInt() < int(m_pageFormatsArray.size()))
    return Value(m_pageFormatsArray[size_t(item.toInt())].name);
  if (auto* format = item.as<PageFormat>()) return Value(format->name());
  return {};
}

// Renaming a user size; the size being edited keeps its edits under the new name.
void ZCKPageSetupViewController::setObjectValue(OutlineView&, const Value& value, TableColumn*, const Value& item) {
  auto* format = item.as<PageFormat>();
  const QString name = value.isString() ? value.string().trimmed() : QString();
  // An empty or blank name is refused, and so are group rows and shipped sizes.
  if (!format || !_isUserGroupItem(item) || name.isEmpty()) return;
  // Compared before setName, while the format still has its old name. Without this,
  // _updateUserFormat would look for the old name and lose the edits.
  if (format->name() == m_formatName) m_formatName = name;
  format->setName(name);
}

bool ZCKPageSetupViewController::shouldEditTableColumn(OutlineView&, TableColumn*, const Value& item) {
  return _isUserGroupItem(item);
}

bool ZCKPageSetupViewController::outlineViewShouldSelectItem(OutlineView& view, const Value& item) {
  if (item.isNumber()) {
    if (view.isItemExpanded(item)) view.collapseItem(item);
    else view.expandItem(item);
  }
  return true;
}

void ZCKPageSetupViewController::outlineViewSelectionDidChange(OutlineView& view) {
  willChangeValueForKey(QStringLiteral("isUserFormatSelected"));
  // Any change of the selection turns the list option on, also one that clears the selection.
  setCustomFormat(true);
  // Has to run before the fields are refilled: they still hold the edits, and m_formatName still
  // names the size that was selected before.
  _updateUserFormat();
  const int row = view.selectedRow();
  if (row >= 0) {
    const Value item = view.itemAtRow(row);
    if (auto* format = item.as<PageFormat>()) {
      if (!m_selectingComicFormat) _updateFromPageFormat(format);
      m_customFormat = true;
    } else {
      outlineViewShouldSelectItem(view, item);
    }
    // The selected size is the new starting point, so nothing counts as edited until a field is
    // changed or the numbers are swapped. With no row selected, the fields and their edited state
    // stay.
    m_sizeChanged = false;
  }
  didChangeValueForKey(QStringLiteral("isUserFormatSelected"));
  updateDeleteButton();
}

void ZCKPageSetupViewController::updateDeleteButton() {
  if (m_deleteButton) m_deleteButton->setEnabled(isUserFormatSelected());
}

// ---- Fields ------------------------------------------------------------------------

void ZCKPageSetupViewController::_updateFromComic() {
  ZCKDocumentViewController* dvc = m_documentViewController.lock().get();
  PageFormat* format = dvc && dvc->comic() ? dvc->comic()->pageFormat() : nullptr;
  // A format without a name counts as the printer's setup, yet its measurements are still shown in
  // the fields below.
  setCustomFormat(format && !format->name().isEmpty());
  if (format) _updateFromPageFormat(format);
}

void ZCKPageSetupViewController::_updateFromPageFormat(PageFormat* format) {
  // A missing width field means that the view is not loaded; the other controls are created along
  // with it and are not checked singly.
  if (!format || !m_pageWidth) return;
  // Remembered so that later edits can be written back to the user size of this name.
  m_formatName = format->name();
  m_portraitButton->setState(format->portrait() ? ControlStateValue::On : ControlStateValue::Off);
  m_landscapeButton->setState(format->portrait() ? ControlStateValue::Off : ControlStateValue::On);
  m_pageWidth->setObjectValue(Value(double(format->widthInPoints())));
  m_pageHeight->setObjectValue(Value(double(format->heightInPoints())));
  m_topMargin->setObjectValue(Value(double(format->topMarginInPoints())));
  m_bottomMargin->setObjectValue(Value(double(format->bottomMarginInPoints())));
  m_leftMargin->setObjectValue(Value(double(format->leftMarginInPoints())));
  m_rightMargin->setObjectValue(Value(double(format->rightMarginInPoints())));
}

void ZCKPageSetupViewController::_setFormatters() {
  for (TextField* field : fields()) {
    if (!field) continue;
    // Each field gets its own formatter, because the minimum applies to width and height alone;
    // margins may be smaller than 10 points.
    Ref<ZCKUnitsFormatter> formatter = ZCKUnitsFormatter::create(true);
    if (field == m_pageWidth.get() || field == m_pageHeight.get()) formatter->minimum = MinimumSide;
    field->setFormatter(formatter.get());
  }
}

// Keeps the two radio buttons opposite to each other and allows the Page Setup button only with
// the printer option.
void ZCKPageSetupViewController::setCustomFormat(bool custom) {
  m_customFormat = custom;
  if (m_customOption) m_customOption->setState(custom ? ControlStateValue::On : ControlStateValue::Off);
  if (m_systemOption) m_systemOption->setState(custom ? ControlStateValue::Off : ControlStateValue::On);
  if (m_pageSetupButton) m_pageSetupButton->setEnabled(!custom);
}

void ZCKPageSetupViewController::selectMode(Object* sender) { setCustomFormat(sender == m_customOption.get()); }

void ZCKPageSetupViewController::selectOrientation(Object* sender) {
  Button* other = sender == m_portraitButton.get() ? m_landscapeButton.get() : m_portraitButton.get();
  if (auto* chosen = dynamic_cast<Button*>(sender)) chosen->setState(ControlStateValue::On);
  if (other) other->setState(ControlStateValue::Off);
  // Cleared so that _fixupOrientation swaps the numbers and does not turn the choice back. If it
  // swaps, the flag is set again and the turned size counts as an edit.
  m_sizeChanged = false;
  _fixupOrientation();
}

void ZCKPageSetupViewController::controlTextDidEndEditing(TextField&) {
  // Set first, so that _fixupOrientation takes the typed numbers as given and turns the
  // orientation to suit them.
  m_sizeChanged = true;
  _fixupOrientation();
}

int ZCKPageSetupViewController::_selectedOrientation() const {
  // 0 is portrait and 1 landscape; before the buttons exist the answer is 1.
  return m_portraitButton && m_portraitButton->state() == ControlStateValue::On ? 0 : 1;
}

void ZCKPageSetupViewController::_swapWidthAndHeight() {
  const Value width = m_pageWidth->objectValue();
  m_pageWidth->setObjectValue(m_pageHeight->objectValue());
  m_pageHeight->setObjectValue(width);
  m_sizeChanged = true;
}

// A chosen orientation swaps the numbers to match it; typed numbers turn the
// orientation to match them.
void ZCKPageSetupViewController::_fixupOrientation() {
  const double w = m_pageWidth->doubleValue(), h = m_pageHeight->doubleValue();
  int o = _selectedOrientation();
  // Choosing Landscape for 612 by 792 gives o = 1 with w < h and swaps to 792 by 612. Typing a
  // width of 900 beside a height of 792 in portrait gives w > h with m_sizeChanged set, so o
  // becomes 1 and the numbers stay. A square page suits both orientations.
  if (o == 0 && w > h) {
    if (m_sizeChanged) o = 1;
    else _swapWidthAndHeight();
  } else if (o == 1 && w < h) {
    if (m_sizeChanged) o = 0;
    else _swapWidthAndHeight();
  }
  m_portraitButton->setState(o == 0 ? ControlStateValue::On : ControlStateValue::Off);
  m_landscapeButton->setState(o == 1 ? ControlStateValue::On : ControlStateValue::Off);
}

bool ZCKPageSetupViewController::_formatFieldsAreValid() const {
  for (TextField* field : fields())
    if (!hasValue(field)) return false;
  return true;
}

Ref<PageFormat> ZCKPageSetupViewController::_pageFormatFromFields() const {
  // All six fields are needed; one empty field gives null, and the callers then leave the comic
  // and the list as they were.
  if (!_formatFieldsAreValid()) return nullptr;
  Ref<PageFormat> format = PageFormat::create();
  format->setWidthInPoints(float(m_pageWidth->doubleValue()));
  format->setHeightInPoints(float(m_pageHeight->doubleValue()));
  format->setTopMarginInPoints(float(m_topMargin->doubleValue()));
  format->setBottomMarginInPoints(float(m_bottomMargin->doubleValue()));
  format->setLeftMarginInPoints(float(m_leftMargin->doubleValue()));
  format->setRightMarginInPoints(float(m_rightMargin->doubleValue()));
  format->setOrientation(_selectedOrientation());
  // The copy carries the name of the size the fields were filled from, which is how
  // _updateUserFormat and _saveUserGroup match it to a list entry.
  format->setName(m_formatName);
  return format;
}

void ZCKPageSetupViewController::_updateComicFromFields() {
  Ref<PageFormat> format = _pageFormatFromFields();
  ZCKDocumentViewController* dvc = m_documentViewController.lock().get();
  auto* document = dvc ? dynamic_cast<ZCKDocument*>(dvc->document()) : nullptr;
  // The document gets a format object of its own, so sizes edited in the list later do not change
  // the comic through it.
  if (format && document) document->adaptToNewFormat(format.get());
}

// ---- User sizes --------------------------------------------------------------------

void ZCKPageSetupViewController::_updateUserFormat() {
  // Without edits there is nothing to write back. Just the user's group is searched, so changes
  // made on top of a shipped size reach the comic but leave the list entry alone.
  if (!m_sizeChanged || m_pageFormatsArray.empty()) return;
  Ref<PageFormat> fromFields = _pageFormatFromFields();
  if (!fromFields) return;
  for (Ref<PageFormat>& member : m_pageFormatsArray.back().members)
    if (member->name() == m_formatName) {
      // member refers to the array's own entry, so the new format takes the old one's place and
      // position.
      member = fromFields;
      return;
    }
}

void ZCKPageSetupViewController::addUserFormat(Object*) {
  if (m_pageFormatsArray.empty()) return;
  auto& users = m_pageFormatsArray.back().members;
  auto taken = [&](const QString& name) {
    return std::any_of(users.begin(), users.end(), [&](const Ref<PageFormat>& f) { return f->name() == name; });
  };
  const QString base = localized("New Size");
  QString name = base;
  // Tries "New Size", then "New Size 1", "New Size 2" and so on until no user size has the name.
  // Shipped sizes are not compared.
  for (int n = 1; taken(name); ++n) name = QStringLiteral("%1 %2").arg(base).arg(n);
  Ref<PageFormat> format = _pageFormatFromFields();
  // The new size starts from the current fields, so nothing is added while one of them is empty.
  if (!format) return;
  // Replaces the name taken from m_formatName, which would otherwise repeat that of the size the
  // fields came from.
  format->setName(name);
  users.push_back(format);
  m_formatsOutlineView->reloadData();
  m_formatsOutlineView->expandItem(groupItem(int(m_pageFormatsArray.size()) - 1));
  // Selection waits half a second after the reload. Both references are weak, so nothing is
  // selected if the sheet or the new size is gone by then.
  WeakRef<ZCKPageSetupViewController> weak(this);
  WeakRef<PageFormat> added(format.get());
  RunLoop::performAfterDelay(0.5, [weak, added] {
    Ref<ZCKPageSetupViewController> self = weak.lock();
    if (Ref<PageFormat> format = added.lock(); self && format) self->_selectFormat(format.get());
  });
}

void ZCKPageSetupViewController::deleteUserFormat(Object*) {
  const std::vector<int> rows = m_formatsOutlineView->selectedRowIndexes();
  if (rows.empty()) return;
  const Value item = m_formatsOutlineView->itemAtRow(rows.front());
  if (!_isUserGroupItem(item)) return;
  // Removes by object, so another user size of the same name stays.
  std::erase_if(m_pageFormatsArray.back().members, [&](const Ref<PageFormat>& f) { return f.get() == item.as<PageFormat>(); });
  m_formatsOutlineView->reloadData();
  updateDeleteButton();
}

bool ZCKPageSetupViewController::_saveUserGroup() {
  const QString path = userFormatsPath();
  if (path.isEmpty() || m_pageFormatsArray.empty()) return false;
  // Edits not yet written back stand in for the member of that name in the saved file, without
  // changing the array.
  Ref<PageFormat> fromFields = m_sizeChanged ? _pageFormatFromFields() : nullptr;
  ValueArray list;
  for (const Ref<PageFormat>& member : m_pageFormatsArray.back().members) {
    PageFormat* format = fromFields && member->name() == m_formatName ? fromFields.get() : member.get();
    Dictionary entry(format->dictionary());
    // The name comes from the list member, whichever format supplied the measurements.
    entry.set(NameKey, Value(member->name()));
    list.push_back(Value(std::make_shared<Dictionary>(std::move(entry))));
  }
  // The folder is created only if the file is missing. A failure is logged and the write still
  // tried, so the returned result is that of the write.
  if (!FileManager::fileExists(path)) {
    Ref<Error> error;
    if (!FileManager::createDirectory(QFileInfo(path).path(), true, &error))
      ZVLogError("Couldn't make path to page formats directory, error: %@", Value(error.get()));
  }
  // The file holds a dictionary with one array under "Page Types". An empty group is written as an
  // empty array, so deleting the last size lasts.
  const QByteArray data = PropertyListSerialization::dataWithPropertyList(
      Value(makeDictionary({{PageTypesKey, Value(makeArray(std::move(list)))}})), PropertyListFormat::XML);
  // Empty data means that serialising failed; the file on disk is then not touched.
  return !data.isEmpty() && FileManager::writeFileAtomically(path, data);
}

// ---- Closing -----------------------------------------------------------------------

void ZCKPageSetupViewController::ok(Object*) {
  // The list is updated and saved before the fields are checked, so sizes added, renamed or
  // deleted are kept even if a field is empty. In that case the sheet beeps and stays open, and
  // the comic is unchanged.
  _updateUserFormat();
  _saveUserGroup();
  if (!_formatFieldsAreValid()) {
    if (m_beep) m_beep();
    return;
  }
  _updateComicFromFields();
  if (m_dismiss) m_dismiss();
}

void ZCKPageSetupViewController::cancel(Object*) {
  // Neither the file of user sizes nor the comic is touched on this path.
  if (m_dismiss) m_dismiss();
}

void ZCKPageSetupViewController::showPageSetup(Object* sender) {
  // Edits in the sheet are dropped, since the page size is now left to the printer's setup.
  cancel(sender);
  // The delayed call holds the document view controller and not this sheet, so it still works if
  // the sheet's controller has been released after dismissal.
  WeakRef<ZCKDocumentViewController> weak = m_documentViewController;
  RunLoop::performAfterDelay(0.1, [weak] {
    Ref<ZCKDocumentViewController> dvc = weak.lock();
    auto* document = dvc ? dynamic_cast<ZCKDocument*>(dvc->document()) : nullptr;
    // Checked again after the delay, because the document view may have been closed meanwhile.
    if (document && dvc->view()) document->runPageLayout(dvc->view()->window());
  });
}

}  // namespace vg
