// The font manager: the installed families and their members, and conversions of a
// font to another family, face, size or set of traits (fontconfig lookups).
#pragma once
#include <QStringList>
#include <vector>

#include "Platform/Graphics/Font.h"

namespace vg {

// One face of a family, as the font manager lists it.
struct FontMember {
  QString postScriptName;
  QString styleName;  // "Regular", "Bold Italic", ...
  int weight = RegularFontWeight;  // 0-15
  unsigned traits = 0;  // FontTraitMask bits
  QString filePath;
  int faceIndex = 0;
  friend bool operator==(const FontMember&, const FontMember&) = default;
};

class FontManager {
 public:
  static FontManager& shared();

  // Registers a folder of fonts shipped with the application, so that lookups by
  // name and family find them. Answers whether fontconfig accepted it.
  bool addApplicationFontDirectory(const QString& path);
  // Registers one font file shipped with the application under the names given, which
  // stand over the file's own: lookups, shaping and drawing choose its faces by style.
  bool addApplicationFontFile(const QString& path, const FontFaceDescription& description);
  // Adds a fontconfig file shipped with the application: its aliases name the family
  // that lookups, shaping and drawing take for one that is not installed. Answers
  // whether it was read.
  bool addFontConfigurationFile(const QString& path);

  QStringList availableFontFamilies() const;
  // The faces of the family in a stable order (by weight, then upright before italic);
  // empty when no such family is installed.
  std::vector<FontMember> availableMembersOfFontFamily(const QString& family) const;

  // The member of the family closest to the traits (italic and bold masks) and weight;
  // none when the family is not installed or no member has the asked italic/bold traits.
  Ref<Font> fontWithFamily(const QString& family, unsigned traits, int weight, double size) const;

  // Conversions answer the font unchanged when no face fits.
  Ref<Font> convertFontToFamily(const Ref<Font>& font, const QString& family) const;
  Ref<Font> convertFontToFace(const Ref<Font>& font, const QString& postScriptName) const;
  Ref<Font> convertFontToSize(const Ref<Font>& font, double size) const;
  Ref<Font> convertFontToHaveTrait(const Ref<Font>& font, unsigned trait) const;
  Ref<Font> convertFontToNotHaveTrait(const Ref<Font>& font, unsigned trait) const;

  unsigned traitsOfFont(const Font& font) const { return font.traits(); }
  int weightOfFont(const Font& font) const { return font.weight(); }

 private:
  FontManager() = default;
};

}  // namespace vg
