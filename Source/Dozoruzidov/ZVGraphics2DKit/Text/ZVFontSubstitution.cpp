#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontSubstitution.h"

#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVBundledFonts.h"

#include <QHash>

#include "Platform/Graphics/FontConfiguration.h"

namespace vg {

namespace {

struct Substitute {
  const char* from;
  const char* to;
};

// Faces by PostScript name.
constexpr Substitute kFaces[] = {
    {"LintMcCreeIntlBB", "ComicNeue-Regular"},   {"LintMcCreeIntlBB-Regular", "ComicNeue-Regular"},
    {"LintMcCreeIntlBB-Bold", "ComicNeue-Bold"}, {"LintMcCreeIntlBB-Italic", "ComicNeue-Italic"},
    {"AntiHeroIntlBB", "ComicNeue-Regular"},     {"AntiHeroIntlBBBold", "ComicNeue-Bold"},
    {"AntiHeroIntlBBItalic", "ComicNeue-Italic"}, {"HiredGoonsBB", "HumorSans"},
    {"HiredGoonsBB-Bold", "HumorSans"},          {"HiredGoonsBB-Italic", "HumorSans"},
    {"MangaTemple", "ComicNeue-Regular"},        {"MangaTempleBold", "ComicNeue-Bold"},
    {"MangaTempleItalic", "ComicNeue-Italic"},   {"WebLettererProBB", "ComicNeue-Regular"},
    {"WebLettererProBBBold", "ComicNeue-Bold"},  {"WebLettererProBBItalic", "ComicNeue-Italic"},
    {"DigitalStrip", "ComicNeue-Regular"},       {"DigitalStripItalic", "ComicNeue-Italic"},
    {"BadaBoomBB", "ComicNeue-Bold"},            {"BadaBoomBB-Regular", "ComicNeue-Bold"},
};

template <size_t N>
QString lookUp(const Substitute (&table)[N], const QString& name) {
  // The whole name must match, letter case aside, so each spelling needs its own row:
  // "mangatemplebold" gives ComicNeue-Bold, but "MangaTemple-Bold" has no row and gives an empty
  // string.
  for (const Substitute& s : table)
    if (name.compare(QLatin1String(s.from), Qt::CaseInsensitive) == 0) return QString::fromLatin1(s.to);
  return {};
}

}  // namespace

QString ZVSubstituteFamilyForFamily(const QString& family) {
  ZVRegisterBundledFonts();
  const std::optional<FontStandIn> standIn = fontStandIn(family);
  return standIn ? standIn->family : QString();
}

QString ZVSubstitutePostScriptName(const QString& postScriptName) { return lookUp(kFaces, postScriptName); }

Ref<Font> ZVFontWithNameSize(const QString& postScriptName, double size) {
  ZVRegisterBundledFonts();
  // The requested face wins when it can be had. The substitute is tried once and is not itself
  // substituted, so callers must still expect null.
  if (Ref<Font> font = Font::fontWithNameSize(postScriptName, size)) return font;
  QString substitute = ZVSubstitutePostScriptName(postScriptName);
  return substitute.isEmpty() ? nullptr : Font::fontWithNameSize(substitute, size);
}

Ref<Font> ZVUserFontOfSize(double size) { return Font::userFontOfSize(size); }

}  // namespace vg
