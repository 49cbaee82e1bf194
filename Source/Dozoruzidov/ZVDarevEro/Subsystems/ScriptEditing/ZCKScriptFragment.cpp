/*
 * Turns a parsed stanza into a fragment that can go to the pasteboard and be read back. The texts
 * of the stanza and its continuations are cut from the attributed script, cleaned, and kept with a
 * type number, a subtype and an optional style name. For the pasteboard, the keyed archiver works
 * with encodeWithCoder on the way out and initWithCoder on the way in. Both use the same key
 * strings, so changing a key makes that field unreadable in data written before.
 */
#include "ZCKScriptFragment.h"

#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Text/RichText.h"
#include "ZCKScriptCharacters.h"

namespace vg {

VG_DEFINE_CLASS(ZCKScriptFragment)

const QString ZCKScriptFragmentUTI = QStringLiteral("com.zevrant.vignora.script.text");

namespace {

const QString TextKey = QStringLiteral("text");
const QString TypeKey = QStringLiteral("type");
const QString SubtypeKey = QStringLiteral("subtype");
const QString StyleNameKey = QStringLiteral("styleName");
const QString ContinuationsKey = QStringLiteral("continuations");
const QString StyleNameDefault = QStringLiteral("default");

// Attributed strings travel in the archive as RTF, which keeps fonts, underlines
// and paragraph styles.
Value encodedText(const AttributedString& text) { return Value::data(rtfFromAttributedString(text)); }

// Null stands for a value that is not data; initWithCoder then treats the field as missing.
Ref<AttributedString> decodedText(const Value& value) {
  if (!value.isData()) return nullptr;
  return attributedStringFromRTF(value.dataValue());
}

bool isTrimmable(QChar c) { return script::isWhite(c) || script::isLineEnd(c); }

// The stanza's text with its attributes, trimmed at both ends and without tabs.
Ref<AttributedString> stanzaText(const AttributedString& script, const ZCKScriptStanza& stanza) {
  const Range r = stanza.textRange();
  // A stanza without text, or one starting past the end of the script, gives an empty string; a
  // range that runs over the end is cut to what is there.
  if (r.location == Range::NotFound || r.location > script.length()) return AttributedString::withString();
  const Range clipped{r.location, std::min<uint64_t>(r.length, script.length() - r.location)};
  Ref<MutableAttributedString> text = script.attributedSubstringFromRange(clipped)->mutableAttributedStringCopy();
  // Goes from the back, so removing a tab shifts only characters that were already looked at and
  // the index stays right.
  for (qsizetype i = qsizetype(text->length()) - 1; i >= 0; --i)
    if (text->string()[i] == u'\t') text->replaceCharactersInRange({uint64_t(i), 1}, QString());
  // Finds both ends first and cuts once, so the remaining runs keep their attributes. The end is
  // trimmed first: text of nothing but blanks stops at end 0, begin stays 0, and the result is
  // empty.
  size_t end = text->length(), begin = 0;
  while (end > 0 && isTrimmable(text->string()[qsizetype(end - 1)])) --end;
  while (begin < end && isTrimmable(text->string()[qsizetype(begin)])) ++begin;
  return text->attributedSubstringFromRange({begin, end - begin});
}

}  // namespace

Ref<ZCKScriptFragment> ZCKScriptFragment::scriptFragmentWithTextTypeSubtypeStyleName(
    const AttributedString& text, int type, int subtype, std::optional<QString> styleName) {
  Ref<ZCKScriptFragment> f(new ZCKScriptFragment());
  f->m_text = text.attributedSubstringFromRange({0, text.length()});
  f->m_type = type;
  f->m_subtype = subtype;
  f->m_styleName = std::move(styleName);
  return f;
}

Ref<ZCKScriptFragment> ZCKScriptFragment::scriptFragmentWithTextTypeSubtype(const AttributedString& text, int type,
                                                                          int subtype) {
  return scriptFragmentWithTextTypeSubtypeStyleName(text, type, subtype, StyleNameDefault);
}

// The number returned is what the archive stores, so renumbering the enum would change the meaning
// of fragments already written.
int ZCKScriptFragment::fragmentTypeForElementType(const std::optional<QString>& type) {
  if (!type) return Other;
  if (*type == ScriptElementTypePage) return Page;
  if (*type == ScriptElementTypePanel) return Panel;
  if (*type == ScriptElementTypeCaption) return Caption;
  if (*type == ScriptElementTypeBalloon) return Balloon;
  if (*type == ScriptElementTypeLettering) return Lettering;
  return Other;
}

Ref<ZCKScriptFragment> ZCKScriptFragment::fragmentFromStanza(const AttributedString& script,
                                                             const ZCKScriptStanza& first,
                                                             const std::vector<ZCKScriptStanzaRef>& group,
                                                             const StyleNames& styles) {
  std::optional<QString> styleName;
  // The tag is asked first and the type only when the tag gives no name. Either function may be
  // unset. With no answer the style name stays absent; it does not become "default".
  if (styles.forScriptTag && first.tag) styleName = styles.forScriptTag(*first.tag);
  if (!styleName && styles.forElementType && first.type) styleName = styles.forElementType(*first.type);
  Ref<ZCKScriptFragment> f = scriptFragmentWithTextTypeSubtypeStyleName(
      *stanzaText(script, first), fragmentTypeForElementType(first.type), first.subtype, styleName);
  // Starts at 1 because group[0] is taken to be `first`, whose text the fragment already holds; a
  // group of one therefore adds no continuations.
  for (size_t i = 1; i < group.size(); ++i)
    if (group[i]) f->addContinuation(*stanzaText(script, *group[i]));
  return f;
}

void ZCKScriptFragment::addContinuation(const AttributedString& text) {
  m_continuations.push_back(text.attributedSubstringFromRange({0, text.length()}));
}

void ZCKScriptFragment::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(encodedText(*m_text), TextKey);
  coder.encodeInt32ForKey(m_type, TypeKey);
  coder.encodeInt32ForKey(m_subtype, SubtypeKey);
  // An absent name is not written at all, so that reading back gives an absent name again and not
  // an empty one.
  if (m_styleName) coder.encodeObjectForKey(Value(*m_styleName), StyleNameKey);
  auto list = makeArray();
  for (const Ref<AttributedString>& c : m_continuations) list->push_back(encodedText(*c));
  coder.encodeObjectForKey(Value(list), ContinuationsKey);
}

Ref<Object> ZCKScriptFragment::initWithCoder(Coder& coder) {
  // Text that cannot be decoded leaves the string m_text was constructed with, since text()
  // dereferences it without a check.
  if (Ref<AttributedString> text = decodedText(coder.decodeObjectForKey(TextKey))) m_text = text;
  m_type = coder.decodeInt32ForKey(TypeKey);
  m_subtype = coder.decodeInt32ForKey(SubtypeKey);
  if (const Value name = coder.decodeObjectForKey(StyleNameKey); name.stringValue()) m_styleName = name.string();
  // Entries that cannot be decoded are left out and the later ones move up. The list is appended
  // to, not replaced, so this expects a newly made fragment.
  if (ArrayPtr list = coder.decodeObjectForKey(ContinuationsKey).array())
    for (const Value& v : *list)
      if (Ref<AttributedString> c = decodedText(v)) m_continuations.push_back(c);
  return Ref<Object>(this);
}

// The cast only satisfies Value, which takes a non-const object; encodeWithCoder is const.
QByteArray ZCKScriptFragment::archivedData() const {
  return KeyedArchiver::archivedDataWithRootObject(Value(const_cast<ZCKScriptFragment*>(this)));
}

Ref<ZCKScriptFragment> ZCKScriptFragment::fragmentFromArchivedData(const QByteArray& data) {
  (void)staticClass();  // registers the class with the unarchiver
  return KeyedUnarchiver::unarchivedObjectOfClasses({}, data).asRef<ZCKScriptFragment>();
}

}  // namespace vg
