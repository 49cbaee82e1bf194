// A minimal font handle: one face of a font file at a point size, found by
// family and face name through fontconfig or opened from a file, answering
// glyphs for characters, advances and glyph outlines (FreeType).
#pragma once
#include <QString>
#include <memory>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/GraphicsPath.h"
#include "Platform/Graphics/GraphicsTypes.h"

namespace vg {

class Font : public Object {
  VG_OBJECT(Font, Object)

 public:
  // The installed face of the family ("DejaVu Sans") and face name ("Bold"; empty
  // for the regular face); none when no installed family has that name.
  static Ref<Font> fontWithFamilyFaceSize(const QString& family, const QString& face, double size);
  // The face at `faceIndex` of a font file; none when the file holds no scalable face.
  static Ref<Font> fontWithFileSize(const QString& path, double size, int faceIndex = 0);

  QString familyName() const;
  QString faceName() const;
  double pointSize() const { return m_size; }
  QString filePath() const;
  // The glyph for a character; 0 (the missing glyph) when the font has none.
  Glyph glyphForCharacter(char32_t character) const;
  // The glyph's advance at the point size; zero for a glyph the font lacks.
  Size advanceForGlyph(Glyph glyph) const;
  // Appends the glyph's outline with its origin at `origin`, y upwards, each
  // contour closed. Answers whether the font has the glyph.
  bool appendGlyphOutline(GraphicsPath& path, Glyph glyph, Point origin) const;

  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  QString description() const override;
  Ref<Object> copy() const override;

  struct Face;
  Font() = default;

 private:
  std::shared_ptr<Face> m_face;
  double m_size = 0;
};

}  // namespace vg
