// What the inspectors and the format bar read and write while a text element is edited:
// font, style and paragraph keys of the selected text, or of the typing attributes at a caret.
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/TextEditing/ZCKTextElementTextView.h"

#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontAssistant.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/FontManager.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Panels/FontPanel.h"
#include "Platform/UI/Actions/SenderTag.h"

namespace vg {

namespace {
// These values serve twice: as the trait masks handed to the font assistant for typing attributes,
// and as the sender tag that addFontTrait() compares. Changing one changes both uses.
constexpr unsigned ItalicTrait = 1, BoldTrait = 2;
}

// Registers the accessors under the string keys the inspectors bind to, so renaming a key here
// breaks bindings that no compiler checks. Entries with a getter alone are read-only. Action names
// keep their trailing colon, and the ones enabled by the view itself are listed again in
// validateUserInterfaceItem(), so the two lists have to be kept in step.
void ZCKTextElementTextView::describe(ClassBuilder<ZCKTextElementTextView>& b) {
  b.property("selectedFontFamily", &ZCKTextElementTextView::selectedFontFamily,
             &ZCKTextElementTextView::setSelectedFontFamily)
      .property("selectedFontStyle", &ZCKTextElementTextView::selectedFontStyle,
                &ZCKTextElementTextView::setSelectedFontStyle)
      .property("selectedFontSize", &ZCKTextElementTextView::selectedFontSize,
                &ZCKTextElementTextView::setSelectedFontSize)
      .property("bold", &ZCKTextElementTextView::bold, &ZCKTextElementTextView::setBold)
      .property("italic", &ZCKTextElementTextView::italic, &ZCKTextElementTextView::setItalic)
      .property("strikeThrough", &ZCKTextElementTextView::strikeThrough, &ZCKTextElementTextView::setStrikeThrough)
      .property("outlineGlyphs", &ZCKTextElementTextView::outlineGlyphs, &ZCKTextElementTextView::setOutlineGlyphs)
      .property("outlineGlyphColor", &ZCKTextElementTextView::outlineGlyphColor,
                &ZCKTextElementTextView::setOutlineGlyphColor)
      .property("outlineGlyphWidth", &ZCKTextElementTextView::outlineGlyphWidth,
                &ZCKTextElementTextView::setOutlineGlyphWidth)
      .property("kerning", &ZCKTextElementTextView::kerning, &ZCKTextElementTextView::setKerning)
      .property("textAlignment", &ZCKTextElementTextView::textAlignment, &ZCKTextElementTextView::setTextAlignment)
      .property("lineSpacing", &ZCKTextElementTextView::lineSpacing, &ZCKTextElementTextView::setLineSpacing)
      .property("paragraphSpacing", &ZCKTextElementTextView::paragraphSpacing,
                &ZCKTextElementTextView::setParagraphSpacing)
      .property("paragraphSpacingBefore", &ZCKTextElementTextView::paragraphSpacingBefore,
                &ZCKTextElementTextView::setParagraphSpacingBefore)
      .property("textAlignmentValid", &ZCKTextElementTextView::textAlignmentValid)
      .property("text_valid", &ZCKTextElementTextView::text_valid)
      .property("selection", &ZCKTextElementTextView::selection)
      .action("insertPageNumber:", &ZCKTextElementTextView::insertPageNumber)
      .action("insertPageCount:", &ZCKTextElementTextView::insertPageCount)
      .action("insertDate:", &ZCKTextElementTextView::insertDate)
      .action("insertTime:", &ZCKTextElementTextView::insertTime)
      .action("underline:", &ZCKTextElementTextView::underline)
      .action("pasteAndMatchStyle:", &ZCKTextElementTextView::pasteAndMatchStyle)
      .action("changeFont:", &ZCKTextElementTextView::changeFont)
      .action("modifyFont:", &ZCKTextElementTextView::modifyFont)
      .action("addFontTrait:", &ZCKTextElementTextView::addFontTrait);
}

// Holds the element alone, or nothing at all; a null entry is never put in the array.
ValueArray ZCKTextElementTextView::selectedObjects() const {
  ValueArray objects;
  if (m_element) objects.push_back(Value(m_element.get()));
  return objects;
}

Ref<Font> ZCKTextElementTextView::elementFont() const {
  return m_element ? m_element->effectiveStyleValue(StyleFontFont).asRef<Font>() : nullptr;
}

// The shared reader behind the aspect getters. Without a text storage it gives an empty Value,
// which the bool and double getters then convert.
Value ZCKTextElementTextView::aspectOverSelection(int aspect) const {
  TextStorage* storage = textStorage();
  return storage ? valueForFontAspectInRanges(*storage, aspect, selectedRanges()) : Value();
}

void ZCKTextElementTextView::setAspectOverSelection(const Value& value, int aspect) {
  if (TextStorage* storage = textStorage()) setValueForFontAspectInRanges(*storage, value, aspect, selectedRanges());
  setNeedsDisplay(true);
}

// Brackets a change with notifications that nest: for keys A and B the order is will A, will B,
// the change, did B, did A. The change runs once, before this returns, so callers can pass lambdas
// that capture their arguments by reference.
void ZCKTextElementTextView::announcingChanges(const QStringList& keys, const std::function<void()>& change) {
  for (const QString& key : keys) willChangeValueForKey(key);
  change();
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) didChangeValueForKey(*it);
}

namespace {
// Empty storage has no characters to carry attributes, so the getters that test this fall back to
// the element's own style or to a fixed default.
bool hasText(const TextView& view) { return view.textStorage() && view.textStorage()->length() > 0; }
}  // namespace

// Fonts.

Value ZCKTextElementTextView::selectedFontFamily() const {
  // Reading this key has a side effect: a family that is found is also passed to the shared font
  // assistant as its selected family. An empty result leaves the assistant's selection as it was.
  Value family;
  if (hasText(*this)) {
    family = aspectOverSelection(ZVFontAspectFamily);
  } else if (Ref<Font> font = elementFont()) {
    family = Value(font->familyName());
  }
  if (family) ZVFontAssistant::sharedFontAssistant().setSelectedFontFamily(family.string());
  return family;
}

void ZCKTextElementTextView::setSelectedFontFamily(const Value& family) {
  // Style, italic and bold are all read from the font, so a new family can change them without
  // their setters being called. Announcing them here makes bound controls read them again.
  announcingChanges({QStringLiteral("selectedFontStyle"), QStringLiteral("italic"), QStringLiteral("bold")}, [&] {
    setAspectOverSelection(family, ZVFontAspectFamily);
    _updateTypingAttributesWithValueAspect(family, ZVFontAspectFamily);
    // Keeps the assistant on the same family that selectedFontFamily() would hand it on the next
    // read.
    ZVFontAssistant::sharedFontAssistant().setSelectedFontFamily(family.string());
  });
  setNeedsDisplay(true);
}

Value ZCKTextElementTextView::selectedFontStyle() const {
  // With text the answer comes from the selection. With empty storage it is worked out from the
  // element's font: the assistant names the style, and that name is localized for the font's
  // family.
  if (hasText(*this)) return aspectOverSelection(ZVFontAspectFace);
  Ref<Font> font = elementFont();
  if (!font) return {};
  ZVFontAssistant& assistant = ZVFontAssistant::sharedFontAssistant();
  return Value(ZVFontAssistant::localizedNameForFontStyle(assistant.styleNameOfFont(*font), font->familyName()));
}

void ZCKTextElementTextView::setSelectedFontStyle(const Value& style) {
  // Choosing another face can turn bold or italic on or off, so both are announced around the
  // change. The family stays, hence no announcement for it.
  announcingChanges({QStringLiteral("italic"), QStringLiteral("bold")}, [&] {
    setAspectOverSelection(style, ZVFontAspectFace);
    _updateTypingAttributesWithValueAspect(style, ZVFontAspectFace);
  });
  setNeedsDisplay(true);
}

Value ZCKTextElementTextView::selectedFontSize() const {
  // Follows the same two sources as the family and style: the selection when there is text, the
  // element's font when the storage is empty, and an empty Value when there is no font either.
  if (hasText(*this)) return aspectOverSelection(ZVFontAspectSize);
  Ref<Font> font = elementFont();
  return font ? Value(font->pointSize()) : Value();
}

void ZCKTextElementTextView::setSelectedFontSize(const Value& size) {
  setAspectOverSelection(size, ZVFontAspectSize);
  // Does nothing while characters are selected; at a caret it gives the next typed text the new
  // size.
  _updateTypingAttributesWithValueAspect(size, ZVFontAspectSize);
  setNeedsDisplay(true);
}

// Traits and decorations.

bool ZCKTextElementTextView::bold() const { return aspectOverSelection(ZVFontAspectBold).toBool(); }

void ZCKTextElementTextView::setBold(bool flag) {
  // The bold flag is part of the font's style, so the style key is announced with it, and italic
  // too because the converted font may differ there. The key being set is not in the list.
  announcingChanges({QStringLiteral("selectedFontStyle"), QStringLiteral("italic")}, [&] {
    setAspectOverSelection(Value(flag), ZVFontAspectBold);
    // Goes through the trait version, not the aspect one, because
    // _updateTypingAttributesWithValueAspect() converts only face, size and family.
    _updateFontTraitTypingAttributes(BoldTrait, flag);
  });
  setNeedsDisplay(true);
}

bool ZCKTextElementTextView::italic() const { return aspectOverSelection(ZVFontAspectItalic).toBool(); }

void ZCKTextElementTextView::setItalic(bool flag) {
  // The mirror of setBold(): bold is announced here in place of italic.
  announcingChanges({QStringLiteral("selectedFontStyle"), QStringLiteral("bold")}, [&] {
    setAspectOverSelection(Value(flag), ZVFontAspectItalic);
    _updateFontTraitTypingAttributes(ItalicTrait, flag);
  });
  setNeedsDisplay(true);
}

bool ZCKTextElementTextView::strikeThrough() const { return aspectOverSelection(ZVFontAspectStrikethrough).toBool(); }

void ZCKTextElementTextView::setStrikeThrough(bool flag) {
  setAspectOverSelection(Value(flag), ZVFontAspectStrikethrough);
  // The typing attribute is stored as the integer 1 or 0, not as a bool. Unlike the font updates,
  // this call has no caret test, so the typing attributes change even while characters are
  // selected.
  _updateTypingAttributesWithValueAttributeName(Value(int(flag)), StrikethroughStyleAttributeName);
}

bool ZCKTextElementTextView::outlineGlyphs() const { return aspectOverSelection(ZVFontAspectOutlined).toBool(); }

void ZCKTextElementTextView::setOutlineGlyphs(bool flag) {
  setAspectOverSelection(Value(flag), ZVFontAspectOutlined);
  // Stored as 1 or 0 under StrokeWidthAttributeName, whereas setOutlineGlyphWidth() writes the
  // chosen width under ZVStrokeWidthAttributeName.
  _updateTypingAttributesWithValueAttributeName(Value(int(flag)), StrokeWidthAttributeName);
}

Value ZCKTextElementTextView::outlineGlyphColor() const { return aspectOverSelection(ZVFontAspectOutlineColor); }

void ZCKTextElementTextView::setOutlineGlyphColor(const Value& color) {
  setAspectOverSelection(color, ZVFontAspectOutlineColor);
  _updateTypingAttributesWithValueAttributeName(color, StrokeColorAttributeName);
}

Value ZCKTextElementTextView::outlineGlyphWidth() const { return aspectOverSelection(ZVFontAspectOutlineWidth); }

void ZCKTextElementTextView::setOutlineGlyphWidth(const Value& width) {
  setAspectOverSelection(width, ZVFontAspectOutlineWidth);
  _updateTypingAttributesWithValueAttributeName(width, ZVStrokeWidthAttributeName);
}

// Toggles from the state the selection reports: underlined text loses its underline, other text
// gains one. The menu action and the style key both end in _internalSetUnderline().
void ZCKTextElementTextView::underline(Object*) { _internalSetUnderline(!aspectOverSelection(ZVFontAspectUnderline).toBool()); }

void ZCKTextElementTextView::_internalSetUnderline(bool flag) {
  setAspectOverSelection(Value(flag), ZVFontAspectUnderline);
  _updateTypingAttributesWithValueAttributeName(Value(int(flag)), UnderlineStyleAttributeName);
}

// Reached through valueForUndefinedKey() and not through a registered property. Empty storage
// answers with the element's effective style colour.
Value ZCKTextElementTextView::_internalGetFontColor() const {
  if (hasText(*this)) return aspectOverSelection(ZVFontAspectColor);
  return m_element ? m_element->effectiveStyleValue(StyleFontColor) : Value();
}

void ZCKTextElementTextView::_internalSetFontColor(const Value& color) {
  setAspectOverSelection(color, ZVFontAspectColor);
  _updateTypingAttributesWithValueAttributeName(color, ForegroundColorAttributeName);
}

double ZCKTextElementTextView::kerning() const { return aspectOverSelection(ZVFontAspectKerning).toDouble(); }

void ZCKTextElementTextView::setKerning(double kerning) { setAspectOverSelection(Value(kerning), ZVFontAspectKerning); }

// Paragraphs: the paragraphs the selection touches.

namespace {
// Widens the selection to whole paragraphs, since paragraph attributes apply to a paragraph as a
// unit. In "ab\ncd\nef" a caret at 4 moves the start back to 3, just after the first newline, and
// the end forward to 5, then past the second newline to 6, giving location 3 and length 3.
Range paragraphsOfSelection(const TextView& view) {
  TextStorage* storage = view.textStorage();
  if (!storage) return {0, 0};
  const QString& text = storage->string();
  const Range sel = view.selectedRange();
  const qsizetype length = text.size();
  // Both ends are clamped to the text length, so a selection that reaches past the text can't
  // index outside the string.
  qsizetype start = std::min<qsizetype>(qsizetype(sel.location), length);
  while (start > 0 && text[start - 1] != u'\n' && text[start - 1] != QChar::ParagraphSeparator) --start;
  qsizetype end = std::min<qsizetype>(qsizetype(sel.location + sel.length), length);
  while (end < length && text[end] != u'\n' && text[end] != QChar::ParagraphSeparator) ++end;
  // The separator counts as part of the paragraph it ends. The last paragraph may have none, and
  // then the range stops at the end of the text.
  if (end < length) ++end;
  return {size_t(start), size_t(end - start)};
}
}  // namespace

int64_t ZCKTextElementTextView::textAlignment() const {
  // The paragraph getters and setters need at least one character to work on. Here an empty
  // storage reports 0, and setTextAlignment() leaves it alone.
  if (!hasText(*this)) return 0;
  const int64_t alignment =
      valueForParagraphAttribute(*textStorage(), QStringLiteral("alignment"), paragraphsOfSelection(*this)).toInt64();
  // A stored 4 is reported as 0, so readers of this key don't see 4; other values pass through.
  // The setter stores what it is given without this mapping.
  return alignment == 4 ? 0 : alignment;
}

void ZCKTextElementTextView::setTextAlignment(int64_t alignment) {
  if (!hasText(*this)) return;
  setParagraphAttribute(*textStorage(), QStringLiteral("alignment"), Value(alignment), paragraphsOfSelection(*this));
  setNeedsDisplay(true);
}

double ZCKTextElementTextView::lineSpacing() const {
  // An empty storage reports single spacing.
  if (!hasText(*this)) return 1;
  const double spacing =
      valueForParagraphAttribute(*textStorage(), QStringLiteral("lineHeightMultiple"), paragraphsOfSelection(*this))
          .toDouble();
  // A line height multiple of 0 means that none is set, which lays out like a multiple of 1. So 0
  // is shown as 1, while 1.5 is shown as 1.5.
  return spacing == 0 ? 1 : spacing;
}

void ZCKTextElementTextView::setLineSpacing(double spacing) {
  if (!hasText(*this)) return;
  setParagraphAttribute(*textStorage(), QStringLiteral("lineHeightMultiple"), Value(spacing), paragraphsOfSelection(*this));
  setNeedsDisplay(true);
}

double ZCKTextElementTextView::paragraphSpacing() const {
  // The 1 stands only for an empty storage. With text the stored spacing is returned as it is, a 0
  // included.
  if (!hasText(*this)) return 1;
  return valueForParagraphAttribute(*textStorage(), QStringLiteral("paragraphSpacing"), paragraphsOfSelection(*this))
      .toDouble();
}

void ZCKTextElementTextView::setParagraphSpacing(double spacing) {
  if (!hasText(*this)) return;
  setParagraphAttribute(*textStorage(), QStringLiteral("paragraphSpacing"), Value(spacing), paragraphsOfSelection(*this));
  setNeedsDisplay(true);
}

double ZCKTextElementTextView::paragraphSpacingBefore() const {
  // Same rule as paragraphSpacing(): 1 for an empty storage, otherwise the stored value unchanged.
  if (!hasText(*this)) return 1;
  return valueForParagraphAttribute(*textStorage(), QStringLiteral("paragraphSpacingBefore"), paragraphsOfSelection(*this))
      .toDouble();
}

void ZCKTextElementTextView::setParagraphSpacingBefore(double spacing) {
  // With nothing to attach the attribute to, the value is dropped; it is not kept for text typed
  // later.
  if (!hasText(*this)) return;
  setParagraphAttribute(*textStorage(), QStringLiteral("paragraphSpacingBefore"), Value(spacing),
                        paragraphsOfSelection(*this));
  setNeedsDisplay(true);
}

void ZCKTextElementTextView::pasteAndMatchStyle(Object* sender) { pasteAsPlainText(sender); }

// Fonts from the font panel and the Format menu.

void ZCKTextElementTextView::convertSelectedFonts(const std::function<Ref<Font>(const Ref<Font>&)>& convert) {
  // Works in one of two ways: at a caret only the typing attributes change, and with a selection
  // each font run in the storage is converted on its own. `convert` may return null to leave a
  // font alone, but it is not itself called with null.
  TextStorage* storage = textStorage();
  if (!storage || !m_element) return;
  const Range selection = selectedRange();
  // A converted font may differ in family, style or size, so all three keys are announced,
  // whichever one `convert` touches.
  announcingChanges({QStringLiteral("selectedFontFamily"), QStringLiteral("selectedFontStyle"),
                     QStringLiteral("selectedFontSize")},
                    [&] {
                      if (selection.length == 0) {
                        // The typing font is the starting point, so repeated steps at a caret add
                        // up: 12 becomes 13, then 14. The element's font stands in when no typing
                        // font is set.
                        Ref<Font> typing = typingAttributes().get(FontAttributeName).asRef<Font>();
                        if (!typing) typing = elementFont();
                        if (Ref<Font> converted = typing ? convert(typing) : nullptr)
                          _updateTypingAttributesWithValueAttributeName(Value(converted), FontAttributeName);
                        return;
                      }
                      const Ref<Font> fallback = elementFont();
                      // Runs are gathered first and written afterwards, because adding attributes
                      // during the enumeration would change the very runs being walked. Each run
                      // keeps its own font: with Bigger, a selection holding 12 and 18 point text
                      // becomes 13 and 19, not one common size.
                      std::vector<std::pair<Range, Ref<Font>>> runs;
                      storage->enumerateAttribute(FontAttributeName, selection, [&](const Value& value, Range run, bool&) {
                        Ref<Font> font = value.asRef<Font>();
                        // Characters without a font attribute are treated as being in the
                        // element's font, and so get an explicit font once converted.
                        if (!font) font = fallback;
                        if (Ref<Font> converted = font ? convert(font) : nullptr) runs.emplace_back(run, converted);
                      });
                      // With no converted font the storage is not edited and no text change is
                      // reported.
                      if (runs.empty()) return;
                      // Groups the attribute changes into a single edit, so layout processes them
                      // together. The begin and end calls must stay paired.
                      storage->beginEditing();
                      for (const auto& [run, font] : runs) storage->addAttribute(FontAttributeName, Value(font), run);
                      storage->endEditing();
                      // Direct edits of the storage bypass the view's typing path, so the view has
                      // to be told about them, once and after the edit is closed.
                      didChangeText();
                    });
  setNeedsDisplay(true);
}

void ZCKTextElementTextView::changeFont(Object* sender) {
  // Only a font panel can say what to convert to; any other sender, null included, is ignored.
  Ref<FontPanel> panel(dynamic_cast<FontPanel*>(sender));
  if (!panel) return;
  convertSelectedFonts([panel](const Ref<Font>& font) { return panel->convertFont(*font); });
}

void ZCKTextElementTextView::modifyFont(Object* sender) {
  const int64_t tag = senderTag(sender);
  // Tags other than Bigger and Smaller give a step of 0, and the action ends without touching the
  // text.
  const int step = tag == int64_t(FontAction::SizeUp) ? 1 : tag == int64_t(FontAction::SizeDown) ? -1 : 0;
  if (!step) return;
  convertSelectedFonts([step](const Ref<Font>& font) {
    // The size doesn't go below 1 point: 12 steps down to 11, but 1.5 steps down to 1, since 0.5
    // is under the limit.
    return FontManager::shared().convertFontToSize(font, std::max(1.0, font->pointSize() + double(step)));
  });
}

void ZCKTextElementTextView::addFontTrait(Object* sender) {
  // Tag 1 toggles italic, and every other tag falls to bold. The new state is the opposite of what
  // the selection reports, and the setters take care of announcements and typing attributes.
  if (senderTag(sender) == ItalicTrait)
    setItalic(!italic());
  else
    setBold(!bold());
}

bool ZCKTextElementTextView::validateUserInterfaceItem(const QString& action, Object* item) {
  // These actions need an element and nothing more, so an empty selection doesn't disable them.
  // Actions not listed, such as pasteAndMatchStyle:, are decided by the base class.
  static const QStringList ownActions = {QStringLiteral("changeFont:"),       QStringLiteral("modifyFont:"),
                                         QStringLiteral("addFontTrait:"),     QStringLiteral("underline:"),
                                         QStringLiteral("insertPageNumber:"), QStringLiteral("insertPageCount:"),
                                         QStringLiteral("insertDate:"),       QStringLiteral("insertTime:")};
  if (ownActions.contains(action)) return m_element != nullptr;
  return ZCKTextView::validateUserInterfaceItem(action, item);
}

// Keys the view does not have.

Value ZCKTextElementTextView::valueForUndefinedKey(const QString& key) const {
  // Colour and underline are tested first so that they come from the text being edited. Other keys
  // that start with "font" are answered by the element.
  if (key == StyleFontColor) return _internalGetFontColor();
  if (key == StyleFontUnderlined) return aspectOverSelection(ZVFontAspectUnderline);
  if (key.startsWith(QLatin1String("font"))) return m_element ? m_element->valueForKey(key) : Value();
  // Reached only after the "font" test, so a key such as "font_x_valid" goes to the element
  // instead. Other unregistered "_valid" keys read as false, and what remains gives an empty
  // Value.
  if (key.endsWith(QLatin1String("_valid"))) return Value(false);
  return {};
}

void ZCKTextElementTextView::setValueForUndefinedKey(const Value& value, const QString& key) {
  // Only the two keys that act on the edited text are taken here. The base class deals with the
  // rest, including other font keys that the getter would read from the element.
  if (key == StyleFontColor) return _internalSetFontColor(value);
  if (key == StyleFontUnderlined) return _internalSetUnderline(value.toBool());
  ZCKTextView::setValueForUndefinedKey(value, key);
}

// Typing attributes at a caret.

void ZCKTextElementTextView::_updateTypingAttributesWithValueAspect(const Value& value, int aspect) {
  const Range sel = selectedRange();
  // With characters selected, setAspectOverSelection() has already carried the change, so the
  // typing attributes are left alone.
  if (sel.length != 0) return;
  TextStorage* storage = textStorage();
  Ref<Font> font;
  if (storage && storage->length() > 0)
    font = storage->attributeAtIndex(FontAttributeName, storage->length() - 1).asRef<Font>();
  // Covers an empty storage as well as text that carries no font attribute.
  if (!font) font = elementFont();
  if (!font) return;
  const FontManager& manager = FontManager::shared();
  Ref<Font> converted;
  // A style name only has meaning within a family, so it is first resolved to a face of the
  // current font's family. A name that can't be resolved is logged, and the typing attributes stay
  // as they were.
  if (aspect == ZVFontAspectFace) {
    const QString face =
        ZVFontAssistant::sharedFontAssistant().faceOfFontWithFamilyAndStyle(font->familyName(), value.string());
    if (face.isEmpty()) {
      ZVLogWarn("unable to determine face for style %@ (%@)", value.string(), font->fontName());
      return;
    }
    converted = manager.convertFontToFace(font, face);
  } else if (aspect == ZVFontAspectSize) {
    converted = manager.convertFontToSize(font, value.toDouble());
  } else if (aspect == ZVFontAspectFamily) {
    converted = manager.convertFontToFamily(font, value.string());
  }
  // Aspects other than face, size and family leave `converted` null and change nothing here.
  if (converted) _updateTypingAttributesWithValueAttributeName(Value(converted), FontAttributeName);
}

void ZCKTextElementTextView::_updateTypingAttributesWithValueAttributeName(const Value& value, const QString& name) {
  // Changes one entry in a local set of the attributes and puts the whole set back, so the others
  // survive. There is no selection test here; callers that mean a caret only must check first.
  Attributes typing = typingAttributes();
  typing.set(name, value);
  setTypingAttributes(typing);
}

void ZCKTextElementTextView::_updateFontTraitTypingAttributes(unsigned traitMask, bool flag) {
  const Range sel = selectedRange();
  if (sel.length != 0) return;
  TextStorage* storage = textStorage();
  const size_t length = storage ? storage->length() : 0;
  // The font is taken from the character just after the caret. At the end of the text there is
  // none, so the last character is used: with length 5, a caret at 5 reads index 4, and a caret at
  // 2 reads index 2.
  size_t at = sel.location;
  if (at >= length && length > 0) at = length - 1;
  // With no characters the font comes through the undefined-key lookup, which passes "font_font"
  // on to the element. The length test also keeps a null storage from being read.
  Ref<Font> base = length == 0 ? valueForUndefinedKey(StyleFontFont).asRef<Font>()
                               : storage->attributeAtIndex(FontAttributeName, at).asRef<Font>();
  if (!base) return;
  ZVFontAssistant& assistant = ZVFontAssistant::sharedFontAssistant();
  Ref<Font> converted =
      flag ? assistant.convertFontToHaveTrait(base, traitMask) : assistant.convertFontToNotHaveTrait(base, traitMask);
  // A null or equal result means the trait made no difference, and the typing attributes are then
  // not rewritten.
  if (converted && converted.get() != base.get() && !converted->isEqual(base.get()))
    _updateTypingAttributesWithValueAttributeName(Value(converted), FontAttributeName);
}

}  // namespace vg
