/*
 * Lists a document's warnings in a panel with a table, for which the controller is the data
 * source. Creating a controller copies the warnings, builds the panel from the registered
 * interface, drops the resolve button unless a subclass wants it, and fills the table. The table
 * reads straight from the controller's list, so a change to that list needs a reload to show.
 */
#include "Dozoruzidov/ZVAppKit/NibControllers/ZVDocumentWarningsController.h"

#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Windows/Panel.h"

namespace vg {

VG_DEFINE_CLASS(ZVDocumentWarningsController)

void ZVDocumentWarningsController::describe(ClassBuilder<ZVDocumentWarningsController>& b) {
  b.action("clearAllDocumentWarnings:", &ZVDocumentWarningsController::clearAllDocumentWarnings);
  b.action("resolveWarning:", &ZVDocumentWarningsController::resolveWarning);
}

// The panel: a table of type and description over a row of buttons.
VG_REGISTER_INTERFACE("ZVDocumentWarningsController", [](NibContext& c) {
  auto* owner = dynamic_cast<ZVDocumentWarningsController*>(c.owner());
  Ref<PanelWindow> panel = PanelWindow::create(makeRect(0, 0, 520, 280), WindowStyleTitled | WindowStyleClosable | WindowStyleResizable | WindowStyleUtility);
  c.add(panel);
  panel->setTitle(QObject::tr("Document Warnings"));
  // An ordinary window level, and not hidden when the application is inactive, so the list can
  // stay open beside other work.
  panel->setFloatingPanel(false);
  panel->setHidesOnDeactivate(false);
  View* content = panel->contentView();
  Ref<TableView> table = TableView::create(makeRect(12, 48, 496, 220));
  table->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  // The column identifiers are the keys looked up in each warning by objectValue; renaming one
  // here would leave its column empty.
  table->addTableColumn(TableColumn::create(QStringLiteral("type"), QObject::tr("Type"), 120).get());
  table->addTableColumn(TableColumn::create(QStringLiteral("description"), QObject::tr("Description"), 370).get());
  content->addSubview(table.get());
  Ref<Button> clear = Button::create(makeRect(398, 10, 110, 28), ButtonType::MomentaryPush, QObject::tr("Clear All"));
  // The flexible left margin keeps this button at the right edge as the panel is resized; the
  // resolve button has the opposite margin and stays at the left.
  clear->setAutoresizingMask(ViewMinXMargin | ViewMaxYMargin);
  clear->setAction(QStringLiteral("clearAllDocumentWarnings:"));
  content->addSubview(clear.get());
  Ref<Button> resolve = Button::create(makeRect(12, 10, 110, 28), ButtonType::MomentaryPush, QObject::tr("Resolve"));
  resolve->setAutoresizingMask(ViewMaxXMargin | ViewMaxYMargin);
  resolve->setAction(QStringLiteral("resolveWarning:"));
  content->addSubview(resolve.get());
  if (owner) {
    clear->setTarget(owner);
    resolve->setTarget(owner);
    table->setDataSource(owner);
    owner->setOutlets(panel.get(), table.get(), resolve.get());
  }
});

Ref<ZVDocumentWarningsController> ZVDocumentWarningsController::create(const std::vector<DictionaryPtr>& warnings) {
  auto controller = make<ZVDocumentWarningsController>();
  controller->initWithWarnings(warnings);
  return controller;
}

void ZVDocumentWarningsController::initWithWarnings(const std::vector<DictionaryPtr>& warnings) {
  // Stored before the interface is loaded, because the table gets its data source there and may
  // ask for rows from then on.
  m_warnings = warnings;
  loadNib();
  // Must follow loadNib, which sets the resolve button's outlet. As this runs after construction,
  // a subclass's overrides are reached.
  awakeFromNib();
  if (TableView* table = this->table()) table->reloadData();
  if (PanelWindow* panel = this->panel()) panel->center();
}

void ZVDocumentWarningsController::setOutlets(PanelWindow* panel, TableView* table, Button* resolveButton) {
  m_panel = WeakRef<PanelWindow>(panel);
  m_table = WeakRef<TableView>(table);
  m_resolveButton = WeakRef<Button>(resolveButton);
}

void ZVDocumentWarningsController::awakeFromNib() {
  if (shouldRevealResolveWarningButton()) return;
  // Removed from the view tree rather than hidden; the outlet is weak and is tested for null
  // wherever it is used here.
  if (Button* button = resolveButton()) button->removeFromSuperview();
}

Value ZVDocumentWarningsController::objectValue(TableView&, TableColumn* column, int row) {
  // A missing column, a row out of range or a null entry gives an empty value. With three
  // warnings, rows 0 to 2 are valid and row 3 is not.
  if (!column || row < 0 || row >= int(m_warnings.size()) || !m_warnings[size_t(row)]) return Value();
  return m_warnings[size_t(row)]->get(column->identifier());
}

void ZVDocumentWarningsController::clearAllDocumentWarnings(Object*) {
  // Empties the controller's own copy; the caller's list is untouched. The reload is needed so
  // that the table drops rows that no longer exist.
  m_warnings.clear();
  if (TableView* table = this->table()) table->reloadData();
}

void ZVDocumentWarningsController::toggleVisibility() {
  PanelWindow* panel = this->panel();
  if (!panel) return;
  // Ordering out hides the panel without closing it, so the next call can bring it back with its
  // contents.
  if (panel->isVisible()) panel->orderOut();
  else panel->orderFront();
}

bool ZVDocumentWarningsController::isVisible() const {
  PanelWindow* panel = this->panel();
  return panel && panel->isVisible();
}

void ZVDocumentWarningsController::close() {
  // The panel is closed before the base class does its own closing, while the weak outlet can
  // still reach it.
  if (PanelWindow* panel = this->panel()) panel->close();
  ZVNibController::close();
}

}  // namespace vg
