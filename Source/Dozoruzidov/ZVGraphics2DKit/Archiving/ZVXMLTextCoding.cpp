// "zv:font", "zv:tab-stop" and "zv:paragraph-style" of the XML graphics vocabulary.
#include <tinyxml2.h>

#include <QByteArray>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitForms.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontAssistant.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontSubstitution.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Text/FontManager.h"
#include "Platform/Text/ParagraphStyle.h"

namespace vg::zvgraphicsxml {

namespace {

const QString FontClassName = QStringLiteral("NSFont");
const QString TabClassName = QStringLiteral("NSTextTab");
const QString ParagraphStyleClassName = QStringLiteral("NSParagraphStyle");
const QString MutableParagraphStyleClassName = QStringLiteral("NSMutableParagraphStyle");

// The characters a URL query may hold unescaped, besides letters and digits.
const QByteArray QueryAllowed = "!$&'()*+,-./:;=?@_~";

// "Times New Roman" becomes "Times%20New%20Roman". A literal % is not in the allowed set and
// becomes %25, so percentDecoded restores the text exactly.
QByteArray percentEncoded(const QString& s) { return s.toUtf8().toPercentEncoding(QueryAllowed); }

// A missing attribute and an empty one both come back as an empty string; the readers below treat
// them alike.
QString attributeString(const tinyxml2::XMLElement* e, const char* name) {
  const char* v = e ? e->Attribute(name) : nullptr;
  return v ? QString::fromUtf8(v) : QString();
}

QString percentDecoded(const QString& s) { return QString::fromUtf8(QByteArray::fromPercentEncoding(s.toUtf8())); }

// Both the font name and the family are written: the decoder tries the name first and falls back
// on the family with the style and weight. Those two attributes appear only when the font is
// italic or bold, so their absence means plain.
void _encodeZVFont(ZVXMLArchiver& archiver, const Value& value) {
  auto* font = value.as<Font>();
  if (!font) return;
  tinyxml2::XMLElement* e = archiver.document()->NewElement("zv:font");
  e->SetAttribute("zva:name", percentEncoded(font->fontName()).constData());
  e->SetAttribute("zva:family", percentEncoded(font->familyName()).constData());
  writeDouble(e, "zva:size", font->pointSize());
  ZVFontAssistant& assistant = ZVFontAssistant::sharedFontAssistant();
  if (assistant.isItalic(*font)) e->SetAttribute("zva:style", "italic");
  if (assistant.isBold(*font)) e->SetAttribute("zva:weight", "bold");
  archiver.element()->InsertEndChild(e);
}

Value _decodeZVFont(ZVXMLUnarchiver& unarchiver) {
  tinyxml2::XMLElement* e = unarchiver.element();
  QString family = percentDecoded(attributeString(e, "zva:family"));
  QString name = percentDecoded(attributeString(e, "zva:name"));
  double size = readDouble(e, "zva:size");
  // Written as a negated test so that anything not above zero gets 12 points.
  if (!(size > 0)) size = 12;  // a missing, zero or negative size
  bool italic = attributeString(e, "zva:style") == u"italic";
  bool bold = attributeString(e, "zva:weight") == u"bold";
  FontManager& manager = FontManager::shared();
  if (Ref<Font> font = Font::fontWithNameSize(name, size)) return font;
  unsigned traits = (italic ? unsigned(ItalicFontMask) : 0u) | (bold ? unsigned(BoldFontMask) : 0u);
  if (Ref<Font> font = manager.fontWithFamily(family, traits, RegularFontWeight, size)) return font;
  // A bold italic font tries italic alone, then bold alone, then the plain family. Without either
  // trait the lookup above already asked for the plain family, so this is skipped.
  if (italic || bold) {
    if (italic)
      if (Ref<Font> font = manager.fontWithFamily(family, ItalicFontMask, RegularFontWeight, size)) return font;
    if (bold)
      if (Ref<Font> font = manager.fontWithFamily(family, BoldFontMask, RegularFontWeight, size)) return font;
    if (Ref<Font> font = manager.fontWithFamily(family, 0, RegularFontWeight, size)) return font;
  }
  // The lettering faces we cannot ship have free stand-ins.
  if (Ref<Font> font = ZVFontWithNameSize(name, size)) return font;
  QString substitute = ZVSubstituteFamilyForFamily(family);
  if (!substitute.isEmpty())
    if (Ref<Font> font = manager.fontWithFamily(substitute, traits, RegularFontWeight, size)) return font;
  unarchiver._addWarningTypeDescription(QStringLiteral("Missing Font"), stringWithFormat("Font '%@' is missing", family));
  return Font::userFontOfSize(size);
}

void _encodeNSTextTab(ZVXMLArchiver& archiver, const Value& value) {
  auto* tab = value.as<TextTab>();
  if (!tab) return;
  tinyxml2::XMLElement* e = archiver.document()->NewElement("zv:tab-stop");
  // Tab types without a case below are written as "left", which is also what the decoder assumes
  // for an unknown word.
  const char* align = "left";
  switch (tab->tabStopType()) {
    case TextTabType::RightTab: align = "right"; break;
    case TextTabType::CenterTab: align = "center"; break;
    case TextTabType::DecimalTab: align = "decimal"; break;
    default: break;
  }
  e->SetAttribute("zva:align", align);
  writeDouble(e, "zva:offset", tab->location());
  archiver.element()->InsertEndChild(e);
}

// Only the first letter of the alignment counts, in lower case: "center" and "c" both give a
// centre tab. A missing or other word gives a left tab, and a missing offset reads as 0.
Value _decodeNSTextTab(ZVXMLUnarchiver& unarchiver) {
  tinyxml2::XMLElement* e = unarchiver.element();
  QString align = attributeString(e, "zva:align");
  // The null character stands for an empty attribute and matches none of the letters, so the type
  // falls through to left.
  QChar first = align.isEmpty() ? QChar() : align[0];
  TextTabType type = first == u'c'   ? TextTabType::CenterTab
                     : first == u'd' ? TextTabType::DecimalTab
                     : first == u'r' ? TextTabType::RightTab
                                     : TextTabType::LeftTab;
  return TextTab::tabWithTypeLocation(type, readDouble(e, "zva:offset"));
}

// NaN on either side counts as a difference, so such a value is written rather than taken for the
// default.
bool differs(double a, double b) { return a != b || std::isnan(a) || std::isnan(b); }

// Writes just the settings that differ from the default paragraph style. The decoder starts from a
// copy of that default, so an attribute left out means the default value. This relies on the
// default style being the same when the archive is read; adding a setting means extending both
// functions.
void _encodeNSParagraphStyle(ZVXMLArchiver& archiver, const Value& value) {
  auto* style = value.as<ParagraphStyle>();
  if (!style) return;
  const ParagraphStyleSettings& s = style->settings();
  const ParagraphStyleSettings& d = ParagraphStyle::defaultParagraphStyle()->settings();
  tinyxml2::XMLNode* parent = archiver.element();
  tinyxml2::XMLElement* e = archiver.document()->NewElement("zv:paragraph-style");
  if (s.alignment != d.alignment) {
    // Indexed by the numeric value of the alignment, so the order must follow the enum: 0 is left,
    // 1 right, 2 center, 3 justify. A value outside 0 to 3 writes no attribute and reads back as
    // the default alignment.
    const char* names[] = {"left", "right", "center", "justify"};
    if (int(s.alignment) >= 0 && int(s.alignment) < 4) e->SetAttribute("zva:align", names[int(s.alignment)]);
  }
  auto number = [&](const char* name, double v, double dv) {
    if (differs(v, dv)) writeDouble(e, name, v);
  };
  number("zva:head-indent", s.headIndent, d.headIndent);
  number("zva:tail-indent", s.tailIndent, d.tailIndent);
  number("zva:line-spacing", s.lineSpacing, d.lineSpacing);
  number("zva:paragraph-spacing", s.paragraphSpacing, d.paragraphSpacing);
  number("zva:first-line-head-indent", s.firstLineHeadIndent, d.firstLineHeadIndent);
  number("zva:line-height-multiple", s.lineHeightMultiple, d.lineHeightMultiple);
  number("zva:paragraph-spacing-before", s.paragraphSpacingBefore, d.paragraphSpacingBefore);
  // The factor is a float, so eight significant digits are used: 0.1f, which is 0.10000000149 as a
  // double, is written as 0.1 instead of 17 digits of rounding noise.
  if (differs(s.hyphenationFactor, d.hyphenationFactor))
    e->SetAttribute("zva:paragraph-hyphenation-factor", stringWithFormat("%.8g", double(s.hyphenationFactor)).toUtf8().constData());
  if (s.allowsDefaultTighteningForTruncation != d.allowsDefaultTighteningForTruncation)
    e->SetAttribute("zva:paragraph-tightening-for-truncation", s.allowsDefaultTighteningForTruncation ? 1 : 0);
  number("zva:paragraph-default-tab-interval", s.defaultTabInterval, d.defaultTabInterval);
  Value tabs;
  // The sizes are compared first, so the loop can index both lists with the same i. It stops at
  // the first pair that differs.
  bool sameAsDefault = s.tabStops.size() == d.tabStops.size();
  for (size_t i = 0; sameAsDefault && i < s.tabStops.size(); ++i) sameAsDefault = s.tabStops[i]->isEqual(d.tabStops[i].get());
  if (!sameAsDefault && !s.tabStops.empty()) {
    ValueArray items;
    for (const Ref<TextTab>& tab : s.tabStops) items.push_back(tab);
    tabs = makeArray(std::move(items));
  }
  // The paragraph element is made current so that the tab stops are encoded inside it.
  archiver.setElement(e);
  // Stops equal to the default's leave `tabs` nil and give an empty key element. The decoder finds
  // no child in it and keeps the stops of its default copy.
  if (tabs.isNil()) e->InsertEndChild(archiver.document()->NewElement("zv:tab-stops"));
  else archiver.encodeObjectForKey(tabs, QStringLiteral("zv:tab-stops"));
  archiver.setElement(parent);
  parent->InsertEndChild(e);
}

// Starts from a mutable copy of the default style and overwrites what the element states. A null
// element therefore yields the plain default style.
Value _decodeNSParagraphStyle(ZVXMLUnarchiver& unarchiver) {
  tinyxml2::XMLElement* e = unarchiver.element();
  Ref<MutableParagraphStyle> style = ParagraphStyle::defaultParagraphStyle()->mutableParagraphStyleCopy();
  QString align = attributeString(e, "zva:align");
  // As with tabs, the first letter decides: "justify" is recognised by its j. An unknown letter
  // keeps the default alignment.
  if (!align.isEmpty()) {
    QChar c = align[0];
    if (c == u'c') style->setAlignment(TextAlignment::Center);
    else if (c == u'j') style->setAlignment(TextAlignment::Justified);
    else if (c == u'l') style->setAlignment(TextAlignment::Left);
    else if (c == u'r') style->setAlignment(TextAlignment::Right);
  }
  // One variable serves all the reads below; a setter runs only after a successful read, so a
  // value left from an earlier attribute is not used again.
  double v = 0;
  if (readDoubleIfPresent(e, "zva:head-indent", v)) style->setHeadIndent(v);
  if (readDoubleIfPresent(e, "zva:tail-indent", v)) style->setTailIndent(v);
  if (readDoubleIfPresent(e, "zva:line-spacing", v)) style->setLineSpacing(v);
  if (readDoubleIfPresent(e, "zva:paragraph-spacing", v)) style->setParagraphSpacing(v);
  if (readDoubleIfPresent(e, "zva:paragraph-hyphenation-factor", v)) style->setHyphenationFactor(float(v));
  QString tightening = attributeString(e, "zva:paragraph-tightening-for-truncation");
  if (!tightening.isEmpty()) {
    // Besides the 1 and 0 the encoder writes, three spellings each of true and false are accepted.
    // Other text is read as an integer: "2" turns tightening on, while "yes" converts to 0 and
    // turns it off.
    if (tightening == u"true" || tightening == u"True" || tightening == u"TRUE") style->setAllowsDefaultTighteningForTruncation(true);
    else if (tightening == u"false" || tightening == u"False" || tightening == u"FALSE") style->setAllowsDefaultTighteningForTruncation(false);
    else style->setAllowsDefaultTighteningForTruncation(tightening.toInt() != 0);
  }
  if (readDoubleIfPresent(e, "zva:first-line-head-indent", v)) style->setFirstLineHeadIndent(v);
  if (readDoubleIfPresent(e, "zva:line-height-multiple", v)) style->setLineHeightMultiple(v);
  if (readDoubleIfPresent(e, "zva:paragraph-spacing-before", v)) style->setParagraphSpacingBefore(v);
  if (readDoubleIfPresent(e, "zva:paragraph-default-tab-interval", v)) style->setDefaultTabInterval(v);
  tinyxml2::XMLElement* tabsKey = e ? e->FirstChildElement("zv:tab-stops") : nullptr;
  if (tinyxml2::XMLElement* child = tabsKey ? tabsKey->FirstChildElement() : nullptr) {
    unarchiver.setElement(child);
    // Items that are not tab stops are dropped. If none remain, the default's stops stay in place.
    if (ArrayPtr array = unarchiver._decodeObject().array()) {
      std::vector<Ref<TextTab>> tabs;
      for (const Value& item : *array)
        if (auto tab = item.asRef<TextTab>()) tabs.push_back(tab);
      if (!tabs.empty()) style->setTabStops(std::move(tabs));
    }
    // Gives the unarchiver back the element it had on entry.
    unarchiver.setElement(e);
  }
  return Value(style);
}

}  // namespace

// Registers fonts, tab stops and paragraph styles with the archiver, the unarchiver and the
// element table.
void installTextForms() {
  ZVXMLArchiver::setClassNameForClass(FontClassName, Font::staticClass());
  ZVXMLArchiver::registerEncoder(FontClassName, _encodeZVFont);
  ZVXMLUnarchiver::registerDecoder(FontClassName, _decodeZVFont);
  ZVAddGraphicsKitElementClass(QStringLiteral("zv:font"), FontClassName);
  ZVXMLArchiver::setClassNameForClass(TabClassName, TextTab::staticClass());
  ZVXMLArchiver::registerEncoder(TabClassName, _encodeNSTextTab);
  ZVXMLUnarchiver::registerDecoder(TabClassName, _decodeNSTextTab);
  ZVAddGraphicsKitElementClass(QStringLiteral("zv:tab-stop"), TabClassName);
  ZVXMLArchiver::setClassNameForClass(ParagraphStyleClassName, ParagraphStyle::staticClass());
  // Mutable styles have a class name of their own but share the encoder. Both kinds are written as
  // "zv:paragraph-style", which maps to the immutable name, so one decoder serves both, and it
  // returns a mutable style in either case.
  ZVXMLArchiver::setClassNameForClass(MutableParagraphStyleClassName, MutableParagraphStyle::staticClass());
  ZVXMLArchiver::registerEncoder(ParagraphStyleClassName, _encodeNSParagraphStyle);
  ZVXMLArchiver::registerEncoder(MutableParagraphStyleClassName, _encodeNSParagraphStyle);
  ZVXMLUnarchiver::registerDecoder(ParagraphStyleClassName, _decodeNSParagraphStyle);
  ZVAddGraphicsKitElementClass(QStringLiteral("zv:paragraph-style"), ParagraphStyleClassName);
}

}  // namespace vg::zvgraphicsxml
