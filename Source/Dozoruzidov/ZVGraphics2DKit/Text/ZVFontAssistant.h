// The font assistant: the families the application offers, grouped under section
// titles; the faces (styles) of a family; and bold and italic conversions that
// know the quirks of the shipped lettering fonts.
#pragma once
#include <QStringList>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/Font.h"

namespace vg {

inline const QString BundledFontPlistSectionTitlePrefix = QStringLiteral("__ZVSectionTitle:");
inline const QString BundledFontPlistUserSectionTitle = QStringLiteral("User");
inline const QString BundledFontPlistSeparator = QStringLiteral("__ZVSeparator");

// Orders group names: "Dialogue", "Title", "FX", "Other", then the rest by name.
int customGroupNameCompare(const QString& a, const QString& b);

class ZVFontAssistant : public Object {
  VG_OBJECT(ZVFontAssistant, Object)

 public:
  static ZVFontAssistant& sharedFontAssistant();
  // An assistant with the list read from a property-list array (for tests and the shared one).
  static Ref<ZVFontAssistant> withFontListData(const QByteArray& plist);

  const QStringList& availableFontFamilies() const { return m_fontFamilies; }
  const QString& selectedFontFamily() const { return m_selectedFamily; }
  void setSelectedFontFamily(const QString& family);
  const QStringList& localizedStylesInSelectedFontFamily() const { return m_styles; }
  bool automaticallyAddsFamilies() const { return m_automaticallyAddsFamilies; }
  void setAutomaticallyAddsFamilies(bool adds) { m_automaticallyAddsFamilies = adds; }
  QStringList stylesInFontFamily(const QString& family);

  // PostScript names of the family member with that style name; empty when none.
  QString faceOfFontWithFamilyAndLocalizedStyle(const QString& family, const QString& localizedStyle);
  QString faceOfFontWithFamilyAndStyle(const QString& family, const QString& style);
  QString styleNameOfFont(const Font& font);
  QString localizedStyleNameOfFont(const Font& font);
  static QString localizedNameForFontStyle(const QString& style, const QString& family);

  // Traits: italic 1, bold 2.
  Ref<Font> convertFontToHaveTrait(const Ref<Font>& font, unsigned trait);
  Ref<Font> convertFontToNotHaveTrait(const Ref<Font>& font, unsigned trait);
  bool isItalic(const Font& font) const;
  bool isBold(const Font& font) const;
  Ref<Font> fontWithBoldToggled(const Ref<Font>& font);
  Ref<Font> fontWithItalicToggled(const Ref<Font>& font);

  ZVFontAssistant() = default;

 private:
  void loadFontList(const QByteArray& plist);
  struct Member {
    QString postScriptName, styleName;
  };
  std::vector<Member> membersOfFamily(const QString& family);

  QStringList m_fontFamilies;
  QStringList m_styles;
  QString m_selectedFamily;
  bool m_automaticallyAddsFamilies = false;
};

}  // namespace vg
