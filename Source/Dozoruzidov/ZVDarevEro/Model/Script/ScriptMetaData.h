// The settings of a script: keyword tables per element type, the style maps, tab stops,
// and the header strings of a printed script.
#pragma once
#include <optional>

#include "Dozoruzidov/ZVDarevEro/Model/Script/ScriptElementTypeMetaData.h"
#include "Platform/Text/TextTab.h"

namespace vg {

inline const QString ScriptMetaDataChangedNotification = QStringLiteral("ScriptMetaDataChangedNotification");

class ScriptMetaData : public Object {
  VG_OBJECT(ScriptMetaData, Object)
 public:
  // Filled with the default tables, empty style maps and one left tab stop.
  ScriptMetaData();

  QStringList elementTypes() const { return m_metaData->keys(); }
  Ref<ScriptElementTypeMetaData> metaDataForElementType(const QString& elementType) const;
  // Stores the table and posts `ScriptMetaDataChangedNotification`.
  void setMetaDataForElementType(const Ref<ScriptElementTypeMetaData>& table, const QString& elementType);
  bool matchCase() const { return m_matchCase; }
  void setMatchCase(bool flag);

  QString styleNameForElementType(const QString& elementType) const;
  void setStyleNameForElementType(const QString& name, const QString& elementType);
  QString styleNameForScriptTag(const QString& tag) const;
  void setStyleNameForScriptTag(const QString& name, const QString& tag);

  const std::vector<Ref<TextTab>>& tabStops() const { return m_tabStops; }
  void setTabStops(std::vector<Ref<TextTab>> tabs) { m_tabStops = std::move(tabs); }

  // Header strings; absent unless set.
  std::optional<QString> author, title, issue, series, copyright;

  // The tables are shared with the copy; the dictionaries themselves are not.
  Ref<Object> copy() const override;
  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  void postChanged();
  std::vector<Ref<TextTab>> m_tabStops;
  DictionaryPtr m_metaData = std::make_shared<Dictionary>();
  DictionaryPtr m_styleTypeMap = std::make_shared<Dictionary>();
  DictionaryPtr m_styleTagMap = std::make_shared<Dictionary>();
  bool m_matchCase = false;
};

}  // namespace vg
