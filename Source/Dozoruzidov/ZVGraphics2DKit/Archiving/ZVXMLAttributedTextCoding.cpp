// "zv:text": one "zv:tspan" per attribute run, holding the run's attributes as a property
// map and its characters as text. Characters CDATA cannot carry (CR, the control
// characters XML forbids) go into plain text nodes that the printer writes as character
// references; the reader joins every text and CDATA sibling after the map.
#include <tinyxml2.h>

#include <string>
#include <utility>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitForms.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/TextStorage.h"

namespace vg::zvgraphicsxml {

namespace {

const QString TextClassName = QStringLiteral("NSAttributedString");
const QString MutableTextClassName = QStringLiteral("NSMutableAttributedString");
const QString TextStorageClassName = QStringLiteral("NSTextStorage");

// Holds the addresses of the attribute names, not copies, because those strings are defined
// elsewhere and may not be constructed yet when this table is. They are read only when keyTable
// runs. Stored names must stay unique, or the reverse map would lose an attribute.
const std::pair<const QString*, const char*> KeyTable[] = {
    {&FontAttributeName, "zv:font-name"},
    {&ParagraphStyleAttributeName, "zv:paragraph-style"},
    {&ForegroundColorAttributeName, "zv:foreground-color"},
    {&UnderlineStyleAttributeName, "zv:underline-style"},
    {&SuperscriptAttributeName, "zv:superscript"},
    {&BackgroundColorAttributeName, "zv:background-color"},
    {&AttachmentAttributeName, "zv:text-attachment"},
    {&LigatureAttributeName, "zv:ligature"},
    {&BaselineOffsetAttributeName, "zv:baseline-offset"},
    {&KernAttributeName, "zv:kerning"},
    {&LinkAttributeName, "zv:url"},
    {&StrokeWidthAttributeName, "zv:stroke-width"},
    {&StrokeColorAttributeName, "zv:stroke-color"},
    {&ZVStrokeWidthAttributeName, "zv:zv-stroke-width"},
    {&UnderlineColorAttributeName, "zv:underline-color"},
    {&StrikethroughStyleAttributeName, "zv:strikethrough-style"},
    {&StrikethroughColorAttributeName, "zv:strikethrough-color"},
    {&ShadowAttributeName, "zv:shadow"},
    {&ObliquenessAttributeName, "zv:obliqueness"},
    {&ExpansionAttributeName, "zv:expansion"},
    {&CursorAttributeName, "zv:cursor"},
    {&ToolTipAttributeName, "zv:tooltip"},
};

// Forward maps attribute names to stored names for encoding; reverse maps them back for decoding.
DictionaryPtr keyTable(bool reverse) {
  DictionaryPtr map = makeDictionary();
  for (const auto& [name, stored] : KeyTable) {
    if (reverse) map->set(QString::fromLatin1(stored), Value(*name));
    else map->set(*name, Value(QString::fromLatin1(stored)));
  }
  return map;
}

// Characters that cannot stand in CDATA: CR (line-end normalisation would change it)
// and those XML 1.0 forbids. NUL cannot be carried at all and is dropped.
bool needsReference(char32_t c) {
  return (c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF;
}

void appendTextNode(ZVXMLArchiver& archiver, tinyxml2::XMLElement* parent, const QString& text, bool cdata) {
  // An empty buffer adds no node, so callers can flush without checking.
  if (text.isEmpty()) return;
  tinyxml2::XMLText* node = archiver.document()->NewText(text.toUtf8().constData());
  node->SetCData(cdata);
  parent->InsertEndChild(node);
}

// Splits the run wherever the kind of character changes. For "a", CR, "b" it writes CDATA "a", a
// plain text node with the CR, then CDATA "b". The loop sees UTF-16 units, and both halves of a
// surrogate pair go into the plain buffer, so a pair is never split between nodes.
void appendRunText(ZVXMLArchiver& archiver, tinyxml2::XMLElement* tspan, const QString& text) {
  QString plain, special;
  for (QChar c : text) {
    char32_t u = c.unicode();
    // NewText takes a C string, so a NUL would cut off everything after it.
    if (u == 0) continue;
    if (needsReference(u)) {
      appendTextNode(archiver, tspan, plain, true);
      plain.clear();
      special += c;
    } else {
      appendTextNode(archiver, tspan, special, false);
      special.clear();
      plain += c;
    }
  }
  // At most one buffer still holds text here, since adding to either one flushes the other; the
  // order of these two calls does not matter.
  appendTextNode(archiver, tspan, plain, true);
  appendTextNode(archiver, tspan, special, false);
}

void _encodeNSAttributedString(ZVXMLArchiver& archiver, const Value& value) {
  auto* text = value.as<AttributedString>();
  if (!text) return;
  // Remembered because the loop points the archiver at each span in turn; the finished element
  // goes under this parent and the archiver is set back to it.
  tinyxml2::XMLNode* parent = archiver.element();
  tinyxml2::XMLElement* e = archiver.document()->NewElement("zv:text");
  // In force while the attribute maps are encoded, so that their keys are written under the stored
  // names. It must be popped on every way out from here on.
  archiver.pushNameSwizzler(keyTable(false));
  for (size_t i = 0; i < text->runCount(); ++i) {
    Range range = text->rangeOfRun(i);
    tinyxml2::XMLElement* tspan = archiver.document()->NewElement("zv:tspan");
    archiver.setElement(tspan);
    // The map has to come before the characters: the decoder takes the span's first child element
    // as the map and reads the text from the siblings after it.
    archiver.encodeObject(Value(std::make_shared<Dictionary>(*text->runs()[i].attributes)));
    appendRunText(archiver, tspan, text->string().mid(qsizetype(range.location), qsizetype(range.length)));
    e->InsertEndChild(tspan);
  }
  archiver.setElement(parent);
  parent->InsertEndChild(e);
  archiver.popNameSwizzler();
}

// The text of the run: every text and CDATA node after the attribute map, joined.
QString runText(const tinyxml2::XMLNode* node) {
  std::string utf8;
  // ToText is null for anything but text and CDATA, so joining stops at the first other node. A
  // null start gives an empty text.
  for (; node && node->ToText(); node = node->NextSibling()) utf8 += node->Value();
  return QString::fromStdString(utf8);
}

Value _decodeNSMutableAttributedString(ZVXMLUnarchiver& unarchiver) {
  tinyxml2::XMLElement* e = unarchiver.element();
  Ref<MutableAttributedString> result = MutableAttributedString::withString();
  if (!e) return Value(result);
  unarchiver.pushNameSwizzler(keyTable(true));
  for (tinyxml2::XMLElement* tspan = e->FirstChildElement(); tspan; tspan = tspan->NextSiblingElement()) {
    tinyxml2::XMLElement* map = tspan->FirstChildElement();
    // A span without a map or without characters ends the reading. The runs appended so far are
    // kept, and the break still reaches the pop below.
    if (!map) break;
    QString characters = runText(map->NextSibling());
    if (characters.isEmpty()) break;
    unarchiver.setElement(map);
    DictionaryPtr attributes = unarchiver._decodeObject().dictionary();
    // Puts the unarchiver back on the text element, where the caller had it; the loop itself
    // follows its own tspan pointer.
    unarchiver.setElement(e);
    // If the map does not decode to a dictionary, the characters are kept without attributes.
    result->appendAttributedString(*AttributedString::withString(characters, attributes ? *attributes : Attributes()));
  }
  unarchiver.popNameSwizzler();
  return Value(result);
}

}  // namespace

// All three classes share one encoder, which writes the same element whatever the class. That
// element is tied to the mutable class name, so text saved from a text storage comes back as a
// mutable attributed string.
void installAttributedTextForm() {
  ZVXMLArchiver::setClassNameForClass(TextClassName, AttributedString::staticClass());
  ZVXMLArchiver::setClassNameForClass(MutableTextClassName, MutableAttributedString::staticClass());
  ZVXMLArchiver::setClassNameForClass(TextStorageClassName, TextStorage::staticClass());
  for (const QString* name : {&TextClassName, &MutableTextClassName, &TextStorageClassName})
    ZVXMLArchiver::registerEncoder(*name, _encodeNSAttributedString);
  ZVXMLUnarchiver::registerDecoder(MutableTextClassName, _decodeNSMutableAttributedString);
  ZVXMLUnarchiver::registerDecoder(TextClassName, _decodeNSMutableAttributedString);
  ZVAddGraphicsKitElementClass(QStringLiteral("zv:text"), MutableTextClassName);
}

}  // namespace vg::zvgraphicsxml
