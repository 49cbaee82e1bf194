// Font aspects of a text element: read from the string (else the style), written to
// every character and back into the style; font style keys applied to the string.
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontAssistant.h"
#include "Platform/Text/AttributeNames.h"

namespace vg {

namespace {

// The will-change calls go through this list forwards and the did-change calls backwards, so that
// the pairs nest.
const QString ObservedFontProperties[] = {
    QStringLiteral("italic"),          QStringLiteral("bold"),         QStringLiteral("selectedFontStyle"),
    QStringLiteral("selectedFontFamily"), QStringLiteral("selectedFontSize"), QStringLiteral("outlineGlyphs"),
    QStringLiteral("outlineGlyphColor"), QStringLiteral("outlineGlyphWidth")};
const QString SelectedFontStyle = QStringLiteral("selectedFontStyle");
const QString SelectedFontFamily = QStringLiteral("selectedFontFamily");
const QString SelectedFontSize = QStringLiteral("selectedFontSize");
const QString Italic = QStringLiteral("italic"), Bold = QStringLiteral("bold");

Range wholeRange(const AttributedString& text) { return {0, text.length()}; }

}  // namespace

// Reading.

Value TextElement::valueForFontAspect(int aspect) const {
  Value v = _valueFromStringForFontAspect(aspect);
  return v ? v : _valueFromStyleForFontAspect(aspect);
}

Value TextElement::_valueFromStringForFontAspect(int aspect) const {
  if (emptyString()) return {};
  Ref<MutableAttributedString> text = string();
  // The namespace is needed because the member of the same name would hide the free function.
  return vg::valueForFontAspect(*text, aspect, wholeRange(*text));
}

Value TextElement::_valueFromStyleForFontAspect(int aspect) const {
  Value fontValue = effectiveStyleValue(StyleFontFont);
  // Stays null when the style holds no font, and the aspects derived from the font then come back
  // empty.
  auto* font = fontValue.as<Font>();
  ZVFontAssistant& assistant = ZVFontAssistant::sharedFontAssistant();
  switch (aspect) {
    case ZVFontAspectFont: return fontValue;
    case ZVFontAspectFamily: return font ? Value(font->familyName()) : Value();
    case ZVFontAspectSize:
    // Size and size step share one answer, the point size.
    case ZVFontAspectSizeStep: return font ? Value(float(font->pointSize())) : Value();
    case ZVFontAspectFace: return font ? Value(assistant.localizedStyleNameOfFont(*font)) : Value();
    case ZVFontAspectKerning:
    // No style key is read for these two, so they can only come from the string.
    case ZVFontAspectStrikethrough: return {};
    case ZVFontAspectColor: return effectiveStyleValue(StyleFontColor);
    case ZVFontAspectItalic: return font ? Value(assistant.isItalic(*font)) : Value();
    case ZVFontAspectBold: return font ? Value(assistant.isBold(*font)) : Value();
    case ZVFontAspectUnderline: return effectiveStyleValue(StyleFontUnderlined);
    case ZVFontAspectOutlined: return effectiveStyleValue(StyleFontOutlined);
    case ZVFontAspectOutlineColor: return effectiveStyleValue(StyleFontOutlineColor);
    case ZVFontAspectOutlineWidth: return effectiveStyleValue(StyleFontOutlineWidth);
    default: ZVLogWarn("unexpected case"); return {};
  }
}

// Asks the string alone, without falling back on the style, so an empty string gives false even if
// the style's font is bold.
bool TextElement::_boolValueForFontAspect(int aspect) const { return _valueFromStringForFontAspect(aspect).toBool(); }

bool TextElement::isMultipleFont() const {
  if (emptyString()) return false;
  Ref<MutableAttributedString> text = string();
  Range run;
  // Looks for the longest stretch from the first character with a single font. If the first three
  // of six characters share a font, the stretch ends at 3, which is less than 6, so there is more
  // than one.
  text->attributeAtIndexLongestEffectiveRange(FontAttributeName, 0, &run, wholeRange(*text));
  return run.end() < text->length();
}

// Writing.

void TextElement::setValueForFontAspect(const Value& value, int aspect) {
  willChangeValueForKey(Italic);
  willChangeValueForKey(Bold);
  willChangeValueForKey(SelectedFontStyle);
  bool wasEmpty = emptyString();
  // With no text, a placeholder string receives the value instead. It is never stored in the
  // element and only serves to carry the change into the style below.
  Ref<MutableAttributedString> copy = wasEmpty ? defaultEmptyAttributedString() : string()->mutableAttributedStringCopy();
  vg::setValueForFontAspect(*copy, value, aspect, wholeRange(*copy));
  if (!wasEmpty) setString(copy.get());
  updateStyleFontFromString(*copy);
  didChangeValueForKey(SelectedFontStyle);
  didChangeValueForKey(Bold);
  didChangeValueForKey(Italic);
}

void TextElement::_setBoolValueForFontAspect(bool value, int aspect) {
  Ref<MutableAttributedString> copy = string()->mutableAttributedStringCopy();
  vg::setValueForFontAspect(*copy, Value(value), aspect, wholeRange(*copy));
  setString(copy.get());
  // Other aspects stop at the string here. Bold and italic go on to convert the style's own font,
  // which works even when there is no text to read a font from.
  if (aspect != ZVFontAspectBold && aspect != ZVFontAspectItalic) return;
  Ref<Font> font = effectiveStyleValue(StyleFontFont).asRef<Font>();
  if (!font) return;
  unsigned trait = aspect == ZVFontAspectBold ? BoldFontMask : ItalicFontMask;
  ZVFontAssistant& assistant = ZVFontAssistant::sharedFontAssistant();
  Ref<Font> converted = value ? assistant.convertFontToHaveTrait(font, trait) : assistant.convertFontToNotHaveTrait(font, trait);
  // A failed conversion or an unchanged font ends here, so no needless change is announced.
  if (!converted || converted->isEqual(font.get())) return;
  willChangeValueForKey(StyleFontFont);
  updateStyleFont(Value(converted));
  didChangeValueForKey(StyleFontFont);
}

// Style to string.

void TextElement::fontStyleWillChangeForKey(const QString&) {
  // fontStyleChangedForKey makes the same test, so the two stay paired only if the string does not
  // turn empty or stop being empty between them.
  if (emptyString()) return;
  for (const QString& name : ObservedFontProperties) willChangeValueForKey(name);
}

void TextElement::fontStyleChangedForKey(const QString& key) {
  if (emptyString()) return;
  setString(updateStringForFontKey(*string(), key).get());
  for (auto it = std::rbegin(ObservedFontProperties); it != std::rend(ObservedFontProperties); ++it)
    didChangeValueForKey(*it);
}

// Works on a copy that the caller has to store. An empty key applies every font key, any other key
// only its own.
Ref<MutableAttributedString> TextElement::updateStringForFontKey(const AttributedString& text, const QString& key) {
  Ref<MutableAttributedString> copy = text.mutableAttributedStringCopy();
  Range all = wholeRange(*copy);
  auto applies = [&](const QString& k) { return key.isEmpty() || key == k; };
  auto setAspect = [&](const Value& v, int aspect) {
    // A value the style does not have leaves the attribute in the text as it is.
    if (v) vg::setValueForFontAspect(*copy, v, aspect, all);
  };
  if (applies(StyleFontFont)) {
    // A different font changes the measurements of the text, so the layout is marked as out of
    // date.
    setAspect(effectiveStyleValue(StyleFontFont), ZVFontAspectFont);
    setNeedsRelayout();
  }
  if (applies(StyleFontColor)) setAspect(effectiveStyleValue(StyleFontColor), ZVFontAspectColor);
  if (applies(StyleFontUnderlined))
    setAspect(Value(effectiveStyleValue(StyleFontUnderlined).toBool()), ZVFontAspectUnderline);
  if (applies(StyleFontOutlined)) setAspect(Value(effectiveStyleValue(StyleFontOutlined).toBool()), ZVFontAspectOutlined);
  if (applies(StyleFontOutlineColor)) setAspect(effectiveStyleValue(StyleFontOutlineColor), ZVFontAspectOutlineColor);
  if (applies(StyleFontOutlineWidth)) setAspect(effectiveStyleValue(StyleFontOutlineWidth), ZVFontAspectOutlineWidth);
  return copy;
}

// String to style.

void TextElement::updateStyleFont() { updateStyleFontFromString(*string()); }

void TextElement::updateStyleFontFromString(const AttributedString& text) {
  // An empty text has no first character to read attributes from.
  if (text.length() == 0) return;
  // The first character speaks for the whole text: a red letter followed by blue ones makes the
  // style red. This is a reference into the text, which has to stay alive and unchanged until the
  // last update.
  const Attributes& first = text.attributesAtIndex(0);
  auto update = [&](const Value& v, const QString& key) {
    // Equal values are skipped, which also keeps a style change that was just written to the
    // string from coming back as another style change.
    if (!v || v.isEqual(effectiveStyleValue(key))) return;
    willChangeValueForKey(key);
    _setValueForFontKey(v, key);
    didChangeValueForKey(key);
  };
  update(Value(first.get(UnderlineStyleAttributeName).toInt()), StyleFontUnderlined);
  update(first.get(ForegroundColorAttributeName), StyleFontColor);
  update(first.get(FontAttributeName), StyleFontFont);
  // Any width other than 0 counts as outlined, negative ones included: -3 gives 1. The width
  // stored in the style is read from a separate attribute below.
  update(Value(first.get(StrokeWidthAttributeName).toDouble() != 0 ? 1 : 0), StyleFontOutlined);
  update(first.get(StrokeColorAttributeName), StyleFontOutlineColor);
  update(first.get(ZVStrokeWidthAttributeName), StyleFontOutlineWidth);
}

// A new font can differ in style, family and size at once, so all three are announced around the
// one write.
void TextElement::updateStyleFont(const Value& font) {
  willChangeValueForKey(SelectedFontStyle);
  willChangeValueForKey(SelectedFontFamily);
  willChangeValueForKey(SelectedFontSize);
  _doSetValueForUndefinedKey(font, StyleFontFont);
  didChangeValueForKey(SelectedFontSize);
  didChangeValueForKey(SelectedFontFamily);
  didChangeValueForKey(SelectedFontStyle);
}

void TextElement::changeFont(const FontConversion& convert) {
  if (!convert) return;
  // Without characters there are no runs to convert, so the inherited handling takes over.
  if (emptyString()) return Element::changeFont(convert);
  Ref<MutableAttributedString> copy = string()->mutableAttributedStringCopy();
  Range all = wholeRange(*copy);
  size_t index = 0;
  // Each stretch of one font is converted by itself, so mixed fonts stay mixed. With 4 characters
  // in one font and 6 in another, the runs are 0 to 4 and 4 to 10.
  while (index < copy->length()) {
    Range run;
    Value font = copy->attributeAtIndexLongestEffectiveRange(FontAttributeName, index, &run, all);
    // An empty run has to end the loop because the index would not advance. A stretch without a
    // font ends it too, and the text from there on stays as it was.
    if (!font || run.length == 0) break;
    if (Value converted = convert(font); converted.as<Font>()) copy->addAttribute(FontAttributeName, converted, run);
    index = run.end();
  }
  // The string is stored first because updateStyleFont reads it back to find the new font for the
  // style.
  setString(copy.get());
  updateStyleFont();
}

}  // namespace vg
