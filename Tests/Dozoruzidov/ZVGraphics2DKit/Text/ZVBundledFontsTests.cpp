/*
 * Checks that lettering families which are not shipped resolve to shipped faces. Each family in
 * the table is looked up through the Font class, through the substitution function and through
 * fontconfig itself, and the three answers must agree. The bundled fonts have to be registered
 * before the first lookup.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVBundledFonts.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontSubstitution.h"
#include "Platform/Graphics/Font.h"

using namespace vg;

namespace {

// The family the process's fontconfig matches for a family name: what text drawn by
// that name gets.
QString matchedFamily(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  // Applies the configuration's substitution rules to the pattern; a null config means the current
  // one. FcFontMatch expects this step and the default substitution to have been done.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* name = nullptr;
  QString found;
  // The name belongs to the match, so it is copied into a QString before the match is destroyed.
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
    found = QString::fromUtf8(reinterpret_cast<const char*>(name));
  if (match) FcPatternDestroy(match);
  return found;
}

}  // namespace

TEST(ZVBundledFonts, LetteringFamiliesThatAreNotShippedDrawInTheShippedComicFaces) {
  ZVRegisterBundledFonts();
  struct Case {
    const char* family;
    const char* face;  // PostScript name of the shipped face
  };
  const Case cases[] = {
      {"Lint McCree Intl BB", "ComicNeue-Regular"}, {"BadaBoom BB", "ComicNeue-Bold"},
      {"Anti Hero Intl BB", "ComicNeue-Regular"},   {"Manga Temple", "ComicNeue-Regular"},
      {"WebLetterer Pro BB", "ComicNeue-Regular"},  {"Digital Strip", "ComicNeue-Regular"},
      {"Hired Goons BB", "HumorSans"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    // An empty face name leaves the choice to the substitution, which picks bold for BadaBoom BB
    // and regular for Lint McCree Intl BB.
    Ref<Font> font = Font::fontWithFamilyFaceSize(QString::fromUtf8(c.family), QString(), 10);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), QString::fromUtf8(c.face));
    EXPECT_EQ(ZVSubstituteFamilyForFamily(QString::fromUtf8(c.family)), font->familyName());
    EXPECT_EQ(matchedFamily(c.family), font->familyName());
  }
  Ref<Font> italic = Font::fontWithFamilyFaceSize(QStringLiteral("Lint McCree Intl BB"), QStringLiteral("Italic"), 10);
  ASSERT_TRUE(italic);
  EXPECT_EQ(italic->fontName(), QStringLiteral("ComicNeue-Italic"));
  EXPECT_TRUE(ZVSubstituteFamilyForFamily(QStringLiteral("Comic Neue")).isEmpty());
}
