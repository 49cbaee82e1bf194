/*
 * Keeps the settings of a script: a keyword table per element type, style names by element type
 * and by tag, tab stops, the case flag and a few header texts. The constructor fills in defaults,
 * and decoding then replaces what the archive supplies. Replacing a table or setting the case flag
 * posts a change notification, while setting a style name does not. One list of header fields
 * drives both encoding and decoding.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Script/ScriptMetaData.h"

#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(ScriptMetaData)

namespace {
// These strings are the entry names in the archive, shared by encodeWithCoder and initWithCoder.
// Changing one would cut off the values already saved under it.
const QString MetaDataKey = QStringLiteral("metadataDict");
const QString StyleTypeMapKey = QStringLiteral("styleTypeMap");
const QString StyleTagMapKey = QStringLiteral("styleTagMap");
const QString TabStopsKey = QStringLiteral("tabStops");
const QString MatchCaseKey = QStringLiteral("matchCase");

// One left tab about two inches in, in round figures of the preferred units.
Ref<TextTab> defaultTabStop() {
  int32_t units = PageFormat::units();
  // 144 points are two inches at 72 points to the inch, and serve for units not handled below. The
  // metric branches agree with each other, since 40 millimetres are 4 centimetres, about 113
  // points.
  float location = 144.0f;
  if (units == PageFormatInches) location = PageFormat::convertValueToPointsFromUnits(2.0f, units);
  else if (units == PageFormatMillimetres) location = PageFormat::convertValueToPointsFromUnits(40.0f, units);
  else if (units == PageFormatCentimetres) location = PageFormat::convertValueToPointsFromUnits(4.0f, units);
  return TextTab::tabWithTypeLocation(TextTabType::LeftTab, location);
}

void fillDefaultTables(Dictionary& tables) {
  // Each type listed here needs a branch in defaultMetaDataForElementType, which otherwise answers
  // null for it.
  for (const QString& type : {ScriptElementTypeCaption, ScriptElementTypeLettering, ScriptElementTypePage,
                              ScriptElementTypePanel, ScriptElementTypeBalloon})
    tables.set(type, Value(ScriptElementTypeMetaData::defaultMetaDataForElementType(type)));
}

QString stringIn(const Dictionary& map, const QString& key) {
  Value value = map.get(key);
  // A missing entry and a cleared one look the same to the caller: both give a null string.
  return value.isString() ? value.string() : QString();
}

// The string maps of an archive, keeping only string values.
DictionaryPtr stringMap(const Value& value) {
  // The result is an empty map, not null, when the value is no dictionary, so the style lookups
  // can dereference it unchecked.
  auto map = std::make_shared<Dictionary>();
  if (DictionaryPtr source = value.dictionary())
    for (const auto& [key, item] : *source)
      if (item.isString()) map->set(key, item);
  return map;
}

}  // namespace

ScriptMetaData::ScriptMetaData() {
  fillDefaultTables(*m_metaData);
  m_tabStops = {defaultTabStop()};
}

Ref<ScriptElementTypeMetaData> ScriptMetaData::metaDataForElementType(const QString& elementType) const {
  // Null for a type without a table, which can happen after decoding an archive that lacks it.
  return m_metaData->get(elementType).asRef<ScriptElementTypeMetaData>();
}

void ScriptMetaData::postChanged() {
  ZVNotificationCenter::defaultCenter().postNotificationNameObject(ScriptMetaDataChangedNotification, this);
}

void ScriptMetaData::setMetaDataForElementType(const Ref<ScriptElementTypeMetaData>& table, const QString& elementType) {
  // Stored before posting, so observers that read the table back see the new one. The notification
  // goes out even if the same table is set again.
  m_metaData->set(elementType, Value(table));
  postChanged();
}

void ScriptMetaData::setMatchCase(bool flag) {
  m_matchCase = flag;
  postChanged();
}

QString ScriptMetaData::styleNameForElementType(const QString& elementType) const {
  return stringIn(*m_styleTypeMap, elementType);
}
void ScriptMetaData::setStyleNameForElementType(const QString& name, const QString& elementType) {
  // A null name clears the entry, and reading it back gives a null string. An empty but non-null
  // name is stored as a string.
  m_styleTypeMap->set(elementType, name.isNull() ? Value() : Value(name));
}
QString ScriptMetaData::styleNameForScriptTag(const QString& tag) const { return stringIn(*m_styleTagMap, tag); }
void ScriptMetaData::setStyleNameForScriptTag(const QString& name, const QString& tag) {
  m_styleTagMap->set(tag, name.isNull() ? Value() : Value(name));
}

Ref<Object> ScriptMetaData::copy() const {
  // The constructor has filled this object with defaults, so each member is overwritten here. A
  // member added to the class has to be added to this list too, or copies would fall back to its
  // default.
  auto result = make<ScriptMetaData>();
  // New dictionaries, not shared pointers to the old ones: setting an entry in the copy must not
  // change the original.
  result->m_metaData = std::make_shared<Dictionary>(*m_metaData);
  result->m_styleTypeMap = std::make_shared<Dictionary>(*m_styleTypeMap);
  result->m_styleTagMap = std::make_shared<Dictionary>(*m_styleTagMap);
  result->m_tabStops = m_tabStops;
  result->m_matchCase = m_matchCase;
  result->author = author;
  result->title = title;
  result->issue = issue;
  result->series = series;
  result->copyright = copyright;
  return result;
}

namespace {
// Ties an archive key to the member it belongs to. A further header text needs one row in the
// table below, besides its line in copy().
struct HeaderField {
  const char* key;
  std::optional<QString> ScriptMetaData::*field;
};
const HeaderField headerFields[] = {{"author", &ScriptMetaData::author},
                                    {"title", &ScriptMetaData::title},
                                    {"issue", &ScriptMetaData::issue},
                                    {"series", &ScriptMetaData::series},
                                    {"copyright", &ScriptMetaData::copyright}};
}  // namespace

void ScriptMetaData::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(Value(m_metaData), MetaDataKey);
  coder.encodeObjectForKey(Value(m_styleTypeMap), StyleTypeMapKey);
  coder.encodeObjectForKey(Value(m_styleTagMap), StyleTagMapKey);
  ValueArray tabs;
  for (const Ref<TextTab>& tab : m_tabStops) tabs.push_back(Value(tab));
  coder.encodeObjectForKey(Value(makeArray(std::move(tabs))), TabStopsKey);
  coder.encodeBoolForKey(m_matchCase, MatchCaseKey);
  for (const HeaderField& header : headerFields) {
    const auto& text = this->*header.field;
    // An unset text is passed on as an empty value, which decoding turns back into an unset one.
    coder.encodeObjectForKey(text ? Value(*text) : Value(), QString::fromLatin1(header.key));
  }
}

Ref<Object> ScriptMetaData::initWithCoder(Coder& coder) {
  // An archive without tables keeps the defaults.
  if (DictionaryPtr tables = coder.decodeObjectForKey(MetaDataKey).dictionary()) {
    // Archived tables replace the defaults as a whole and are not merged with them: an archive
    // holding only a page table leaves the panel type without one. Values that are not tables are
    // skipped.
    auto decoded = std::make_shared<Dictionary>();
    for (const auto& [type, table] : *tables)
      if (table.as<ScriptElementTypeMetaData>()) decoded->set(type, table);
    m_metaData = decoded;
  }
  m_styleTypeMap = stringMap(coder.decodeObjectForKey(StyleTypeMapKey));
  m_styleTagMap = stringMap(coder.decodeObjectForKey(StyleTagMapKey));
  if (ArrayPtr tabs = coder.decodeObjectForKey(TabStopsKey).array()) {
    // An empty array removes the default tab stop, while a missing array keeps it.
    m_tabStops.clear();
    for (const Value& tab : *tabs)
      if (auto ref = tab.asRef<TextTab>()) m_tabStops.push_back(ref);
  }
  m_matchCase = coder.decodeBoolForKey(MatchCaseKey);
  for (const HeaderField& header : headerFields) {
    Value text = coder.decodeObjectForKey(QString::fromLatin1(header.key));
    // An empty string counts as unset, so a header saved as empty text comes back without a value.
    this->*header.field = text.isString() && !text.string().isEmpty() ? std::optional<QString>(text.string()) : std::nullopt;
  }
  return Ref<Object>(this);
}

}  // namespace vg
