/*
 * Keeps the list of font families with its group headings, and answers questions about styles,
 * faces and traits. The list is built once from a property list, sorted by group; later lookups of
 * a family's members may add that family at the top. Style lookups go through membersOfFamily to
 * the shared font manager. Trait changes first check the faces known by name here and leave the
 * others to the manager.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontAssistant.h"

#include <QFile>
#include <QSet>
#include <algorithm>

#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVBundledFonts.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Text/FontManager.h"

namespace vg {

VG_DEFINE_CLASS(ZVFontAssistant)

namespace {

const QStringList& knownGroups() {
  static const QStringList* groups = new QStringList{"Dialogue", "Title", "FX", "Other"};
  return *groups;
}

struct StyledPair {
  const char* italic;
  const char* bold;
};
// Faces whose italic and bold are separate fonts; the bold face counts as italic too.
constexpr StyledPair kSeparateStyledFaces[] = {
    {"AntiHeroIntlBBItalic", "AntiHeroIntlBBBold"},       {"LintMcCreeIntlBB-Italic", "LintMcCreeIntlBB-Bold"},
    {"HiredGoonsBB-Italic", "HiredGoonsBB-Bold"},         {"MangaTempleItalic", "MangaTempleBold"},
    {"WebLettererProBBItalic", "WebLettererProBBBold"},
};

const StyledPair* pairWithItalic(const QString& name) {
  for (const StyledPair& p : kSeparateStyledFaces)
    if (name == QLatin1String(p.italic)) return &p;
  return nullptr;
}

const StyledPair* pairWithBold(const QString& name) {
  for (const StyledPair& p : kSeparateStyledFaces)
    if (name == QLatin1String(p.bold)) return &p;
  return nullptr;
}

// The result is tested by the callers, which fall back on the font manager when there is no such
// font.
Ref<Font> sameSize(const char* name, const Font& font) {
  Ref<Font> converted = Font::fontWithNameSize(QString::fromLatin1(name), font.pointSize());
  return converted;
}

}  // namespace

// Known groups sort by their place in the list and unknown ones follow with rank 4: "Title" (1)
// comes before "Other" (3), and both before a group not listed. Two equal known groups give 0,
// which leaves the order to the family name.
int customGroupNameCompare(const QString& a, const QString& b) {
  auto rank = [](const QString& name) {
    qsizetype i = knownGroups().indexOf(name);
    return i < 0 ? 4 : int(i);
  };
  int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  // Unknown groups order by name so that each keeps one heading.
  if (ra == 4) return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
  return 0;
}

ZVFontAssistant& ZVFontAssistant::sharedFontAssistant() {
  // The bundled faces are registered before the assistant exists, so its first lookup can already
  // find them. The object is never deleted and stays valid until the process ends. A list file
  // that cannot be opened gives an empty list.
  static Ref<ZVFontAssistant>* shared = [] {
    ZVRegisterBundledFonts();
    QFile file(Bundle::resourcePath() + QStringLiteral("/Fonts/BundledFonts.plist"));
    QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return new Ref<ZVFontAssistant>(withFontListData(data));
  }();
  return **shared;
}

Ref<ZVFontAssistant> ZVFontAssistant::withFontListData(const QByteArray& plist) {
  Ref<ZVFontAssistant> assistant = make<ZVFontAssistant>();
  assistant->loadFontList(plist);
  return assistant;
}

void ZVFontAssistant::loadFontList(const QByteArray& plist) {
  struct Entry {
    QString group, family;
  };
  std::vector<Entry> entries;
  Value list = plist.isEmpty() ? Value() : PropertyListSerialization::propertyListWithData(plist);
  // Data that is no array leaves the list empty, and items that are no dictionaries are skipped.
  if (ArrayPtr array = list.array()) {
    for (const Value& item : *array) {
      DictionaryPtr d = item.dictionary();
      if (!d) continue;
      QString group = d->get("GroupName").string(), family = d->get("FamilyName").string();
      if (group == u"System" || !d->get("FamilyName").isString() || family.isEmpty()) continue;
      entries.push_back({group, family});
    }
  }
  // Puts the families of a group next to each other. The heading loop below depends on this, as it
  // compares each group with the previous one alone.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    int c = customGroupNameCompare(a.group, b.group);
    return c != 0 ? c < 0 : a.family < b.family;
  });
  // A family is listed once, under its first group in sort order; a group whose
  // families are all listed already gets no heading.
  QSet<QString> seen;
  // The set is captured by reference because the algorithm may copy the predicate, and every copy
  // has to see the same families.
  std::erase_if(entries, [&](const Entry& e) {
    if (seen.contains(e.family)) return true;
    seen.insert(e.family);
    return false;
  });
  QString previous;
  for (const Entry& e : entries) {
    // Two groups come out as heading, families, separator, heading, families. The separator is
    // written when a new group begins, so none stands before the first or after the last.
    if (e.group != previous) {
      if (!previous.isEmpty()) m_fontFamilies << BundledFontPlistSeparator;
      m_fontFamilies << BundledFontPlistSectionTitlePrefix + e.group;
      previous = e.group;
    }
    if (!m_fontFamilies.contains(e.family)) m_fontFamilies << e.family;
  }
}

std::vector<ZVFontAssistant::Member> ZVFontAssistant::membersOfFamily(const QString& family) {
  // This lookup can change the list: an unknown family is added under the user heading, with
  // change notices around the edit. Callers that merely ask for a style or face can therefore
  // trigger those notices.
  if (m_automaticallyAddsFamilies && !m_fontFamilies.contains(family)) {
    willChangeValueForKey("availableFontFamilies");
    // The first added family creates heading, family and separator at 0, 1 and 2. Later ones go in
    // at 1, so the newest stands directly below the heading.
    if (!m_fontFamilies.isEmpty() && m_fontFamilies.front() == BundledFontPlistSectionTitlePrefix + BundledFontPlistUserSectionTitle) {
      m_fontFamilies.insert(1, family);
    } else {
      m_fontFamilies.insert(0, BundledFontPlistSectionTitlePrefix + BundledFontPlistUserSectionTitle);
      m_fontFamilies.insert(1, family);
      m_fontFamilies.insert(2, BundledFontPlistSeparator);
    }
    didChangeValueForKey("availableFontFamilies");
  }
  std::vector<Member> members;
  for (const FontMember& m : FontManager::shared().availableMembersOfFontFamily(family))
    members.push_back({m.postScriptName, m.styleName});
  return members;
}

void ZVFontAssistant::setSelectedFontFamily(const QString& family) {
  // Qt treats a null and an empty string as equal, so the null test lets a first selection of an
  // empty name through.
  if (family == m_selectedFamily && !m_selectedFamily.isNull()) return;
  m_selectedFamily = family;
  willChangeValueForKey("stylesInSelectedFontFamily");
  QStringList styles;
  for (const Member& m : membersOfFamily(family)) styles << localizedNameForFontStyle(m.styleName, family);
  m_styles = styles;
  didChangeValueForKey("stylesInSelectedFontFamily");
}

QStringList ZVFontAssistant::stylesInFontFamily(const QString& family) {
  QStringList styles;
  for (const Member& m : membersOfFamily(family)) styles << m.styleName;
  return styles;
}

// Compares names passed through the same localisation as the style list, so a style picked there
// leads back to its face. An empty result means the family has no such style, and
// setValueForFontAspect then refuses the change.
QString ZVFontAssistant::faceOfFontWithFamilyAndLocalizedStyle(const QString& family, const QString& localizedStyle) {
  for (const Member& m : membersOfFamily(family))
    if (localizedNameForFontStyle(m.styleName, family) == localizedStyle) return m.postScriptName;
  return {};
}

QString ZVFontAssistant::faceOfFontWithFamilyAndStyle(const QString& family, const QString& style) {
  for (const Member& m : membersOfFamily(family))
    if (m.styleName == style) return m.postScriptName;
  return {};
}

QString ZVFontAssistant::styleNameOfFont(const Font& font) {
  QString face = font.faceName();
  // The font's own face name comes first. The family's members are searched when it is empty, and
  // "Regular" is the last resort, so the result is never empty.
  if (!face.isEmpty()) return face;
  QString style;
  for (const Member& m : membersOfFamily(font.familyName()))
    if (m.postScriptName == font.fontName()) style = m.styleName;
  return style.isEmpty() ? QStringLiteral("Regular") : style;
}

QString ZVFontAssistant::localizedStyleNameOfFont(const Font& font) {
  return localizedNameForFontStyle(styleNameOfFont(font), font.familyName());
}

QString ZVFontAssistant::localizedNameForFontStyle(const QString& style, const QString&) {
  // Font files carry English style names here; the name is its own localisation.
  return style;
}

// Bold on a paired italic face gives the separate bold font, and italic on a paired bold face
// gives the same font back. If a named substitute cannot be made, the font manager does the
// conversion.
Ref<Font> ZVFontAssistant::convertFontToHaveTrait(const Ref<Font>& font, unsigned trait) {
  if (!font) return font;
  QString name = font->fontName();
  if (trait == BoldFontMask)
    if (const StyledPair* p = pairWithItalic(name))
      if (Ref<Font> bold = sameSize(p->bold, *font)) return bold;
  if (trait == ItalicFontMask) {
    if (pairWithBold(name)) return font;
    if (name == u"DigitalStrip")
      if (Ref<Font> italic = sameSize("DigitalStripItalic", *font)) return italic;
  }
  return FontManager::shared().convertFontToHaveTrait(font, trait);
}

Ref<Font> ZVFontAssistant::convertFontToNotHaveTrait(const Ref<Font>& font, unsigned trait) {
  if (!font) return font;
  QString name = font->fontName();
  if (trait == ItalicFontMask) {
    // The paired bold face has no upright form here, so it is returned unchanged.
    if (pairWithBold(name)) return font;
    if (name == u"DigitalStripItalic")
      if (Ref<Font> upright = sameSize("DigitalStrip", *font)) return upright;
  }
  return FontManager::shared().convertFontToNotHaveTrait(font, trait);
}

bool ZVFontAssistant::isItalic(const Font& font) const {
  QString name = font.fontName();
  // These name checks come before the trait bits, so a paired bold face reads as italic and
  // DigitalStrip as upright whatever their files report.
  if (pairWithBold(name)) return true;
  if (name == u"DigitalStrip") return false;
  return font.traits() & ItalicFontMask;
}

bool ZVFontAssistant::isBold(const Font& font) const { return font.traits() & BoldFontMask; }

Ref<Font> ZVFontAssistant::fontWithBoldToggled(const Ref<Font>& font) {
  if (!font) return font;
  return (font->traits() & BoldFontMask) ? convertFontToNotHaveTrait(font, BoldFontMask) : convertFontToHaveTrait(font, BoldFontMask);
}

// A paired bold face comes back unchanged whichever way its italic bit is set, since both
// conversions return it as it is.
Ref<Font> ZVFontAssistant::fontWithItalicToggled(const Ref<Font>& font) {
  if (!font) return font;
  return (font->traits() & ItalicFontMask) ? convertFontToNotHaveTrait(font, ItalicFontMask)
                                            : convertFontToHaveTrait(font, ItalicFontMask);
}

}  // namespace vg
