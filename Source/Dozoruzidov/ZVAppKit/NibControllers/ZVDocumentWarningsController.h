// A panel listing the warnings that reading a document produced, one row each; the
// columns' identifiers are the keys of the warning dictionaries ("type", "description").
#pragma once
#include "Dozoruzidov/ZVAppKit/NibControllers/ZVNibController.h"
#include "Platform/UI/Containers/OutlineView.h"

namespace vg {

class Button;
class PanelWindow;

class ZVDocumentWarningsController : public ZVNibController, public TableViewDataSource {
  VG_OBJECT(ZVDocumentWarningsController, ZVNibController)

 public:
  ZVDocumentWarningsController() = default;
  // Copies the warnings, builds the panel and centres it.
  static Ref<ZVDocumentWarningsController> create(const std::vector<DictionaryPtr>& warnings);
  static void describe(ClassBuilder<ZVDocumentWarningsController>& b);
  QString nibName() const override { return objectClass().name(); }

  const std::vector<DictionaryPtr>& warnings() const { return m_warnings; }
  int numberOfRows(TableView&) override { return int(m_warnings.size()); }
  Value objectValue(TableView&, TableColumn* column, int row) override;

  void clearAllDocumentWarnings(Object* sender);
  virtual void resolveWarning(Object*) {}
  virtual bool shouldRevealResolveWarningButton() const { return false; }
  // Removes the resolve button unless subclasses reveal it.
  virtual void awakeFromNib();

  void toggleVisibility();
  bool isVisible() const;
  void close() override;

  PanelWindow* panel() const { return m_panel.lock().get(); }
  TableView* table() const { return m_table.lock().get(); }
  Button* resolveButton() const { return m_resolveButton.lock().get(); }
  void setOutlets(PanelWindow* panel, TableView* table, Button* resolveButton);

 protected:
  // Copies the warnings, builds the panel (subclasses name the base's interface file)
  // and centres it.
  void initWithWarnings(const std::vector<DictionaryPtr>& warnings);
  std::vector<DictionaryPtr>& mutableWarnings() { return m_warnings; }

 private:
  std::vector<DictionaryPtr> m_warnings;
  WeakRef<PanelWindow> m_panel;
  WeakRef<TableView> m_table;
  WeakRef<Button> m_resolveButton;
};

}  // namespace vg
