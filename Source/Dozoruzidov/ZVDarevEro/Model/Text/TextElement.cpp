/*
 * Holds the styled string of a text element with its wrap flag and text offset, and keeps string,
 * element style and layout in step. A text style change rewrites the string's paragraph
 * attributes, while the alignment and line spacing setters write both style and string. New text
 * goes through setString(), which copies it, refreshes an existing text storage and sends change
 * notices. Changes that affect the layout raise m_needsToRelayout, and those to the layout keys
 * lay the text out at once. Decoding and copying fill the string silently through
 * setStoredString(), so they bring the storage or layout up to date afterwards.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ElementKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextGeometry.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextKeys.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometryKeyedCoding.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVVerticalLayoutManager.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/TextStorage.h"

namespace vg {

VG_DEFINE_CLASS(TextElement)

namespace TextKey {
// Change notices and, for string, textOffset, wrapText and margin, the archive share these names.
// Renaming one of those four would make initWithCoder() miss the value in archives already
// written.
const QString string = QStringLiteral("string"), textOffset = QStringLiteral("textOffset"),
              textXOffset = QStringLiteral("textXOffset"), textYOffset = QStringLiteral("textYOffset"),
              wrapText = QStringLiteral("wrapText"), textAlignment = QStringLiteral("textAlignment"),
              lineSpacing = QStringLiteral("lineSpacing"), margin = QStringLiteral("margin"),
              frame = QStringLiteral("frame"), textIsBeingEdited = QStringLiteral("textIsBeingEdited"),
              thread = QStringLiteral("thread");
}  // namespace TextKey

namespace {
const QString AlignmentAttribute = QStringLiteral("alignment");
const QString LineHeightMultipleAttribute = QStringLiteral("lineHeightMultiple");
}  // namespace

// Makes the accessors reachable by name. The names have to agree with the TextKey strings, or
// notices sent for a key would not belong to the property. The casts at the end turn member
// pointers of Element into ones of TextElement and settle which overload is meant.
void TextElement::describe(ClassBuilder<TextElement>& b) {
  using Getter = Value (TextElement::*)() const;
  using Setter = void (TextElement::*)(const Value&);
  b.property("string", &TextElement::string, &TextElement::setStringObject)
      .property("textOffset", &TextElement::textOffset, &TextElement::setTextOffset)
      .property("textXOffset", &TextElement::textXOffset, &TextElement::setTextXOffset)
      .property("textYOffset", &TextElement::textYOffset, &TextElement::setTextYOffset)
      .property("wrapText", &TextElement::wrapText, &TextElement::setWrapText)
      .property("textAlignment", &TextElement::textAlignment, &TextElement::setTextAlignment)
      .property("lineSpacing", &TextElement::lineSpacing, &TextElement::setLineSpacing)
      .property("paragraphSpacing", &TextElement::paragraphSpacing, &TextElement::setParagraphSpacing)
      .property("paragraphSpacingBefore", &TextElement::paragraphSpacingBefore,
                &TextElement::setParagraphSpacingBefore)
      .property("kerning", &TextElement::kerning, &TextElement::setKerning)
      .property("bold", &TextElement::bold, &TextElement::setBold)
      .property("italic", &TextElement::italic, &TextElement::setItalic)
      .property("underlined", &TextElement::underlined, &TextElement::setUnderlined)
      .property("strikeThrough", &TextElement::strikeThrough, &TextElement::setStrikeThrough)
      .property("outlineGlyphs", &TextElement::outlineGlyphs, &TextElement::setOutlineGlyphs)
      .property("outlineGlyphColor", &TextElement::outlineGlyphColor, &TextElement::setOutlineGlyphColor)
      .property("outlineGlyphWidth", &TextElement::outlineGlyphWidth, &TextElement::setOutlineGlyphWidth)
      .property("fontColor", &TextElement::fontColor, &TextElement::setFontColor)
      .property("textColor", &TextElement::textColor, &TextElement::setTextColor)
      .property("selectedFontFamily", static_cast<Getter>(&Element::selectedFontFamily),
                static_cast<Setter>(&Element::setSelectedFontFamily))
      .property("selectedFontSize", static_cast<Getter>(&Element::selectedFontSize),
                static_cast<Setter>(&Element::setSelectedFontSize))
      .property("selectedFontStyle", static_cast<Getter>(&Element::selectedFontStyle),
                static_cast<Setter>(&Element::setSelectedFontStyle));
  addElementClassMethods<TextElement>(b);
  addKeySetClassMethod(b, "layoutProperties", &TextElement::layoutProperties);
}

// The string starts out empty but not null, and both setStoredString() and setString() keep it so;
// the getters dereference it without a check.
TextElement::TextElement() : m_string(MutableAttributedString::withString()) {}

// The layout manager is reference counted and can outlive this element, which it knows as its
// delegate. Without the reset a later layout callback would reach a destroyed object.
TextElement::~TextElement() {
  if (m_layoutManager) m_layoutManager->setDelegate(nullptr);
}

const KeySet& TextElement::otherUndoableProperties() {
  // Built on the first call, so the key constants defined in other source files need not exist
  // when this one is initialised.
  static const KeySet keys = Contour::otherUndoableProperties() | KeySet{TextKey::string, TextKey::textOffset, TextKey::wrapText};
  return keys;
}

// A change to one of these keys lays the text out at once in didChangeValueForKey(). Keys such as
// angle or string are absent here and merely raise the flag in keyPathChangedFromValueToValue().
const KeySet& TextElement::layoutProperties() {
  static const KeySet keys{ElementKey::size, ElementKey::shouldClip, ElementKey::panel, TextKey::wrapText};
  return keys;
}

// Text.

Ref<MutableAttributedString> TextElement::string() const { return m_string; }

// Takes over the given object without copying it, sends no notice and leaves the text storage
// alone. The caller must not go on editing the string and has to call syncTextStorage() or
// relayoutText() itself. Null becomes an empty string.
void TextElement::setStoredString(Ref<MutableAttributedString> string) {
  m_string = string ? std::move(string) : MutableAttributedString::withString();
}

// Copies the text, so the caller may reuse its own string. The storage is replaced inside the
// change bracket, which means that whoever hears of the finished change finds string and storage
// in agreement.
void TextElement::setString(const AttributedString* string) {
  changeValueForKey(TextKey::string, [&] {
    m_string = string ? string->mutableAttributedStringCopy() : MutableAttributedString::withString();
    if (m_textStorage) replaceTextStorageContents(*m_string);
  });
}

// The editing bracket lets the layout manager process the replacement as a single edit.
void TextElement::replaceTextStorageContents(const AttributedString& text) {
  m_textStorage->beginEditing();
  m_textStorage->setAttributedString(text);
  m_textStorage->endEditing();
}

Range TextElement::stringRange() const { return {0, string()->length()}; }

bool TextElement::emptyString() const { return string()->length() == 0; }

// The x and y keys are views of the same point, so observers of either one need a notice as well.
void TextElement::setTextOffset(Point offset) {
  willChangeValueForKey(TextKey::textXOffset);
  willChangeValueForKey(TextKey::textYOffset);
  changeValueForKey(TextKey::textOffset, [&] { m_textOffset = offset; });
  didChangeValueForKey(TextKey::textXOffset);
  didChangeValueForKey(TextKey::textYOffset);
}

void TextElement::setWrapText(bool wrap) { announce(TextKey::wrapText, [&] { m_wrapText = wrap; }); }

// Change handling.

void TextElement::didChangeValueForKey(const QString& key) {
  Contour::didChangeValueForKey(key);
  if (layoutProperties().contains(key)) relayoutText();
}

// The wrapText key is dealt with here and not passed on to Contour.
void TextElement::observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) {
  if (keyPath == TextKey::wrapText) return relayoutText();
  Contour::observeValueForKeyPath(keyPath, object, change, context);
}

// Decides whether a changed key outdates the layout; it raises the flag and leaves the layout
// itself to the next relayoutTextIfNeeded(). Once the flag is up there is nothing more to decide,
// but Contour still gets the change.
void TextElement::keyPathChangedFromValueToValue(const QString& keyPath, const Value& oldValue, const Value& newValue) {
  if (!m_needsToRelayout) {
    static const KeySet always{TextKey::frame,      ElementKey::size,  TextKey::string, ElementKey::shouldClip,
                               ElementKey::styleDef, ElementKey::panel, TextKey::wrapText};
    // Moving or turning matters just for clipped or wrapping text. With a panel from 0 to 100, a
    // frame going from 20-60 to 30-70 keeps its whole shape and its layout. Going to 80-120 cuts
    // it, and coming back to 30-70 needs m_wasClipped, because the new frame alone no longer shows
    // that the old shape was cut.
    if (keyPath == ElementKey::center || keyPath == ElementKey::angle) {
      if (isClipped()) {
        Panel* p = panel();
        if (!RectContainsRect(p->frame(), frame()) || m_wasClipped) m_needsToRelayout = true;
      } else if (m_wrapText) {
        m_needsToRelayout = true;
      }
    } else if (always.contains(keyPath) || keyPath.startsWith(u"text") || keyPath.startsWith(u"font") ||
               keyPath.startsWith(u"shape") || keyPath.startsWith(u"stroke")) {
      m_needsToRelayout = true;
    }
  }
  Contour::keyPathChangedFromValueToValue(keyPath, oldValue, newValue);
}

// The flag goes up whichever style key changed, without looking into the info.
void TextElement::styleChangedWithInfo(const Dictionary& info) {
  Contour::styleChangedWithInfo(info);
  m_needsToRelayout = true;
}

// Text style keys.

int TextElement::textAlignmentForHorizontalJustification(int justification) {
  // Numbers outside 1 to 3 are read as left, so a justification of 0 or 7 gives the same
  // alignment.
  switch (justification) {
    case 1: return int(TextAlignment::Center);
    case 2: return int(TextAlignment::Right);
    case 3: return int(TextAlignment::Justified);
    default: return int(TextAlignment::Left);
  }
}

// Undoes textAlignmentForHorizontalJustification() for 0 to 3; an alignment without a
// justification of its own becomes 0.
int TextElement::horizontalJustificationForTextAlignment(int alignment) {
  switch (TextAlignment(alignment)) {
    case TextAlignment::Center: return 1;
    case TextAlignment::Right: return 2;
    case TextAlignment::Justified: return 3;
    default: return 0;
  }
}

// Carries a changed text style into the string. Empty text has no characters to hold the
// attributes and is left alone.
void TextElement::textStyleDidChangeForKey(const QString& key) {
  if (emptyString()) return;
  m_needsToRelayout = true;
  // An empty key stands for all text keys at once. Alignment and line spacing need their own
  // notices here, because setString() announces just the string key.
  bool alignment = key.isEmpty() || key == StyleTextHorizontalJustification;
  bool spacing = key.isEmpty() || key == StyleTextLineSpacing;
  if (alignment) willChangeValueForKey(TextKey::textAlignment);
  if (spacing) willChangeValueForKey(TextKey::lineSpacing);
  setString(updateStringForTextKey(*string(), key).get());
  if (alignment) didChangeValueForKey(TextKey::textAlignment);
  if (spacing) didChangeValueForKey(TextKey::lineSpacing);
}

// Works on a copy and leaves the given text unchanged, so setString() can still announce the
// change properly. A key other than the two handled here yields a plain copy, and a style without
// line spacing counts as 1.
Ref<MutableAttributedString> TextElement::updateStringForTextKey(const AttributedString& text, const QString& key) const {
  Ref<MutableAttributedString> copy = text.mutableAttributedStringCopy();
  Range all{0, copy->length()};
  if (key.isEmpty() || key == StyleTextHorizontalJustification) {
    int justification = effectiveStyleValue(StyleTextHorizontalJustification).toInt();
    vg::setTextAlignment(*copy, TextAlignment(textAlignmentForHorizontalJustification(justification)), all);
  }
  if (key.isEmpty() || key == StyleTextLineSpacing) {
    Value spacing = effectiveStyleValue(StyleTextLineSpacing);
    setParagraphAttribute(*copy, LineHeightMultipleAttribute, Value(spacing ? spacing.toFloat() : 1.0f), all);
  }
  return copy;
}

// Empty keys make both passes cover their whole group: first the paragraph attributes, then the
// font ones.
void TextElement::updateStringFromStyle() {
  textStyleWillChangeForKey(QString());
  textStyleDidChangeForKey(QString());
  fontStyleWillChangeForKey(QString());
  fontStyleChangedForKey(QString());
}

// The opposite direction of textStyleDidChangeForKey(): the first paragraph's alignment is taken
// for the whole text, so a centred first paragraph above a left one sets the style to 1. If style
// and text already agree, no notice goes out.
void TextElement::updateStyleTextAlignment() {
  if (emptyString()) return;
  int justification = horizontalJustificationForTextAlignment(int(textAlignmentOfFirstParagraph(*string())));
  if (justification == effectiveStyleValue(StyleTextHorizontalJustification).toInt()) return;
  willChangeValueForKey(StyleTextHorizontalJustification);
  _setValueForTextKey(Value(justification), StyleTextHorizontalJustification);
  didChangeValueForKey(StyleTextHorizontalJustification);
}

void TextElement::updateStyleLineSpacing() {
  if (emptyString()) return;
  Ref<MutableAttributedString> text = string();
  float spacing = valueForParagraphAttribute(*text, LineHeightMultipleAttribute, {0, text->length()}).toFloat();
  // A multiple of 0 is read as not set and becomes 1, the value lineSpacing() gives for a missing
  // style. Without this, plain text would write 0 into the style.
  if (spacing == 0) spacing = 1.0f;
  if (spacing == effectiveStyleValue(StyleTextLineSpacing).toFloat()) return;
  willChangeValueForKey(StyleTextLineSpacing);
  _setValueForTextKey(Value(spacing), StyleTextLineSpacing);
  didChangeValueForKey(StyleTextLineSpacing);
}

// Paragraph attributes of the whole string.

int TextElement::textAlignment() const {
  // With no paragraph to ask, the style supplies the answer, so alignment can be chosen before
  // text is typed.
  if (emptyString())
    return textAlignmentForHorizontalJustification(effectiveStyleValue(StyleTextHorizontalJustification).toInt());
  return int(textAlignmentOfFirstParagraph(*string()));
}

void TextElement::setTextAlignment(int alignment) {
  // The style comes first because it has to be kept even when the text is empty; the string then
  // gets the same alignment over its full length.
  setIntValueForKey(horizontalJustificationForTextAlignment(alignment), StyleTextHorizontalJustification);
  if (emptyString()) return;
  Ref<MutableAttributedString> text = string()->mutableAttributedStringCopy();
  setParagraphAttribute(*text, AlignmentAttribute, Value(alignment), {0, text->length()});
  setString(text.get());
}

double TextElement::lineSpacing() const {
  Value v = effectiveStyleValue(StyleTextLineSpacing);
  return v ? v.toFloat() : 1.0;
}

void TextElement::setLineSpacing(double spacing) {
  // Style and string receive the same narrowed float, so the exact comparison in
  // updateStyleLineSpacing() finds them equal.
  setFloatValueForKey(float(spacing), StyleTextLineSpacing);
  if (emptyString()) return;
  Ref<MutableAttributedString> text = string()->mutableAttributedStringCopy();
  setParagraphAttribute(*text, LineHeightMultipleAttribute, Value(float(spacing)), {0, text->length()});
  setString(text.get());
}

namespace {
// These values are read from the string alone, not from the style. Empty text therefore answers a
// fixed 1, and setParagraphValue() has nothing to write to and does nothing.
double paragraphValue(const TextElement& e, const QString& key) {
  if (e.emptyString()) return 1;
  Ref<MutableAttributedString> text = e.string();
  return valueForParagraphAttribute(*text, key, {0, text->length()}).toFloat();
}

void setParagraphValue(TextElement& e, const QString& key, double value) {
  if (e.emptyString()) return;
  Ref<MutableAttributedString> text = e.string()->mutableAttributedStringCopy();
  setParagraphAttribute(*text, key, Value(float(value)), {0, text->length()});
  e.setString(text.get());
}
}  // namespace

double TextElement::paragraphSpacing() const { return paragraphValue(*this, QStringLiteral("paragraphSpacing")); }
void TextElement::setParagraphSpacing(double v) { setParagraphValue(*this, QStringLiteral("paragraphSpacing"), v); }
double TextElement::paragraphSpacingBefore() const {
  return paragraphValue(*this, QStringLiteral("paragraphSpacingBefore"));
}
void TextElement::setParagraphSpacingBefore(double v) {
  setParagraphValue(*this, QStringLiteral("paragraphSpacingBefore"), v);
}

double TextElement::kerning() const {
  Ref<MutableAttributedString> text = string();
  return vg::valueForFontAspect(*text, ZVFontAspectKerning, {0, text->length()}).toFloat();
}

void TextElement::setKerning(double kerning) {
  Ref<MutableAttributedString> text = string()->mutableAttributedStringCopy();
  vg::setValueForFontAspect(*text, Value(float(kerning)), ZVFontAspectKerning, {0, text->length()});
  setString(text.get());
}

// Coding, copying, comparing.

void TextElement::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(Value(m_string), TextKey::string);
  encodeZVPointForKey(coder, m_textOffset, TextKey::textOffset);
  coder.encodeBoolForKey(m_wrapText, TextKey::wrapText);
  Contour::encodeWithCoder(coder);
}

Ref<Object> TextElement::initWithCoder(Coder& coder) {
  // The base state comes first, since _initWith2XCoding() compares against the style in effect.
  // Keys missing from the archive leave the values from construction in place.
  Contour::initWithCoder(coder);
  Value stored = coder.decodeObjectForKey(TextKey::string);
  // The mutable type is tested first because a mutable string is an attributed string too. It is
  // adopted as decoded, while a plain one is copied to become editable.
  if (auto* mutableText = stored.as<MutableAttributedString>()) setStoredString(Ref<MutableAttributedString>(mutableText));
  else if (auto* text = stored.as<AttributedString>()) setStoredString(text->mutableAttributedStringCopy());
  if (coder.containsValueForKey(TextKey::textOffset)) {
    Point offset = decodeZVPointForKey(coder, TextKey::textOffset);
    // A NaN or infinite offset would spread through the shift in textExclusionPaths() to the
    // exclusion paths, so the default offset is kept instead.
    if (std::isfinite(offset.x) && std::isfinite(offset.y)) setTextOffset(offset);
  }
  if (coder.containsValueForKey(TextKey::margin)) _initWith2XCoding(coder);
  if (coder.containsValueForKey(TextKey::wrapText)) setWrapText(coder.decodeBoolForKey(TextKey::wrapText));
  // Comes last, when string and style are settled. Without a storage this just raises the flag.
  syncTextStorage();
  return Ref<Object>(this);
}

// The margin is archived as a size, of which just the width is used. An override is set only where
// the value differs from the style, so an element with a matching margin goes on following its
// style.
void TextElement::_initWith2XCoding(Coder& coder) {
  float margin = float(decodeZVSizeForKey(coder, TextKey::margin).width);
  if (!std::isfinite(margin)) return;
  if (margin != effectiveStyleValue(StyleTextMargin).toFloat()) setOverrideSilently(StyleTextMargin, Value(margin));
}

Ref<Object> TextElement::copy() const {
  Ref<Object> made = Contour::copy();
  auto* e = dynamic_cast<TextElement*>(made.get());
  if (!e) return made;
  // The copy gets a string of its own; sharing the mutable one would let edits of one element show
  // up in the other.
  e->setStoredString(m_string->mutableAttributedStringCopy());
  e->setTextOffset(m_textOffset);
  e->setWrapText(m_wrapText);
  e->relayoutText();
  return made;
}

namespace {
// Whether every run of `text` carries a colour, a font and a paragraph style equal to
// those of `other` at the run's first character.
bool runAttributesMatch(const AttributedString& text, const AttributedString& other) {
  bool equal = true;
  text.enumerateAttributes({0, text.length()}, [&](const Attributes& attributes, Range run, bool& stop) {
    const Value* color = attributes.find(ForegroundColorAttributeName);
    auto* font = attributes.get(FontAttributeName).as<Font>();
    auto* paragraph = attributes.get(ParagraphStyleAttributeName).as<ParagraphStyle>();
    // A run that lacks one of the three attributes counts as different, even if the other text
    // lacks it as well. The location test keeps attributesAtIndex() within the other text. Empty
    // texts have no runs and so count as equal.
    if (!color || !font || !paragraph || run.location >= other.length()) {
      equal = false;
    } else {
      const Attributes& theirs = other.attributesAtIndex(run.location);
      equal = color->isEqual(theirs.get(ForegroundColorAttributeName)) &&
              isEqualToValueOfFont(*font, theirs.get(FontAttributeName).object()) &&
              isEqualToValueOfParagraphStyle(*paragraph, theirs.get(ParagraphStyleAttributeName).object());
    }
    if (!equal) stop = true;
  });
  return equal;
}
}  // namespace

// The characters are compared before the attributes, so by the time runs are matched both strings
// have the same length and positions line up. Offsets are compared exactly, without tolerance.
bool TextElement::isEqualToElement(const Element* other) const {
  auto* o = dynamic_cast<const TextElement*>(other);
  if (!o || !Contour::isEqualToElement(other)) return false;
  if (m_string->string() != o->m_string->string()) return false;
  if (m_textOffset.x != o->m_textOffset.x || m_textOffset.y != o->m_textOffset.y) return false;
  if (m_wrapText != o->m_wrapText) return false;
  Ref<MutableAttributedString> mine = string(), theirs = o->string();
  // Both ways, so that a run only the other element has also counts.
  return runAttributesMatch(*mine, *theirs) && runAttributesMatch(*theirs, *mine);
}

QString TextElement::description() const {
  return stringWithFormat("%@ string: %@", Contour::description(), m_string->string());
}

}  // namespace vg
