/*
 * Reads and edits the formatting of attributed text that the caller owns, keeping no state between
 * calls. Font aspects are read by walking runs and collecting distinct values, and written by
 * resolving a new font for each run before the first edit. Kerning is stored in points but
 * exchanged as a fraction of the font size, so reading, setting and font changes all convert it.
 * Paragraph edits widen the range to whole paragraphs and replace a copy of each style. The
 * remaining functions refresh tokens, trim, replace and join text, compare fonts and styles by
 * value, and reorder values for bidirectional display.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontAssistant.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/FontManager.h"

namespace vg {

namespace {

bool changesFont(int aspect) {
  return aspect == ZVFontAspectFont || aspect == ZVFontAspectFamily || aspect == ZVFontAspectSize ||
         aspect == ZVFontAspectFace || aspect == ZVFontAspectSizeStep || aspect == ZVFontAspectItalic ||
         aspect == ZVFontAspectBold;
}

// The default covers the font aspects and kerning alike. Kerning depends on the font as well as on
// its own attribute, and runForAspect adds that second lookup.
const QString* attributeOfAspect(int aspect) {
  switch (aspect) {
    case ZVFontAspectColor: return &ForegroundColorAttributeName;
    case ZVFontAspectUnderline: return &UnderlineStyleAttributeName;
    case ZVFontAspectStrikethrough: return &StrikethroughStyleAttributeName;
    case ZVFontAspectOutlined: return &StrokeWidthAttributeName;
    case ZVFontAspectOutlineColor: return &StrokeColorAttributeName;
    case ZVFontAspectOutlineWidth: return &ZVStrokeWidthAttributeName;
    default: return &FontAttributeName;
  }
}

// The range of the run at `index` over which the aspect's attributes stay the same.
Range runForAspect(const AttributedString& text, int aspect, size_t index, Range limit) {
  Range run;
  text.attributeAtIndexLongestEffectiveRange(*attributeOfAspect(aspect), index, &run, limit);
  // The kerning fraction changes when either the font or the stored points change, so the run ends
  // at the nearer boundary: a font run to 10 and a kern run to 6 give a run ending at 6.
  if (aspect == ZVFontAspectKerning) {
    Range kern;
    text.attributeAtIndexLongestEffectiveRange(KernAttributeName, index, &kern, limit);
    uint64_t end = std::min(run.end(), kern.end());
    run = {index, end - index};
  }
  // A run covers at least one character, so the loop in collectAspect moves forward.
  if (run.length == 0) run = {index, 1};
  return run;
}

double roundHalfAway(double v) { return std::round(v); }

Value aspectValueOfRun(const Attributes& attrs, int aspect) {
  Ref<Font> font = attrs.get(FontAttributeName).asRef<Font>();
  switch (aspect) {
    case ZVFontAspectFont: return font;
    case ZVFontAspectFamily: return font ? Value(font->familyName()) : Value();
    case ZVFontAspectSize:
    case ZVFontAspectSizeStep: return font ? Value(float(font->pointSize())) : Value();
    case ZVFontAspectFace:
      return font ? Value(ZVFontAssistant::sharedFontAssistant().localizedStyleNameOfFont(*font)) : Value();
    case ZVFontAspectKerning: {
      double kern = attrs.get(KernAttributeName).toDouble();
      double size = font ? font->pointSize() : 0;
      if (kern == 0 || !(size > 0)) return 0.0;  // a size of 0 reads no kerning
      // Rounds to whole percent: 1.5 points at size 12 are 12.5 percent, which becomes 13 and is
      // answered as 0.13.
      return roundHalfAway(kern * 100 / size) / 100;
    }
    case ZVFontAspectColor: return attrs.get(ForegroundColorAttributeName);
    case ZVFontAspectItalic: return font ? Value(ZVFontAssistant::sharedFontAssistant().isItalic(*font)) : Value();
    case ZVFontAspectBold: return font ? Value(ZVFontAssistant::sharedFontAssistant().isBold(*font)) : Value();
    case ZVFontAspectUnderline: return attrs.get(UnderlineStyleAttributeName).toInt() != 0;
    case ZVFontAspectStrikethrough: return attrs.get(StrikethroughStyleAttributeName).toInt() != 0;
    case ZVFontAspectOutlined: return attrs.get(StrokeWidthAttributeName).toDouble() != 0;
    case ZVFontAspectOutlineColor: return attrs.get(StrokeColorAttributeName);
    case ZVFontAspectOutlineWidth: return attrs.get(ZVStrokeWidthAttributeName);
    default: ZVLogError("unhandled case"); return {};
  }
}

// Adds the distinct values found in the range to those already in the list, so several ranges can
// share one list. Runs without a value add nothing: a red run next to one without a colour still
// answers red.
void collectAspect(const AttributedString& text, int aspect, Range range, std::vector<Value>& values) {
  size_t length = text.length();
  if (length == 0) return;
  auto add = [&](const Value& v) {
    if (v.isNil()) return;
    for (const Value& existing : values)
      if (existing.isEqual(v)) return;
    values.push_back(v);
  };
  // An insertion point reads the character before it, or the first one at the start of the text.
  // Location 5 reads index 4, and a location equal to the length is valid and reads the last
  // character.
  if (range.length == 0) {
    if (range.location > length) return;
    size_t index = range.location == 0 ? 0 : range.location - 1;
    add(aspectValueOfRun(text.attributesAtIndex(index), aspect));
    return;
  }
  if (range.location >= length) return;
  // The lookups take this clipped range as their limit, so a run that continues outside the range
  // is cut at its edges.
  Range limit{range.location, std::min<uint64_t>(range.end(), length) - range.location};
  size_t index = limit.location;
  while (index < limit.end()) {
    Range run = runForAspect(text, aspect, index, limit);
    add(aspectValueOfRun(text.attributesAtIndex(index), aspect));
    index = run.end();
  }
}

Value singleValue(const std::vector<Value>& values) { return values.size() == 1 ? values.front() : Value(); }

}  // namespace

Value valueForFontAspect(const AttributedString& text, int aspect, Range range) {
  std::vector<Value> values;
  collectAspect(text, aspect, range, values);
  return singleValue(values);
}

Value valueForFontAspectInRanges(const AttributedString& text, int aspect, const std::vector<Range>& ranges) {
  std::vector<Value> values;
  for (Range range : ranges) collectAspect(text, aspect, range, values);
  return singleValue(values);
}

void updateStrokeWidth(MutableAttributedString& text, Range range) {
  if (range.location >= text.length()) return;
  // The width found at the first character is applied to the whole range, so a range of mixed
  // widths ends up with one.
  Value width = text.attributeAtIndex(ZVStrokeWidthAttributeName, range.location);
  double w = width.isNil() ? 3.0 : width.toDouble();
  text.addAttribute(StrokeWidthAttributeName, -w, range);
}

// Works in two passes. The first splits the range into runs of one font and one kerning and finds
// the new font of each; the second writes the attributes. Each return of false comes before the
// editing starts, so a refused change leaves the text as it was.
bool setValueForFontAspect(MutableAttributedString& text, const Value& value, int aspect, Range range) {
  if (value.isNil()) {
    ZVLogWarn("nil value for font aspect %d", aspect);
    return false;
  }
  size_t length = text.length();
  if (range.location >= length || aspect < 0 || aspect > ZVFontAspectOutlineWidth) return false;
  Range limit{range.location, std::min<uint64_t>(range.end(), length) - range.location};
  ZVFontAssistant& assistant = ZVFontAssistant::sharedFontAssistant();
  FontManager& manager = FontManager::shared();
  // Resolve every run first, so that a face missing partway changes nothing.
  struct Step {
    Range range;
    Ref<Font> oldFont, newFont;
  };
  std::vector<Step> steps;
  size_t index = limit.location;
  while (index < limit.end()) {
    Range font;
    text.attributeAtIndexLongestEffectiveRange(FontAttributeName, index, &font, limit);
    Range kern;
    text.attributeAtIndexLongestEffectiveRange(KernAttributeName, index, &kern, limit);
    // Ends at the nearer of the two boundaries but at least one past the index, so the loop
    // advances even when a lookup gives an empty range.
    Range run{index, std::max<uint64_t>(std::min(font.end(), kern.end()), index + 1) - index};
    // The old font is kept in the step because the second pass overwrites the attribute and still
    // needs the old size to rescale the kerning.
    Step step{run, text.attributeAtIndex(FontAttributeName, index).asRef<Font>(), nullptr};
    if (changesFont(aspect)) {
      // Text without a font converts from the 12 point user font, matching the size of 12 that
      // kerning falls back on below.
      Ref<Font> base = step.oldFont ? step.oldFont : Font::userFontOfSize(12);
      switch (aspect) {
        case ZVFontAspectFont: step.newFont = value.asRef<Font>(); break;
        case ZVFontAspectFamily: step.newFont = manager.convertFontToFamily(base, value.string()); break;
        case ZVFontAspectSize: step.newFont = manager.convertFontToSize(base, value.toDouble()); break;
        // The value is a difference added to each run's own size: with a step of -12, runs of 12
        // and 24 points become 1 and 12.
        case ZVFontAspectSizeStep:
          // Never to 0 or below.
          step.newFont = manager.convertFontToSize(base, std::max(1.0, base->pointSize() + value.toInt()));
          break;
        case ZVFontAspectFace: {
          QString face = assistant.faceOfFontWithFamilyAndLocalizedStyle(base->familyName(), value.string());
          if (face.isEmpty()) {
            ZVLogWarn("unable to determine face for style %@ (%@)", value.string(), base->description());
            return false;
          }
          step.newFont = manager.convertFontToFace(base, face);
          break;
        }
        case ZVFontAspectItalic:
          step.newFont = value.toBool() ? assistant.convertFontToHaveTrait(base, ItalicFontMask)
                                        : assistant.convertFontToNotHaveTrait(base, ItalicFontMask);
          break;
        case ZVFontAspectBold:
          step.newFont = value.toBool() ? assistant.convertFontToHaveTrait(base, BoldFontMask)
                                        : assistant.convertFontToNotHaveTrait(base, BoldFontMask);
          break;
      }
      // Catches a value that holds no font as well as a conversion that gave none. The steps
      // gathered so far are dropped with nothing written.
      if (!step.newFont) return false;
    }
    steps.push_back(step);
    index = run.end();
  }
  text.beginEditing();
  for (const Step& step : steps) {
    Range r = step.range;
    switch (aspect) {
      case ZVFontAspectKerning: {
        // Turns the fraction back into points, the inverse of aspectValueOfRun: 0.1 at 12 points
        // stores 1.2.
        double size = step.oldFont ? step.oldFont->pointSize() : 12;
        text.addAttribute(KernAttributeName, value.toDouble() * size, r);
        break;
      }
      case ZVFontAspectColor: text.addAttribute(ForegroundColorAttributeName, value, r); break;
      case ZVFontAspectUnderline:
        if (value.toBool()) text.addAttribute(UnderlineStyleAttributeName, int(UnderlineStyleThick), r);
        else text.removeAttribute(UnderlineStyleAttributeName, r);
        break;
      case ZVFontAspectStrikethrough:
        if (value.toBool()) text.addAttribute(StrikethroughStyleAttributeName, int(UnderlineStyleThick), r);
        else text.removeAttribute(StrikethroughStyleAttributeName, r);
        break;
      // Switching the outline off removes the platform attribute but leaves the chosen width in
      // ZVStrokeWidthAttributeName, so switching it on again brings the same width back.
      case ZVFontAspectOutlined:
        if (value.toBool()) updateStrokeWidth(text, r);
        else text.removeAttribute(StrokeWidthAttributeName, r);
        break;
      case ZVFontAspectOutlineColor: text.addAttribute(StrokeColorAttributeName, value, r); break;
      case ZVFontAspectOutlineWidth:
        text.addAttribute(ZVStrokeWidthAttributeName, value, r);
        // A non-zero platform width means the outline is on. With the outline off, the new width
        // is stored for later and nothing is drawn from it yet.
        if (text.attributeAtIndex(StrokeWidthAttributeName, r.location).toDouble() != 0) updateStrokeWidth(text, r);
        break;
      default: {
        text.addAttribute(FontAttributeName, step.newFont, r);
        double oldSize = step.oldFont ? step.oldFont->pointSize() : 0;
        // Kerning in points has to grow with the font to keep the same fraction: 2 points at size
        // 10 become 4 at size 20. Text without the attribute gets none, and an unknown old size
        // leaves the points alone.
        Value kern = text.attributeAtIndex(KernAttributeName, r.location);
        if (!kern.isNil() && oldSize > 0 && step.newFont->pointSize() != oldSize)
          text.addAttribute(KernAttributeName, kern.toDouble() * step.newFont->pointSize() / oldSize, r);
      }
    }
  }
  text.endEditing();
  text.fixAttributesInRange(limit);
  return true;
}

void setValueForFontAspectInRanges(MutableAttributedString& text, const Value& value, int aspect,
                                   const std::vector<Range>& ranges) {
  // Each range is handled on its own, so a range that is refused does not hold back or undo the
  // others.
  for (Range range : ranges) setValueForFontAspect(text, value, aspect, range);
}

// Paragraph attributes

namespace {

// Text without a paragraph style reads as the default style, so callers can use the result without
// a test. The index must lie inside the text.
Ref<ParagraphStyle> styleAt(const AttributedString& text, size_t index) {
  Ref<ParagraphStyle> style = text.attributeAtIndex(ParagraphStyleAttributeName, index).asRef<ParagraphStyle>();
  return style ? style : ParagraphStyle::defaultParagraphStyle();
}

}  // namespace

Value valueForParagraphAttribute(const AttributedString& text, const QString& key, Range range) {
  if (text.length() == 0) return {};
  // An insertion point behind the last character reads that character's paragraph: with a length
  // of 10, location 10 reads index 9.
  size_t index = std::min<size_t>(range.location, text.length() - 1);
  return styleAt(text, index)->valueForKey(key);
}

void setParagraphAttribute(MutableAttributedString& text, const QString& key, const Value& value, Range range) {
  if (range.length == 0 || range.location >= text.length()) return;
  text.beginEditing();
  // A style belongs to a whole paragraph, so a range touching part of one is widened to all of it.
  Range paragraphs = text.paragraphRangeForRange(range);
  size_t at = paragraphs.location;
  while (at < paragraphs.end()) {
    Range paragraph = text.paragraphRangeForRange({at, 0});
    // An empty paragraph would leave the position unchanged and the loop would not end.
    if (paragraph.length == 0) break;
    // Each paragraph starts from a copy of its own style, so its other settings survive and a
    // style object shared with other text is not altered.
    Ref<MutableParagraphStyle> style = styleAt(text, paragraph.location)->mutableParagraphStyleCopy();
    style->setValueForKey(value, key);
    text.addAttribute(ParagraphStyleAttributeName, style, paragraph);
    at = paragraph.end();
  }
  text.endEditing();
}

void setParagraphAttributeInRanges(MutableAttributedString& text, const QString& key, const Value& value,
                                   const std::vector<Range>& ranges) {
  for (Range range : ranges) setParagraphAttribute(text, key, value, range);
  // Attributes are fixed once over the whole text after the last range, since
  // setParagraphAttribute leaves that step to its callers.
  text.fixAttributesInRange({0, text.length()});
}

TextAlignment textAlignmentOfFirstParagraph(const AttributedString& text) {
  if (text.length() == 0) return TextAlignment::Left;
  Ref<ParagraphStyle> style = text.attributeAtIndex(ParagraphStyleAttributeName, 0).asRef<ParagraphStyle>();
  return style ? style->alignment() : TextAlignment::Left;
}

void setTextAlignment(MutableAttributedString& text, TextAlignment alignment, Range range) {
  // The enum travels as a plain integer through the key-value path, which leaves the other
  // settings of each paragraph's style in place.
  setParagraphAttribute(text, QStringLiteral("alignment"), int(alignment), range);
  text.fixAttributesInRange(range);
}

void setAttribute(MutableAttributedString& text, const QString& name, const Value& value, Range range) {
  text.beginEditing();
  if (value.isNil()) text.removeAttribute(name, range);
  else text.addAttribute(name, value, range);
  text.endEditing();
  text.fixAttributesInRange(range);
}

void setAttributeInRanges(MutableAttributedString& text, const QString& name, const Value& value,
                          const std::vector<Range>& ranges) {
  for (Range range : ranges) setAttribute(text, name, value, range);
}

// Tokens

void updateAllTokenValues(MutableAttributedString& text, const ZVTokenValueProvider& provider, const Attributes& defaults) {
  // Walks the text from run to run and swaps each token's characters for what the provider answers
  // now. The length is read again on every turn because replacements can lengthen or shorten the
  // text.
  if (text.length() == 0 || !provider) return;
  size_t i = 0;
  while (i < text.length()) {
    // The token's whole run, taken over the token attribute alone: a token whose text
    // has several formats is still one token.
    Range run;
    DictionaryPtr token = text.attributeAtIndex(ZVTokenAttributeName, i, &run).dictionary();
    if (!token) {
      i = run.end();
      continue;
    }
    // The provider receives a copy of the token's properties, and the same copy is then attached
    // to the new text.
    auto props = std::make_shared<Dictionary>(*token);
    Ref<AttributedString> shown = provider(props->get(ZVTokenKindKey).string(), props, defaults);
    if (!shown) {
      // A kind this version does not know keeps its current text.
      i = run.end();
      continue;
    }
    Ref<MutableAttributedString> replacement = shown->mutableAttributedStringCopy();
    // Spreads one token value over the whole replacement, so the next update finds a single run
    // again even if the provider used several formats.
    setAttribute(*replacement, ZVTokenAttributeName, Value(props), {0, replacement->length()});
    text.replaceCharactersInRange(run, *replacement);
    // Continues behind the new text, so it is not taken for another token: a run at 10 replaced by
    // 8 characters resumes at 18.
    i = run.location + replacement->length();
  }
}

// Utilities

void stripTrailingWhitespace(MutableAttributedString& text) {
  size_t end = text.length();
  while (end > 0 && text.string()[qsizetype(end - 1)].isSpace()) --end;
  // Removes the whole tail in one edit, and makes no edit when the text does not end in
  // whitespace.
  if (end < text.length()) text.deleteCharactersInRange({end, text.length() - end});
}

Ref<AttributedString> attributedStringByTrimmingCharacters(const AttributedString& text,
                                                           const std::function<bool(QChar)>& inSet) {
  const QString& s = text.string();
  qsizetype first = 0, last = s.size() - 1;
  while (first < s.size() && inSet(s[first])) ++first;
  // Past this check the character at first is known to be outside the set, so the backward scan
  // cannot cross it. Two spaces, "ab" and one space keep indexes 2 to 3.
  if (first >= s.size()) return nullptr;
  while (last > first && inSet(s[last])) --last;
  return text.attributedSubstringFromRange({size_t(first), size_t(last - first + 1)});
}

Ref<MutableAttributedString> attributedStringByReplacingOccurrences(const AttributedString& text, const QString& target,
                                                                    const QString& replacement, size_t* count) {
  Ref<MutableAttributedString> result = text.mutableAttributedStringCopy();
  if (count) *count = 0;
  // An empty target would be found at every position and the loop would not end. The caller still
  // gets a copy of its own and a count of 0.
  if (target.isEmpty()) return result;
  qsizetype from = 0;
  while (true) {
    qsizetype found = result->string().indexOf(target, from, Qt::CaseInsensitive);
    if (found < 0) break;
    result->replaceCharactersInRange({size_t(found), size_t(target.size())}, replacement);
    // Steps over the inserted text, so a replacement containing the target is not matched again:
    // replacing "a" by "aa" in "ba" gives "baa" and a count of 1.
    from = found + replacement.size();
    if (count) ++*count;
  }
  return result;
}

// Joins the paragraphs with nothing between them, each keeping its own attributes: "ab", a line
// feed and "cd" become "abcd". A blank paragraph leaves no trace.
Ref<AttributedString> attributedStringByRemovingParagraphBreaks(const AttributedString& text) {
  Ref<MutableAttributedString> result = MutableAttributedString::withString();
  size_t at = 0;
  while (at < text.length()) {
    Range paragraph = text.paragraphRangeForRange({at, 0});
    if (paragraph.length == 0) break;
    size_t end = paragraph.end();
    // Going backwards one character at a time removes both halves of a carriage return and line
    // feed pair.
    while (end > paragraph.location && (text.string()[qsizetype(end - 1)] == u'\n' || text.string()[qsizetype(end - 1)] == u'\r' ||
                                        text.string()[qsizetype(end - 1)] == QChar(0x2029)))
      --end;
    result->appendAttributedString(*text.attributedSubstringFromRange({paragraph.location, end - paragraph.location}));
    at = paragraph.end();
  }
  return result;
}

// Joins paragraphs in the same way, but also sets the three indents to zero. Each paragraph passes
// through attributedStringByRemovingParagraphBreaks alone, so its own style can be adjusted before
// it is appended.
Ref<AttributedString> attributedStringByRemovingParagraphBreaksAndIndents(const AttributedString& text) {
  Ref<MutableAttributedString> result = MutableAttributedString::withString();
  Ref<AttributedString> joined;
  size_t at = 0;
  while (at < text.length()) {
    Range paragraph = text.paragraphRangeForRange({at, 0});
    if (paragraph.length == 0) break;
    at = paragraph.end();
    Ref<AttributedString> piece = attributedStringByRemovingParagraphBreaks(*text.attributedSubstringFromRange(paragraph));
    // A blank paragraph has no character left to read a style from.
    if (piece->length() == 0) continue;
    Ref<MutableParagraphStyle> style = styleAt(*piece, 0)->mutableParagraphStyleCopy();
    style->setHeadIndent(0);
    style->setFirstLineHeadIndent(0);
    style->setTailIndent(0);
    Ref<MutableAttributedString> copy = piece->mutableAttributedStringCopy();
    // The style of the first character is written over the whole piece, which keeps settings such
    // as alignment apart from the indents.
    copy->addAttribute(ParagraphStyleAttributeName, style, {0, copy->length()});
    result->appendAttributedString(*copy);
  }
  return result;
}

// Equality

bool isEqualToValueOfFont(const Font& font, const Object* other) {
  auto* otherFont = dynamic_cast<const Font*>(other);
  if (!otherFont) return other == &font;
  return otherFont->fontName() == font.fontName() && otherFont->pointSize() == font.pointSize();
}

bool isEqualToValueOfParagraphStyle(const ParagraphStyle& style, const Object* other) {
  auto* otherStyle = dynamic_cast<const ParagraphStyle*>(other);
  if (!otherStyle) return false;
  const ParagraphStyleSettings &a = style.settings(), &b = otherStyle->settings();
  bool tabsEqual = a.tabStops.size() == b.tabStops.size();
  // The equal counts checked before make the index valid for both lists, and the loop stops at the
  // first tab stop that differs.
  for (size_t i = 0; tabsEqual && i < a.tabStops.size(); ++i) tabsEqual = a.tabStops[i]->isEqual(b.tabStops[i].get());
  return a.lineSpacing == b.lineSpacing && a.paragraphSpacing == b.paragraphSpacing &&
         a.paragraphSpacingBefore == b.paragraphSpacingBefore && a.alignment == b.alignment &&
         a.headIndent == b.headIndent && a.tailIndent == b.tailIndent && a.firstLineHeadIndent == b.firstLineHeadIndent &&
         a.minimumLineHeight == b.minimumLineHeight && a.maximumLineHeight == b.maximumLineHeight &&
         a.lineHeightMultiple == b.lineHeightMultiple && a.lineBreakMode == b.lineBreakMode &&
         a.lineBreakStrategy == b.lineBreakStrategy && a.hyphenationFactor == b.hyphenationFactor && tabsEqual &&
         a.defaultTabInterval == b.defaultTabInterval &&
         a.allowsDefaultTighteningForTruncation == b.allowsDefaultTighteningForTruncation;
}

// Bidi

namespace {

// Handles the leading stretch whose levels are at least the given level and returns its length.
// Deeper stretches are reordered first, then the whole stretch is reversed if this level is odd or
// an enclosing one was. The repeated reversals undo each other where needed: with base 0, values 0
// 1 2 3 4 at levels 0 1 2 2 0 first become 0 1 3 2 4, then 0 2 3 1 4.
size_t reorderLevel(int base, int level, uint16_t* values, const uint8_t* levels, size_t n, bool flipFromOutside) {
  bool flip = flipFromOutside || level % 2 == 1;
  size_t i = 0;
  while (i < n) {
    int l = std::max<int>(levels[i], base);
    if (l < level) break;
    // Recursion climbs one level at a time even when the levels jump, so a jump from 0 to 2 still
    // gets the reversal of level 1. It consumes at least one value, so the loop advances.
    if (l == level) ++i;
    else i += reorderLevel(base, level + 1, values + i, levels + i, n - i, flip);
  }
  if (flip) std::reverse(values, values + i);
  return i;
}

}  // namespace

// Reorders in place and returns the number of values handled: the full count, or 0 if either array
// is null. Both arrays must hold count entries, and the levels stay in their original order.
size_t ZVBidiReorder(int baseLevel, uint16_t* values, const uint8_t* levels, size_t count) {
  if (!values || !levels) return 0;
  size_t processed = 0;
  // Levels are raised to the base, so the outermost call meets none below its own level and takes
  // all the values in one go.
  while (processed < count)
    processed += reorderLevel(baseLevel, baseLevel, values + processed, levels + processed, count - processed, false);
  return processed;
}

}  // namespace vg
