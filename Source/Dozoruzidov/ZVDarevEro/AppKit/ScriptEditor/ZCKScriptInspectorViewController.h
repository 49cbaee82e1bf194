// The script inspector: edits the keyword tables of the document script's settings. A
// pop-up picks the element type; the standard table lists its keywords, the balloon
// table the balloon keywords with the bubble subtype each selects. Every change is
// stored back on the settings, which tells every script view to parse again.
#pragma once
#include "Platform/UI/Containers/OutlineView.h"
#include "Platform/UI/Containers/TabView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKInspectorViewController.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

class ScriptElementTypeMetaData;
class ScriptMetaData;

inline const QString ZCKScriptInspectorTagColumn = QStringLiteral("tag");
inline const QString ZCKScriptInspectorSubtypeColumn = QStringLiteral("subtype");
inline const QString ZCKScriptInspectorKeywordColumn = QStringLiteral("keyword");

class ZCKScriptInspectorViewController : public ZCKInspectorViewController, public TableViewDataSource {
  VG_OBJECT(ZCKScriptInspectorViewController, ZCKInspectorViewController)

 public:
  ZCKScriptInspectorViewController();
  ~ZCKScriptInspectorViewController() override;

  // The tables show the new document's settings.
  void setDvc(ZCKBaseDocumentViewController* dvc) override;

  void loadView() override;

  // The document script's own settings; none without a document.
  ScriptMetaData* metaData() const;
  // Pop-up index to element type: 0 page, 1 panel, 2 caption, 3 lettering, 5 balloon;
  // empty for 4 (the separator) and anything else.
  static QString keyFromIndex(int index);
  QString selectedElementType() const;
  Ref<ScriptElementTypeMetaData> selectedElementMetaData() const;

  // Actions: the pop-up, the add and the remove buttons.
  void selectType(Object* sender);
  void addMatch(Object* sender);
  void deleteMatch(Object* sender);
  void reloadVisibleMetaData();

  // Both tables' data source.
  int numberOfRows(TableView& table) override;
  Value objectValue(TableView& table, TableColumn* column, int row) override;
  void setObjectValue(TableView& table, const Value& value, TableColumn* column, int row) override;
  Value standardTableViewObjectValue(TableColumn* column, int row);
  Value balloonTableViewObjectValue(TableColumn* column, int row);
  void standardTableViewSetObjectValue(const Value& value, TableColumn* column, int row);
  void balloonTableViewSetObjectValue(const Value& value, TableColumn* column, int row);

  TabView* metaDataTabView() const { return m_metaDataTabView.lock().get(); }
  TableView* standardTableView() const { return m_standardTableView.lock().get(); }
  TableView* balloonTableView() const { return m_balloonTableView.lock().get(); }
  PopUpButton* typePopupButton() const { return m_typePopupButton.lock().get(); }
  Button* addButton() const { return m_addButton.lock().get(); }
  Button* deleteButton() const { return m_deleteButton.lock().get(); }

  template <class B> static void describe(B& b) {
    b.action("selectType:", &ZCKScriptInspectorViewController::selectType);
    b.action("addMatch:", &ZCKScriptInspectorViewController::addMatch);
    b.action("deleteMatch:", &ZCKScriptInspectorViewController::deleteMatch);
  }

 private:
  // Stores the table back on the settings (which posts their change) and reloads.
  void storeTable(const Ref<ScriptElementTypeMetaData>& table);
  TableView* visibleTableView() const;

  WeakRef<TabView> m_metaDataTabView;
  WeakRef<TableView> m_standardTableView;
  WeakRef<TableView> m_balloonTableView;
  WeakRef<PopUpButton> m_typePopupButton;
  WeakRef<Button> m_addButton;
  WeakRef<Button> m_deleteButton;
};

}  // namespace vg
