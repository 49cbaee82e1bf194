/*
 * Keeps an ordered list of toolbar items and mirrors it into a QToolBar once one has been asked
 * for. Items come from built-in spaces, a table of standard items or the delegate. loadItems()
 * chooses between default and saved identifiers, while later edits go through changed(), which
 * rebuilds the Qt toolbar and saves the order. The list works without widgets, since the Qt
 * objects are made on first request and then brought up to date. Window updates lead to validation
 * passes, spaced out in time, that enable or disable items by the application's answer.
 */
#include "Platform/UI/Containers/Toolbar.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/Images/ImageConversion.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Images/SymbolImages.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Menus/LiteralTitle.h"

namespace vg {

VG_DEFINE_CLASS(ToolbarItem)
VG_DEFINE_CLASS(Toolbar)

const QString ToolbarSpaceItemIdentifier = QStringLiteral("NSToolbarSpaceItem");
const QString ToolbarFlexibleSpaceItemIdentifier = QStringLiteral("NSToolbarFlexibleSpaceItem");
const QString ToolbarSeparatorItemIdentifier = QStringLiteral("NSToolbarSeparatorItem");
const QString ToolbarPrintItemIdentifier = QStringLiteral("NSToolbarPrintItem");
const QString ToolbarShowColorsItemIdentifier = QStringLiteral("NSToolbarShowColorsItem");
const QString ToolbarShowFontsItemIdentifier = QStringLiteral("NSToolbarShowFontsItem");
const QString ToolbarCustomizeToolbarItemIdentifier = QStringLiteral("NSToolbarCustomizeToolbarItem");

namespace {
constexpr qint64 ValidationIntervalMs = 100;  // at most 10 passes a second
// A toolbar identified as "Main" is stored under "NSToolbar Configuration Main", as a dictionary
// holding the ordered list of item identifiers.
QString configurationKey(const QString& identifier) { return QStringLiteral("NSToolbar Configuration ") + identifier; }
const QString IdentifiersKey = QStringLiteral("TB Item Identifiers");
// These are accepted even when the delegate's allowed list leaves them out.
bool isStandardSpace(const QString& id) {
  return id == ToolbarSpaceItemIdentifier || id == ToolbarFlexibleSpaceItemIdentifier || id == ToolbarSeparatorItemIdentifier;
}

// The identifier is a reference to one of the constants above, which live as long as the program.
struct StandardItem {
  const QString& identifier;
  const char* label;
  const char* paletteLabel;
  const char* symbol;
  const char* action;
};
// The customize entry has no action because performAction() recognises it by its identifier.
const StandardItem StandardItems[] = {
    {ToolbarPrintItemIdentifier, "Print", "Print", "printer", "printDocument:"},
    {ToolbarShowColorsItemIdentifier, "Colors", "Colors", "paintpalette", "orderFrontColorPanel:"},
    {ToolbarShowFontsItemIdentifier, "Fonts", "Fonts", "textformat", "orderFrontFontPanel:"},
    {ToolbarCustomizeToolbarItemIdentifier, "Customize", "Customize Toolbar", "gearshape", ""},
};

Ref<ToolbarItem> makeStandardItem(const QString& identifier) {
  for (const StandardItem& standard : StandardItems) {
    if (identifier != standard.identifier) continue;
    Ref<ToolbarItem> item = ToolbarItem::create(identifier);
    item->setLabel(QString::fromUtf8(standard.label));
    item->setPaletteLabel(QString::fromUtf8(standard.paletteLabel));
    item->setAction(QString::fromUtf8(standard.action));
    if (haveWidgetApplication()) item->setImage(imageWithSystemSymbolName(QString::fromUtf8(standard.symbol)).get());
    return item;
  }
  // Null tells makeItem() to ask the delegate instead.
  return nullptr;
}
}  // namespace

// ---- Items -------------------------------------------------------------------------

ToolbarItem::~ToolbarItem() {
  // QWidgetAction deletes its default widget along with that widget's children. The view's widget
  // is detached first, or the view would be left pointing at a deleted one.
  if (m_view && m_view->widget() && m_qAction) m_view->widget()->setParent(nullptr);
  delete m_qAction;
}

Ref<ToolbarItem> ToolbarItem::create(const QString& identifier) {
  auto item = make<ToolbarItem>();
  item->m_identifier = identifier;
  return item;
}

void ToolbarItem::setLabel(const QString& label) {
  m_label = label;
  updateAction();
}

void ToolbarItem::setToolTip(const QString& toolTip) {
  m_toolTip = toolTip;
  updateAction();
}

void ToolbarItem::setImage(RasterImage* image) {
  m_image = Ref<RasterImage>(image);
  updateAction();
}

void ToolbarItem::setEnabled(bool enabled) {
  m_enabled = enabled;
  // An item showing a control passes the state on, since the control draws and handles itself.
  if (auto* control = dynamic_cast<Control*>(m_view.get())) control->setEnabled(enabled);
  updateAction();
}

// When the item shows a control, the control's own action and target decide and the item's action
// is not looked at. An item without an action keeps the state it was given.
void ToolbarItem::validate() {
  if (!m_autovalidates) return;
  if (auto* control = dynamic_cast<Control*>(m_view.get())) {
    if (!control->action().isEmpty())
      setEnabled(Application::shared().validateAction(control->action(), control->target(), this));
    return;
  }
  if (!m_action.isEmpty()) setEnabled(Application::shared().validateAction(m_action, target(), this));
}

void ToolbarItem::performAction() {
  // Must be tested before the empty action below, which would end the call for this item.
  if (m_identifier == ToolbarCustomizeToolbarItemIdentifier) {
    if (Ref<Toolbar> toolbar = m_toolbar.lock()) toolbar->runCustomizationPalette(toolbar->window());
    return;
  }
  if (m_action.isEmpty()) return;
  // The action may take this item out of its toolbar, so a reference keeps it alive until the call
  // returns.
  Ref<ToolbarItem> hold(this);
  // Passes are spaced out in time, so the enabled state may be out of date when the click arrives.
  validate();
  if (m_enabled) Application::shared().sendAction(m_action, target(), this);
}

// Built on the first call and cached, so rebuilding the toolbar reuses the same action. Without a
// widget application the result is null.
QAction* ToolbarItem::qAction() {
  if (m_qAction || !haveWidgetApplication()) return m_qAction;
  if (m_view && m_view->widget()) {
    auto* action = new QWidgetAction(nullptr);
    // The frame's size becomes the minimum, so that the layout cannot squeeze the view below it.
    m_view->widget()->setMinimumSize(int(m_view->frame().size.width), int(m_view->frame().size.height));
    if (m_label.isEmpty()) {
      action->setDefaultWidget(m_view->widget());
    } else {
      // The label stands below the view as below an image.
      auto* box = new QWidget;
      auto* layout = new QVBoxLayout(box);
      layout->setContentsMargins(2, 0, 2, 0);
      layout->setSpacing(1);
      layout->addWidget(m_view->widget(), 0, Qt::AlignHCenter);
      m_labelWidget = new QLabel(literalTitle(m_label), box);
      m_labelWidget->setAlignment(Qt::AlignHCenter);
      layout->addWidget(m_labelWidget, 0, Qt::AlignHCenter);
      action->setDefaultWidget(box);
    }
    m_qAction = action;
  } else {
    m_qAction = new QAction();
    // Capturing this bare relies on the destructor deleting the action, which ends the connection.
    QObject::connect(m_qAction, &QAction::triggered, [this] { performAction(); });
  }
  // Setters called before the action existed only stored their values; this applies them.
  updateAction();
  return m_qAction;
}

void ToolbarItem::updateAction() {
  if (m_labelWidget) m_labelWidget->setText(literalTitle(m_label));
  if (!m_qAction) return;
  m_qAction->setText(literalTitle(m_label));
  // Without a tool tip of its own the item shows its label.
  m_qAction->setToolTip(m_toolTip.isEmpty() ? m_label : m_toolTip);
  m_qAction->setIcon(iconFromImage(m_image.get()));
  m_qAction->setEnabled(m_enabled);
}

// ---- The toolbar -------------------------------------------------------------------

Toolbar::~Toolbar() {
  delete m_pendingValidation;
  delete m_qToolBar;
}

Ref<Toolbar> Toolbar::create(const QString& identifier) {
  auto toolbar = make<Toolbar>();
  toolbar->m_identifier = identifier;
  return toolbar;
}

// Found through the host view; null when there is no host or it has no window.
Window* Toolbar::window() const {
  Ref<View> host = m_host.lock();
  return host ? host->window() : nullptr;
}

// Null when there is no delegate or it does not implement ToolbarDelegate.
ToolbarDelegate* Toolbar::toolbarDelegate() const { return dynamic_cast<ToolbarDelegate*>(delegate()); }

void Toolbar::setVisible(bool visible) {
  m_visible = visible;
  if (m_qToolBar) m_qToolBar->setVisible(visible);
}

// Spaces come first, then the standard table, then the delegate, so a delegate is not asked for
// identifiers the first two cover. The result is null when none of them supplies an item, and
// callers skip it.
Ref<ToolbarItem> Toolbar::makeItem(const QString& identifier, bool willBeInserted) {
  Ref<ToolbarItem> item;
  if (isStandardSpace(identifier)) {
    item = ToolbarItem::create(identifier);
  } else if ((item = makeStandardItem(identifier))) {
  } else if (ToolbarDelegate* d = toolbarDelegate()) {
    Ref<Object> hold(delegate());
    item = d->itemForItemIdentifier(*this, identifier, willBeInserted);
  }
  // The customize item needs this link to find the toolbar whose palette it opens.
  if (item) item->m_toolbar = WeakRef<Toolbar>(this);
  return item;
}

// Without a delegate the current items are left alone.
void Toolbar::loadItems() {
  ToolbarDelegate* d = toolbarDelegate();
  if (!d) return;
  Ref<Object> hold(delegate());
  QStringList identifiers = d->defaultItemIdentifiers(*this);
  if (m_autosaves) {
    DictionaryPtr saved = UserDefaults::standardUserDefaults().dictionaryForKey(configurationKey(m_identifier));
    if (ArrayPtr ids = saved ? saved->get(IdentifiersKey).array() : nullptr) {
      // Only identifiers the delegate still allows; a damaged entry falls back to the defaults.
      const QStringList allowed = d->allowedItemIdentifiers(*this);
      QStringList restored;
      for (const Value& id : *ids)
        if (id.isString() && (allowed.contains(id.string()) || isStandardSpace(id.string()))) restored << id.string();
      // A list saved empty is respected, so a toolbar the user cleared stays clear. A saved list
      // with entries but none usable leaves the defaults in place. If X and Y were saved and only
      // Y is still allowed, the result is Y alone.
      if (!restored.isEmpty() || ids->empty()) identifiers = restored;
    }
  }
  m_items.clear();
  for (const QString& id : identifiers)
    if (Ref<ToolbarItem> item = makeItem(id, false)) m_items.push_back(item);
  // Rebuilds without going through changed(), so loading writes nothing to the user defaults.
  rebuildQtToolBar();
}

QStringList Toolbar::itemIdentifiers() const {
  QStringList ids;
  for (const Ref<ToolbarItem>& item : m_items) ids << item->itemIdentifier();
  return ids;
}

bool Toolbar::insertItemWithItemIdentifier(const QString& identifier, int index) {
  ToolbarDelegate* d = toolbarDelegate();
  // An index equal to the count is valid and appends.
  if (!d || index < 0 || index > int(m_items.size())) return false;
  if (!isStandardSpace(identifier) && !d->allowedItemIdentifiers(*this).contains(identifier)) return false;
  Ref<ToolbarItem> item = makeItem(identifier, true);
  if (!item) return false;
  m_items.insert(m_items.begin() + index, item);
  changed();
  return true;
}

void Toolbar::removeItemAtIndex(int index) {
  if (index < 0 || index >= int(m_items.size())) return;
  m_items.erase(m_items.begin() + index);
  changed();
}

void Toolbar::moveItem(int from, int to) {
  const int count = int(m_items.size());
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
  Ref<ToolbarItem> item = m_items[size_t(from)];
  m_items.erase(m_items.begin() + from);
  // The target counts the list after the removal: moving 0 to 2 in A, B, C, D gives B, C, A, D.
  m_items.insert(m_items.begin() + to, item);
  changed();
}

void Toolbar::resetToDefaultItems() {
  ToolbarDelegate* d = toolbarDelegate();
  if (!d) return;
  m_items.clear();
  for (const QString& id : d->defaultItemIdentifiers(*this))
    if (Ref<ToolbarItem> item = makeItem(id, true)) m_items.push_back(item);
  // Saves as well, so the default list replaces the user's stored one.
  changed();
}

// Edits to the list end here, after m_items has its final order, because both steps read it.
void Toolbar::changed() {
  rebuildQtToolBar();
  saveConfiguration();
}

void Toolbar::saveConfiguration() const {
  // The identifier is part of the key, so a toolbar without one is not saved.
  if (!m_autosaves || m_identifier.isEmpty()) return;
  auto ids = makeArray();
  for (const Ref<ToolbarItem>& item : m_items) ids->push_back(Value(item->itemIdentifier()));
  UserDefaults::standardUserDefaults().setObjectForKey(Value(makeDictionary({{IdentifiersKey, Value(ids)}})),
                                                       configurationKey(m_identifier));
}

// Validates at once if the last pass is at least 100 ms old, otherwise leaves it to a timer. If
// the last pass was 30 ms ago, the timer is set to 71 ms, the extra one making sure the interval
// is over. Further updates in the meantime share that timer instead of restarting it, so a steady
// stream of updates cannot put the pass off forever.
void Toolbar::windowDidUpdate() {
  if (!m_lastValidation.isValid() || m_lastValidation.elapsed() >= ValidationIntervalMs) {
    validateVisibleItems();
    return;
  }
  // The timer is used only with a widget application; otherwise an update this early is dropped.
  if (!haveWidgetApplication()) return;
  if (!m_pendingValidation) {
    m_pendingValidation = new QTimer();
    m_pendingValidation->setSingleShot(true);
    // The toolbar owns the timer, so a strong capture would keep the toolbar from being released.
    WeakRef<Toolbar> weak(this);
    QObject::connect(m_pendingValidation, &QTimer::timeout, [weak] {
      if (Ref<Toolbar> toolbar = weak.lock()) toolbar->validateVisibleItems();
    });
  }
  if (!m_pendingValidation->isActive())
    m_pendingValidation->start(int(ValidationIntervalMs - m_lastValidation.elapsed()) + 1);
}

void Toolbar::validateVisibleItems() {
  Ref<Toolbar> hold(this);
  m_lastValidation.start();
  // This pass does the work of the waiting one.
  if (m_pendingValidation) m_pendingValidation->stop();
  // Counts passes made while the toolbar is hidden too, though those validate no items.
  ++m_passes;
  if (!m_visible) return;
  // Validation calls out to other code that may edit the toolbar, so the loop runs over a copy
  // that also keeps the items alive.
  const auto items = m_items;
  for (const Ref<ToolbarItem>& item : items) item->validate();
}

QToolBar* Toolbar::qToolBar() {
  if (!m_qToolBar && haveWidgetApplication()) {
    m_qToolBar = new QToolBar();
    m_qToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_qToolBar->setMovable(false);
    // Edits made before this point changed only m_items, since rebuilding does nothing without a
    // Qt toolbar; this call catches up.
    rebuildQtToolBar();
  }
  return m_qToolBar;
}

void Toolbar::rebuildQtToolBar() {
  if (!m_qToolBar) return;
  // Removing an action detaches it without deleting it, so the actions cached by the items can be
  // added again below. actions() returns a copy, which lets the loop change the toolbar as it
  // goes.
  for (QAction* action : m_qToolBar->actions()) m_qToolBar->removeAction(action);
  for (const Ref<ToolbarItem>& item : m_items) {
    const QString& id = item->itemIdentifier();
    if (id == ToolbarSeparatorItemIdentifier) {
      m_qToolBar->addSeparator();
    } else if (id == ToolbarFlexibleSpaceItemIdentifier || id == ToolbarSpaceItemIdentifier) {
      auto* spacer = new QWidget(m_qToolBar);
      // An expanding spacer takes up the spare width and pushes later items to the far end; the
      // plain space stays 16 pixels wide.
      if (id == ToolbarFlexibleSpaceItemIdentifier) spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      else spacer->setFixedWidth(16);
      m_qToolBar->addWidget(spacer);
    } else if (QAction* action = item->qAction()) {
      m_qToolBar->addAction(action);
    }
  }
}

}  // namespace vg
