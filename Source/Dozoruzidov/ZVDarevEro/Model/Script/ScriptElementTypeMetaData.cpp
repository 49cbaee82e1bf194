/*
 * Builds, compares and archives the keyword tables of the script element types. Most tables hold
 * plain strings, while the balloon table holds tag objects that pair a keyword with a bubble type;
 * keywordOf lets shared code read either kind. Default tables put the localized keywords first and
 * the English ones after them. The element type picks the class of a table on creation, and
 * copying keeps that class.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Script/ScriptElementTypeMetaData.h"

#include "Dozoruzidov/ZVFoundation/ZVArrayAdditions.h"
#include "Dozoruzidov/ZVFoundation/ZVStringAdditions.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(BalloonMetaDataTag)
VG_DEFINE_CLASS(ScriptElementTypeMetaData)
VG_DEFINE_CLASS(ScriptBalloonTypeMetaData)

namespace {
const QString TagKey = QStringLiteral("tag");
const QString TypeKey = QStringLiteral("type");
const QString ElementTypeKey = QStringLiteral("elementType");
const QString TagsKey = QStringLiteral("tags");

// An empty translation falls back to the keyword itself, so callers do not get an empty keyword
// for a missing entry.
QString localized(const QString& keyword) {
  QString text = Bundle::localizedString(keyword);
  return text.isEmpty() ? keyword : text;
}

// The localized keywords, then the English ones the localized list lacks.
ValueArray keywords(std::initializer_list<const char*> english) {
  ValueArray tags;
  // Two passes keep the localized words in front. If CAP stays CAP and CAPTION becomes X, the
  // first pass gives CAP, X and the second adds only CAPTION.
  for (const char* word : english) addStringIfAbsent(tags, localized(QString::fromLatin1(word)));
  for (const char* word : english) addStringIfAbsent(tags, QString::fromLatin1(word));
  return tags;
}

ValueArray balloonKeywords() {
  static const std::pair<const char*, int> defaults[] = {{"EXCLAIM", 2}, {"WHISPER", 4}, {"THOUGHT", 1},
                                                         {"WEAK", 5},    {"CONT", kStyleBalloonTypeContinuation},
                                                         {"CONT.", kStyleBalloonTypeContinuation}};
  ValueArray tags;
  for (const auto& [word, type] : defaults)
    tags.push_back(Value(BalloonMetaDataTag::tagWithType(localized(QString::fromLatin1(word)), type)));
  // One word serves as the probe for the whole language: if EXCLAIM comes back unchanged, the
  // English set is already in the list. The table thus has 6 tags without a translation and 12
  // with one.
  if (localized(QStringLiteral("EXCLAIM")) != QStringLiteral("EXCLAIM")) {
    for (const auto& [word, type] : defaults)
      tags.push_back(Value(BalloonMetaDataTag::tagWithType(QString::fromLatin1(word), type)));
  }
  return tags;
}

QString keywordOf(const Value& tag) {
  if (auto* balloon = tag.as<BalloonMetaDataTag>()) return balloon->keywordTag();
  // A value that is neither a balloon tag nor a string gives a null string.
  return tag.isString() ? tag.string() : QString();
}

// Steps through nextString until no tag carries the candidate. The comparison is exact, so a word
// differing only in case counts as free.
QString uniqueKeyword(const ValueArray& tags, QString candidate) {
  auto taken = [&](const QString& word) {
    for (const Value& tag : tags)
      if (keywordOf(tag) == word) return true;
    return false;
  };
  while (taken(candidate)) candidate = nextString(candidate);
  return candidate;
}
}  // namespace

Ref<BalloonMetaDataTag> BalloonMetaDataTag::tagWithType(const QString& tag, int type) {
  auto result = make<BalloonMetaDataTag>();
  result->m_keywordTag = tag;
  result->m_type = type;
  return result;
}

bool BalloonMetaDataTag::isEqual(const Object* other) const {
  auto* tag = dynamic_cast<const BalloonMetaDataTag*>(other);
  // The bubble type is left out on purpose of the rule that a keyword identifies its tag: WHISPER
  // with type 4 equals WHISPER with type 0. The hash must use the keyword alone for the same
  // reason.
  return tag && tag->m_keywordTag == m_keywordTag;
}

size_t BalloonMetaDataTag::hash() const { return qHash(m_keywordTag); }

Ref<Object> BalloonMetaDataTag::copy() const { return tagWithType(m_keywordTag, m_type); }

QString BalloonMetaDataTag::description() const {
  return QStringLiteral("%1 _keywordTag: %2 _type: %3").arg(Object::description(), m_keywordTag).arg(m_type);
}

void BalloonMetaDataTag::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(Value(m_keywordTag), TagKey);
  coder.encodeInt32ForKey(m_type, TypeKey);
}

Ref<Object> BalloonMetaDataTag::initWithCoder(Coder& coder) {
  Value tag = coder.decodeObjectForKey(TagKey);
  // Anything but a string is read as a null keyword, while the tag object itself is kept.
  m_keywordTag = tag.isString() ? tag.string() : QString();
  m_type = coder.decodeInt32ForKey(TypeKey);
  return Ref<Object>(this);
}

// Balloons need the subclass, because its uniqueKeywordTag makes a tag object instead of a string.
// The table starts without keywords, and an unknown type still gets a plain table.
Ref<ScriptElementTypeMetaData> ScriptElementTypeMetaData::withElementType(const QString& elementType) {
  Ref<ScriptElementTypeMetaData> table = elementType == ScriptElementTypeBalloon
                                             ? Ref<ScriptElementTypeMetaData>(make<ScriptBalloonTypeMetaData>())
                                             : make<ScriptElementTypeMetaData>();
  table->m_elementType = elementType;
  return table;
}

Ref<ScriptElementTypeMetaData> ScriptElementTypeMetaData::defaultMetaDataForElementType(const QString& elementType) {
  ValueArray tags;
  if (elementType == ScriptElementTypeCaption) tags = keywords({"CAP", "CAPTION"});
  else if (elementType == ScriptElementTypeLettering) tags = keywords({"SFX", "TITLE"});
  else if (elementType == ScriptElementTypePage) tags = keywords({"PAGE"});
  else if (elementType == ScriptElementTypePanel) tags = keywords({"PANEL"});
  else if (elementType == ScriptElementTypeBalloon) tags = balloonKeywords();
  else return nullptr;
  auto table = withElementType(elementType);
  table->m_tags = std::move(tags);
  return table;
}

// Only proposes a keyword and does not add it, so a second call gives the same answer until the
// caller stores it with setTags.
Value ScriptElementTypeMetaData::uniqueKeywordTag() const {
  return Value(uniqueKeyword(m_tags, localized(QStringLiteral("new keyword"))));
}

Value ScriptBalloonTypeMetaData::uniqueKeywordTag() const {
  // The proposed tag starts with type 0, the same value a default-constructed tag has.
  return Value(BalloonMetaDataTag::tagWithType(uniqueKeyword(m_tags, localized(QStringLiteral("(new keyword)"))), 0));
}

bool ScriptElementTypeMetaData::isEqual(const Object* other) const {
  auto* table = dynamic_cast<const ScriptElementTypeMetaData*>(other);
  if (!table || table->m_elementType != m_elementType || table->m_tags.size() != m_tags.size()) return false;
  // The order counts: tables with the same keywords in a different sequence are not equal. The
  // sizes were compared above, so the index is valid for both.
  for (size_t i = 0; i < m_tags.size(); ++i)
    if (!(m_tags[i] == table->m_tags[i])) return false;
  return true;
}

Ref<Object> ScriptElementTypeMetaData::copy() const {
  // Creates an object of the actual class, so a balloon table copied through a base pointer
  // remains a balloon table and keeps its override.
  auto table = Ref<ScriptElementTypeMetaData>(static_cast<ScriptElementTypeMetaData*>(objectClass().createInstance().get()));
  table->m_elementType = m_elementType;
  table->m_tags = m_tags;
  return table;
}

QString ScriptElementTypeMetaData::description() const {
  QStringList words;
  for (const Value& tag : m_tags) words << keywordOf(tag);
  // All three strings go into one arg call, so a percent sign followed by a digit in a keyword is
  // not taken for a placeholder.
  return QStringLiteral("%1 _elementType: %2 tags: (%3)").arg(Object::description(), m_elementType, words.join(u", "));
}

void ScriptElementTypeMetaData::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(Value(m_elementType), ElementTypeKey);
  coder.encodeObjectForKey(Value(makeArray(m_tags)), TagsKey);
}

Ref<Object> ScriptElementTypeMetaData::initWithCoder(Coder& coder) {
  Value type = coder.decodeObjectForKey(ElementTypeKey);
  m_elementType = type.isString() ? type.string() : QString();
  // A missing array leaves the table empty rather than bringing back the default keywords. Entries
  // that are neither strings nor balloon tags are dropped, which keeps keywordOf meaningful for
  // the rest.
  m_tags.clear();
  if (ArrayPtr tags = coder.decodeObjectForKey(TagsKey).array()) {
    for (const Value& tag : *tags)
      if (tag.isString() || tag.as<BalloonMetaDataTag>()) m_tags.push_back(tag);
  }
  return Ref<Object>(this);
}

}  // namespace vg
