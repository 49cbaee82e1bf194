// A font: one face of a font file at a point size, found by PostScript name or by
// family and face through fontconfig, or opened from a file. It answers its names,
// traits, weight, metrics, glyphs for characters, advances and glyph outlines
// (FreeType). Fonts are immutable values: equal when they name the same face at
// exactly the same size.
#pragma once
#include <utility>
#include <vector>
#include <QString>
#include <memory>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/GraphicsPath.h"
#include "Platform/Graphics/GraphicsTypes.h"

namespace vg {

// Symbolic traits, as the font manager's trait masks number them.
enum FontTraitMask : unsigned {
  ItalicFontMask = 1,
  BoldFontMask = 2,
  UnboldFontMask = 4,
  NonStandardCharacterSetFontMask = 8,
  NarrowFontMask = 16,
  ExpandedFontMask = 32,
  CondensedFontMask = 64,
  SmallCapsFontMask = 128,
  PosterFontMask = 256,
  CompressedFontMask = 512,
  FixedPitchFontMask = 1024,
  UnitalicFontMask = 1 << 24,
};

// Weights on the font manager's 0-15 scale: 5 regular, 9 bold.
constexpr int RegularFontWeight = 5;
constexpr int BoldFontWeight = 9;

class Font : public Object {
  VG_OBJECT(Font, Object)

 public:
  // The face whose PostScript name is `name` ("ComicNeue-Bold"); none when no
  // installed face has that name or the size is not positive.
  static Ref<Font> fontWithNameSize(const QString& name, double size);
  // The installed face of the family ("DejaVu Sans") and face name ("Bold"; empty
  // for the regular face), or of the family the program's font configuration puts in
  // its place; none when neither is installed.
  static Ref<Font> fontWithFamilyFaceSize(const QString& family, const QString& face, double size);
  // The face at `faceIndex` of a font file; none when the file holds no scalable face.
  static Ref<Font> fontWithFileSize(const QString& path, double size, int faceIndex = 0);
  // The user's default font (the fallback when a named font is missing); never none:
  // when no face at all can be opened, a font without one that measures nothing.
  static Ref<Font> userFontOfSize(double size);
  // The interface font; never none.
  static Ref<Font> systemFontOfSize(double size);
  // This face at another size (sizes not above 0 become 12).
  Ref<Font> fontWithSize(double size) const;

  // The PostScript name ("ComicNeue-Bold"); for a face without one, family and face joined by "-".
  QString fontName() const;
  QString familyName() const;
  // The face (style) name as the font file gives it ("Bold Italic").
  QString faceName() const;
  // Family and face joined by a space, the face left out when it is "Regular".
  QString displayName() const;
  double pointSize() const { return m_size; }
  QString filePath() const;
  int faceIndex() const;

  // ItalicFontMask, BoldFontMask, FixedPitchFontMask, ... read from the face.
  unsigned traits() const;
  bool isItalic() const { return traits() & ItalicFontMask; }
  bool isBold() const { return traits() & BoldFontMask; }
  // The weight on the 0-15 scale (5 regular, 9 bold).
  int weight() const;
  // The italic angle in degrees (negative leans right); 0 for upright faces.
  double italicAngle() const;

  // Metrics at the point size, y upwards from the baseline.
  double ascender() const;
  double descender() const;  // negative below the baseline
  double leading() const;    // the face's line gap, never negative
  double capHeight() const;
  double xHeight() const;
  double underlinePosition() const;   // negative below the baseline
  double underlineThickness() const;
  // Ascender - descender + leading: the natural line height of this font.
  double defaultLineHeight() const { return ascender() - descender() + leading(); }
  Rect boundingRectForFont() const;

  // The glyph for a character; 0 (the missing glyph) when the font has none.
  Glyph glyphForCharacter(char32_t character) const;
  size_t numberOfGlyphs() const;
  // The glyph's advance at the point size; zero for a glyph the font lacks.
  Size advanceForGlyph(Glyph glyph) const;
  // Appends the glyph's outline with its origin at `origin`, y upwards, each
  // contour closed. Answers whether the font has the glyph.
  bool appendGlyphOutline(GraphicsPath& path, Glyph glyph, Point origin) const;

  // Same face and exactly the same point size.
  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  QString description() const override;
  Ref<Object> copy() const override;

  struct Face;
  Font() = default;
  // The shared FreeType face, for the text layer's shaping and drawing.
  const std::shared_ptr<Face>& face() const { return m_face; }

 private:
  std::shared_ptr<Face> m_face;
  double m_size = 0;
};

// How an application font file names its face, for files whose own names are wrong
// (every face of a family calling itself the regular one).
struct FontFaceDescription {
  QString family;
  QString style;           // "Regular", "Bold Italic", ...
  QString postScriptName;  // "CourierPrime-Bold"
  int weight = RegularFontWeight;  // 0-15
  bool italic = false;
};

// Registers the description of face 0 of a font file: fonts opened from that file
// answer its names, weight and traits, and lookups by family, face and PostScript
// name find it before any installed face of that family.
void registerFontFaceDescription(const QString& path, const FontFaceDescription& description);
// The registered faces of a family (case ignored), with their files.
std::vector<std::pair<QString, FontFaceDescription>> registeredFontFaces(const QString& family);

// Forgets which files earlier lookups by name and family found, after fonts were added.
void forgetFontLookups();

// Every scalable face (file and face index) that fontconfig lists for one exact
// property value (a fontconfig object name such as "family" or "postscriptname"), no
// substitution, in listing order.
std::vector<std::pair<QString, int>> scalableFaceFiles(const char* property, const QString& value);

}  // namespace vg
