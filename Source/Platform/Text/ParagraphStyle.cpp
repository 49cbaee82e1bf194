#include "Platform/Text/ParagraphStyle.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(ParagraphStyle)
VG_DEFINE_CLASS(MutableParagraphStyle)

namespace {

bool sameTabs(const std::vector<Ref<TextTab>>& a, const std::vector<Ref<TextTab>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!a[i]->isEqual(b[i].get())) return false;
  return true;
}

}  // namespace

ParagraphStyle::ParagraphStyle() { m_settings.tabStops = defaultTabStops(); }

std::vector<Ref<TextTab>> ParagraphStyle::defaultTabStops() {
  std::vector<Ref<TextTab>> tabs;
  for (int i = 1; i <= 12; ++i) tabs.push_back(TextTab::tabWithTypeLocation(TextTabType::LeftTab, 28.0 * i));
  return tabs;
}

Ref<ParagraphStyle> ParagraphStyle::defaultParagraphStyle() {
  static Ref<ParagraphStyle>* style = new Ref<ParagraphStyle>(make<ParagraphStyle>());
  return *style;
}

WritingDirection ParagraphStyle::defaultWritingDirectionForLanguage(const QString&) {
  return WritingDirection::LeftToRight;
}

Ref<MutableParagraphStyle> ParagraphStyle::mutableParagraphStyleCopy() const {
  Ref<MutableParagraphStyle> style = make<MutableParagraphStyle>();
  style->setParagraphStyle(*this);
  return style;
}

bool ParagraphStyle::isEqual(const Object* other) const {
  auto* style = dynamic_cast<const ParagraphStyle*>(other);
  if (!style) return false;
  if (style == this) return true;
  const ParagraphStyleSettings &a = m_settings, &b = style->m_settings;
  return a.alignment == b.alignment && a.lineSpacing == b.lineSpacing && a.paragraphSpacing == b.paragraphSpacing &&
         a.paragraphSpacingBefore == b.paragraphSpacingBefore && a.headIndent == b.headIndent &&
         a.tailIndent == b.tailIndent && a.firstLineHeadIndent == b.firstLineHeadIndent &&
         a.minimumLineHeight == b.minimumLineHeight && a.maximumLineHeight == b.maximumLineHeight &&
         a.lineHeightMultiple == b.lineHeightMultiple && a.lineBreakMode == b.lineBreakMode &&
         a.lineBreakStrategy == b.lineBreakStrategy && a.hyphenationFactor == b.hyphenationFactor &&
         sameTabs(a.tabStops, b.tabStops) && a.defaultTabInterval == b.defaultTabInterval &&
         a.allowsDefaultTighteningForTruncation == b.allowsDefaultTighteningForTruncation &&
         a.baseWritingDirection == b.baseWritingDirection;
}

size_t ParagraphStyle::hash() const {
  return size_t(m_settings.alignment) ^ std::hash<double>()(m_settings.lineSpacing * 3 + m_settings.headIndent) ^
         (m_settings.tabStops.size() << 4);
}

QString ParagraphStyle::description() const {
  const ParagraphStyleSettings& s = m_settings;
  return stringWithFormat(
      "Alignment %d, LineSpacing %g, ParagraphSpacing %g, ParagraphSpacingBefore %g, HeadIndent %g, TailIndent %g, "
      "FirstLineHeadIndent %g, LineHeight %g/%g, LineHeightMultiple %g, Tabs %d",
      int(s.alignment), s.lineSpacing, s.paragraphSpacing, s.paragraphSpacingBefore, s.headIndent, s.tailIndent,
      s.firstLineHeadIndent, s.minimumLineHeight, s.maximumLineHeight, s.lineHeightMultiple, int(s.tabStops.size()));
}

Ref<Object> ParagraphStyle::copy() const {
  if (isMemberOfClass(ParagraphStyle::staticClass())) return Ref<Object>(const_cast<ParagraphStyle*>(this));
  return make<ParagraphStyle>(m_settings);
}

Ref<Object> ParagraphStyle::mutableCopy() const { return mutableParagraphStyleCopy(); }

Value ParagraphStyle::valueForKey(const QString& key) const {
  const ParagraphStyleSettings& s = m_settings;
  if (key == u"alignment") return int(s.alignment);
  if (key == u"lineSpacing") return s.lineSpacing;
  if (key == u"paragraphSpacing") return s.paragraphSpacing;
  if (key == u"paragraphSpacingBefore") return s.paragraphSpacingBefore;
  if (key == u"headIndent") return s.headIndent;
  if (key == u"tailIndent") return s.tailIndent;
  if (key == u"firstLineHeadIndent") return s.firstLineHeadIndent;
  if (key == u"minimumLineHeight") return s.minimumLineHeight;
  if (key == u"maximumLineHeight") return s.maximumLineHeight;
  if (key == u"lineHeightMultiple") return s.lineHeightMultiple;
  if (key == u"lineBreakMode") return int(s.lineBreakMode);
  if (key == u"lineBreakStrategy") return s.lineBreakStrategy;
  if (key == u"hyphenationFactor") return s.hyphenationFactor;
  if (key == u"defaultTabInterval") return s.defaultTabInterval;
  if (key == u"allowsDefaultTighteningForTruncation") return s.allowsDefaultTighteningForTruncation;
  if (key == u"baseWritingDirection") return int(s.baseWritingDirection);
  if (key == u"tabStops") {
    ValueArray tabs;
    for (const Ref<TextTab>& tab : s.tabStops) tabs.push_back(tab);
    return makeArray(std::move(tabs));
  }
  return Object::valueForKey(key);
}

void MutableParagraphStyle::setTabStops(std::vector<Ref<TextTab>> tabs) {
  std::erase_if(tabs, [](const Ref<TextTab>& tab) { return !tab; });
  std::stable_sort(tabs.begin(), tabs.end(),
                   [](const Ref<TextTab>& a, const Ref<TextTab>& b) { return a->location() < b->location(); });
  m_settings.tabStops = std::move(tabs);
}

void MutableParagraphStyle::addTabStop(const Ref<TextTab>& tab) {
  std::vector<Ref<TextTab>> tabs = m_settings.tabStops;
  tabs.push_back(tab);
  setTabStops(std::move(tabs));
}

Ref<Object> MutableParagraphStyle::copy() const { return make<ParagraphStyle>(m_settings); }

void MutableParagraphStyle::setValueForKey(const Value& value, const QString& key) {
  ParagraphStyleSettings& s = m_settings;
  auto clampedEnum = [&](int low, int high) { return std::clamp(value.toInt(), low, high); };
  if (key == u"alignment") s.alignment = TextAlignment(clampedEnum(0, 4));
  else if (key == u"lineSpacing") s.lineSpacing = value.toDouble();
  else if (key == u"paragraphSpacing") s.paragraphSpacing = value.toDouble();
  else if (key == u"paragraphSpacingBefore") s.paragraphSpacingBefore = value.toDouble();
  else if (key == u"headIndent") s.headIndent = value.toDouble();
  else if (key == u"tailIndent") s.tailIndent = value.toDouble();
  else if (key == u"firstLineHeadIndent") s.firstLineHeadIndent = value.toDouble();
  else if (key == u"minimumLineHeight") s.minimumLineHeight = value.toDouble();
  else if (key == u"maximumLineHeight") s.maximumLineHeight = value.toDouble();
  else if (key == u"lineHeightMultiple") s.lineHeightMultiple = value.toDouble();
  else if (key == u"lineBreakMode") s.lineBreakMode = LineBreakMode(clampedEnum(0, 5));
  else if (key == u"lineBreakStrategy") s.lineBreakStrategy = value.toInt();
  else if (key == u"hyphenationFactor") s.hyphenationFactor = value.toFloat();
  else if (key == u"defaultTabInterval") s.defaultTabInterval = value.toDouble();
  else if (key == u"allowsDefaultTighteningForTruncation") s.allowsDefaultTighteningForTruncation = value.toBool();
  else if (key == u"baseWritingDirection") s.baseWritingDirection = WritingDirection(clampedEnum(-1, 1));
  else if (key == u"tabStops") {
    std::vector<Ref<TextTab>> tabs;
    if (ArrayPtr array = value.array())
      for (const Value& item : *array)
        if (auto tab = item.asRef<TextTab>()) tabs.push_back(tab);
    setTabStops(std::move(tabs));
  } else {
    Object::setValueForKey(value, key);
  }
}

}  // namespace vg
