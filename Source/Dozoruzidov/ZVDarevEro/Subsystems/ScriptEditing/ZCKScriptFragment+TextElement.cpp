#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/FontManager.h"
#include "ZCKScriptFragment.h"

namespace vg {

namespace {

// The element's font at `index` given `trait`; when the family has no such face, the
// trait named `instead` is dropped first (so italic replaces bold, and bold italic).
Ref<Font> fontWithScriptTrait(const MutableAttributedString& string, uint64_t index, unsigned trait,
                              unsigned instead) {
  Ref<Font> font = string.attributeAtIndex(FontAttributeName, index).asRef<Font>();
  if (!font) return nullptr;
  const FontManager& manager = FontManager::shared();
  Ref<Font> converted = manager.convertFontToHaveTrait(font, trait);
  if (converted && converted->fontName() == font->fontName())
    converted = manager.convertFontToHaveTrait(manager.convertFontToNotHaveTrait(font, instead), trait);
  return converted;
}

}  // namespace

void applyStylesInFragment(TextElement& element, const ZCKScriptFragment& fragment) {
  Ref<MutableAttributedString> string = element.string()->mutableAttributedStringCopy();
  const AttributedString& text = fragment.text();
  const uint64_t length = string->length();
  // Runs past the end of the element's string (a shorter continuation) are clipped.
  auto clipped = [length](Range r) {
    if (r.location >= length) return Range{length, 0};
    return Range{r.location, std::min<uint64_t>(r.length, length - r.location)};
  };
  auto setFont = [&](const Ref<Font>& font, Range r) {
    if (font) string->addAttribute(FontAttributeName, Value(font), r);
  };
  string->beginEditing();
  text.enumerateAttribute(FontAttributeName, {0, text.length()}, [&](const Value& value, Range run, bool&) {
    const Range r = clipped(run);
    Ref<Font> runFont = value.asRef<Font>();
    if (r.length == 0 || !runFont) return;
    if (runFont->isBold()) setFont(fontWithScriptTrait(*string, r.location, BoldFontMask, ItalicFontMask), r);
    if (runFont->isItalic()) setFont(fontWithScriptTrait(*string, r.location, ItalicFontMask, BoldFontMask), r);
  });
  // A single underline in the script becomes bold in the comic.
  text.enumerateAttribute(UnderlineStyleAttributeName, {0, text.length()}, [&](const Value& value, Range run, bool&) {
    const Range r = clipped(run);
    if (r.length == 0 || !value.isNumber() || value.toInt64() != UnderlineStyleSingle) return;
    setFont(fontWithScriptTrait(*string, r.location, BoldFontMask, 0), r);
  });
  string->endEditing();
  element.setString(string.get());
  element.resizeToFitLayout();
}

}  // namespace vg
