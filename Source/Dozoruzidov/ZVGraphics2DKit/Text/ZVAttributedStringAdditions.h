// Operations on attributed text for the inspectors, text views and text elements:
// font aspects read and set over ranges, paragraph attributes, the outline
// convention, text tokens, small text utilities, value equality of fonts and
// paragraph styles, and a reorder by bidi levels.
#pragma once
#include <QString>
#include <functional>
#include <vector>

#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/Text/ParagraphStyle.h"

namespace vg {

inline const QString ZVStrokeWidthAttributeName = QStringLiteral("ZVStrokeWidth");
inline const QString ZVTokenAttributeName = QStringLiteral("Token");
inline const QString ZVTokenKindKey = QStringLiteral("kind");
inline const QString ZVTokenUUIDKey = QStringLiteral("uuid");

enum ZVFontAspect : int {
  ZVFontAspectFont = 0,
  ZVFontAspectFamily,
  ZVFontAspectSize,
  ZVFontAspectFace,
  ZVFontAspectKerning,
  ZVFontAspectSizeStep,
  ZVFontAspectColor,
  ZVFontAspectItalic,
  ZVFontAspectBold,
  ZVFontAspectUnderline,
  ZVFontAspectStrikethrough,
  ZVFontAspectOutlined,
  ZVFontAspectOutlineColor,
  ZVFontAspectOutlineWidth,
};

// Font aspects: one value over the range(s), nil when mixed or absent.
Value valueForFontAspect(const AttributedString& text, int aspect, Range range);
Value valueForFontAspectInRanges(const AttributedString& text, int aspect, const std::vector<Range>& ranges);
// Answers whether anything changed; a face the family lacks changes nothing.
bool setValueForFontAspect(MutableAttributedString& text, const Value& value, int aspect, Range range);
void setValueForFontAspectInRanges(MutableAttributedString& text, const Value& value, int aspect,
                                   const std::vector<Range>& ranges);
// The platform stroke width over the range becomes minus the outline width (3 when absent).
void updateStrokeWidth(MutableAttributedString& text, Range range);

// Paragraph attributes by key-value name ("alignment", "lineHeightMultiple", ...).
Value valueForParagraphAttribute(const AttributedString& text, const QString& key, Range range);
void setParagraphAttribute(MutableAttributedString& text, const QString& key, const Value& value, Range range);
void setParagraphAttributeInRanges(MutableAttributedString& text, const QString& key, const Value& value,
                                   const std::vector<Range>& ranges);
TextAlignment textAlignmentOfFirstParagraph(const AttributedString& text);
void setTextAlignment(MutableAttributedString& text, TextAlignment alignment, Range range);
// Adds the attribute over the range, or removes it for a nil value, then fixes attributes.
void setAttribute(MutableAttributedString& text, const QString& name, const Value& value, Range range);
void setAttributeInRanges(MutableAttributedString& text, const QString& name, const Value& value,
                          const std::vector<Range>& ranges);

// Tokens: the delegate answers the text a token of a kind shows now.
using ZVTokenValueProvider =
    std::function<Ref<AttributedString>(const QString& kind, const DictionaryPtr& properties, const Attributes& defaults)>;
void updateAllTokenValues(MutableAttributedString& text, const ZVTokenValueProvider& provider, const Attributes& defaults);

// Utilities.
void stripTrailingWhitespace(MutableAttributedString& text);
// None when every character is in the set (or the text is empty).
Ref<AttributedString> attributedStringByTrimmingCharacters(const AttributedString& text,
                                                           const std::function<bool(QChar)>& inSet);
// Case-insensitive; the search resumes after each replacement. An empty target replaces nothing.
Ref<MutableAttributedString> attributedStringByReplacingOccurrences(const AttributedString& text, const QString& target,
                                                                    const QString& replacement, size_t* count);
Ref<AttributedString> attributedStringByRemovingParagraphBreaks(const AttributedString& text);
Ref<AttributedString> attributedStringByRemovingParagraphBreaksAndIndents(const AttributedString& text);

// Value equality used by the style system.
bool isEqualToValueOfFont(const Font& font, const Object* other);
bool isEqualToValueOfParagraphStyle(const ParagraphStyle& style, const Object* other);

// Reorders values by bidi embedding levels; levels below the base level count as the base.
size_t ZVBidiReorder(int baseLevel, uint16_t* values, const uint8_t* levels, size_t count);

}  // namespace vg
