// Paragraph styles: alignment, indents, spacing, line heights and tab stops of a
// paragraph. `ParagraphStyle` is immutable; `MutableParagraphStyle` adds setters.
// Every property is reachable by key-value coding under its name ("alignment",
// "lineHeightMultiple", "tabStops", ...).
#pragma once
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Text/TextTab.h"

namespace vg {

// The platform's numbering; natural follows the writing direction.
enum class TextAlignment : int { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };
enum class WritingDirection : int { Natural = -1, LeftToRight = 0, RightToLeft = 1 };
enum class LineBreakMode : int {
  ByWordWrapping = 0,
  ByCharWrapping = 1,
  ByClipping = 2,
  ByTruncatingHead = 3,
  ByTruncatingTail = 4,
  ByTruncatingMiddle = 5,
};

// The stored settings of a paragraph style, as a plain value.
struct ParagraphStyleSettings {
  TextAlignment alignment = TextAlignment::Natural;
  double lineSpacing = 0;
  double paragraphSpacing = 0;
  double paragraphSpacingBefore = 0;
  double headIndent = 0;
  // Positive: from the leading edge; zero or less: from the trailing edge.
  double tailIndent = 0;
  double firstLineHeadIndent = 0;
  double minimumLineHeight = 0;
  double maximumLineHeight = 0;  // 0: no maximum
  double lineHeightMultiple = 0;  // 0: the natural height
  LineBreakMode lineBreakMode = LineBreakMode::ByWordWrapping;
  int lineBreakStrategy = 0;
  float hyphenationFactor = 0;
  std::vector<Ref<TextTab>> tabStops;  // sorted by location
  double defaultTabInterval = 0;
  bool allowsDefaultTighteningForTruncation = false;
  WritingDirection baseWritingDirection = WritingDirection::Natural;
};

class MutableParagraphStyle;

class ParagraphStyle : public Object {
  VG_OBJECT(ParagraphStyle, Object)

 public:
  // The shared default style: natural alignment, no spacing or indents, twelve
  // left tab stops every 28 points.
  static Ref<ParagraphStyle> defaultParagraphStyle();
  static std::vector<Ref<TextTab>> defaultTabStops();
  // The default writing direction of the user's language (left to right here).
  static WritingDirection defaultWritingDirectionForLanguage(const QString& language);

  const ParagraphStyleSettings& settings() const { return m_settings; }
  TextAlignment alignment() const { return m_settings.alignment; }
  double lineSpacing() const { return m_settings.lineSpacing; }
  double paragraphSpacing() const { return m_settings.paragraphSpacing; }
  double paragraphSpacingBefore() const { return m_settings.paragraphSpacingBefore; }
  double headIndent() const { return m_settings.headIndent; }
  double tailIndent() const { return m_settings.tailIndent; }
  double firstLineHeadIndent() const { return m_settings.firstLineHeadIndent; }
  double minimumLineHeight() const { return m_settings.minimumLineHeight; }
  double maximumLineHeight() const { return m_settings.maximumLineHeight; }
  double lineHeightMultiple() const { return m_settings.lineHeightMultiple; }
  LineBreakMode lineBreakMode() const { return m_settings.lineBreakMode; }
  int lineBreakStrategy() const { return m_settings.lineBreakStrategy; }
  float hyphenationFactor() const { return m_settings.hyphenationFactor; }
  const std::vector<Ref<TextTab>>& tabStops() const { return m_settings.tabStops; }
  double defaultTabInterval() const { return m_settings.defaultTabInterval; }
  bool allowsDefaultTighteningForTruncation() const { return m_settings.allowsDefaultTighteningForTruncation; }
  WritingDirection baseWritingDirection() const { return m_settings.baseWritingDirection; }

  Ref<MutableParagraphStyle> mutableParagraphStyleCopy() const;

  // Equal when every setting is equal (tab stops element by element).
  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  QString description() const override;
  Ref<Object> copy() const override;
  Ref<Object> mutableCopy() const override;
  Value valueForKey(const QString& key) const override;

  ParagraphStyle();
  explicit ParagraphStyle(ParagraphStyleSettings settings) : m_settings(std::move(settings)) {}

 protected:
  ParagraphStyleSettings m_settings;
};

class MutableParagraphStyle : public ParagraphStyle {
  VG_OBJECT(MutableParagraphStyle, ParagraphStyle)

 public:

  ParagraphStyleSettings& settings() { return m_settings; }
  void setParagraphStyle(const ParagraphStyle& other) { m_settings = other.settings(); }
  void setAlignment(TextAlignment v) { m_settings.alignment = v; }
  void setLineSpacing(double v) { m_settings.lineSpacing = v; }
  void setParagraphSpacing(double v) { m_settings.paragraphSpacing = v; }
  void setParagraphSpacingBefore(double v) { m_settings.paragraphSpacingBefore = v; }
  void setHeadIndent(double v) { m_settings.headIndent = v; }
  void setTailIndent(double v) { m_settings.tailIndent = v; }
  void setFirstLineHeadIndent(double v) { m_settings.firstLineHeadIndent = v; }
  void setMinimumLineHeight(double v) { m_settings.minimumLineHeight = v; }
  void setMaximumLineHeight(double v) { m_settings.maximumLineHeight = v; }
  void setLineHeightMultiple(double v) { m_settings.lineHeightMultiple = v; }
  void setLineBreakMode(LineBreakMode v) { m_settings.lineBreakMode = v; }
  void setLineBreakStrategy(int v) { m_settings.lineBreakStrategy = v; }
  void setHyphenationFactor(float v) { m_settings.hyphenationFactor = v; }
  // Keeps the stops sorted by location.
  void setTabStops(std::vector<Ref<TextTab>> tabs);
  void addTabStop(const Ref<TextTab>& tab);
  void setDefaultTabInterval(double v) { m_settings.defaultTabInterval = v; }
  void setAllowsDefaultTighteningForTruncation(bool v) { m_settings.allowsDefaultTighteningForTruncation = v; }
  void setBaseWritingDirection(WritingDirection v) { m_settings.baseWritingDirection = v; }

  Ref<Object> copy() const override;
  // Key-value coding by property name; unknown keys go to setValueForUndefinedKey.
  void setValueForKey(const Value& value, const QString& key) override;

  MutableParagraphStyle() = default;
};

}  // namespace vg
