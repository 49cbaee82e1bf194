#include "Platform/Graphics/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QFile>
#include <cmath>
#include <mutex>

#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(Font)

namespace {

// FreeType objects are not thread-safe; every use goes through this lock.
std::mutex& freeTypeMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

FT_Library freeTypeLibrary() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

}  // namespace

struct Font::Face {
  FT_Face face = nullptr;
  QString path;
  int index = 0;
  ~Face() {
    std::lock_guard lock(freeTypeMutex());
    if (face) FT_Done_Face(face);
  }
};

Ref<Font> Font::fontWithFileSize(const QString& path, double size, int faceIndex) {
  if (!(size > 0) || !std::isfinite(size) || faceIndex < 0) return nullptr;
  auto face = std::make_shared<Face>();
  {
    std::lock_guard lock(freeTypeMutex());
    FT_Library library = freeTypeLibrary();
    if (!library) return nullptr;
    if (FT_New_Face(library, QFile::encodeName(path).constData(), faceIndex, &face->face) != 0) {
      face->face = nullptr;
      return nullptr;
    }
    if (!FT_IS_SCALABLE(face->face) || face->face->units_per_EM == 0) return nullptr;
  }
  face->path = path;
  face->index = faceIndex;
  Ref<Font> font = make<Font>();
  font->m_face = std::move(face);
  font->m_size = size;
  return font;
}

Ref<Font> Font::fontWithFamilyFaceSize(const QString& family, const QString& face, double size) {
  if (family.isEmpty()) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  QByteArray familyUtf8 = family.toUtf8(), faceUtf8 = face.toUtf8();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.constData()));
  if (!face.isEmpty()) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(faceUtf8.constData()));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;
  // fontconfig always proposes some font; take it only when the family is the one asked for.
  bool familyMatches = false;
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    if (QString::fromUtf8(reinterpret_cast<const char*>(value)).compare(family, Qt::CaseInsensitive) == 0)
      familyMatches = true;
  bool faceMatches = face.isEmpty();
  for (int i = 0; !faceMatches && FcPatternGetString(match, FC_STYLE, i, &value) == FcResultMatch; ++i)
    if (QString::fromUtf8(reinterpret_cast<const char*>(value)).compare(face, Qt::CaseInsensitive) == 0)
      faceMatches = true;
  FcChar8* file = nullptr;
  int index = 0;
  Ref<Font> font;
  if (familyMatches && faceMatches && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    font = fontWithFileSize(QFile::decodeName(reinterpret_cast<const char*>(file)), size, index);
  }
  FcPatternDestroy(match);
  return font;
}

QString Font::familyName() const {
  if (!m_face) return {};
  std::lock_guard lock(freeTypeMutex());
  return QString::fromUtf8(m_face->face->family_name ? m_face->face->family_name : "");
}

QString Font::faceName() const {
  if (!m_face) return {};
  std::lock_guard lock(freeTypeMutex());
  return QString::fromUtf8(m_face->face->style_name ? m_face->face->style_name : "");
}

QString Font::filePath() const { return m_face ? m_face->path : QString(); }

Glyph Font::glyphForCharacter(char32_t character) const {
  if (!m_face) return 0;
  std::lock_guard lock(freeTypeMutex());
  FT_UInt index = FT_Get_Char_Index(m_face->face, FT_ULong(character));
  return index <= 0xFFFF ? Glyph(index) : 0;
}

Size Font::advanceForGlyph(Glyph glyph) const {
  if (!m_face) return {};
  std::lock_guard lock(freeTypeMutex());
  FT_Face face = m_face->face;
  if (glyph >= face->num_glyphs) return {};
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return {};
  double scale = m_size / face->units_per_EM;
  return {face->glyph->advance.x * scale, face->glyph->advance.y * scale};
}

namespace {

struct OutlineSink {
  GraphicsPath* path;
  Point origin;
  double scale;
  bool open = false;
  Point map(const FT_Vector* v) const { return {origin.x + v->x * scale, origin.y + v->y * scale}; }
};

int outlineMoveTo(const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  if (sink->open) sink->path->closeSubpath();
  sink->path->moveToPoint(sink->map(to));
  sink->open = true;
  return 0;
}

int outlineLineTo(const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  sink->path->addLineToPoint(sink->map(to));
  return 0;
}

int outlineConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  sink->path->addQuadCurveToPoint(sink->map(control), sink->map(to));
  return 0;
}

int outlineCubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  sink->path->addCurveToPoint(sink->map(control1), sink->map(control2), sink->map(to));
  return 0;
}

}  // namespace

bool Font::appendGlyphOutline(GraphicsPath& path, Glyph glyph, Point origin) const {
  if (!m_face) return false;
  std::lock_guard lock(freeTypeMutex());
  FT_Face face = m_face->face;
  if (glyph >= face->num_glyphs) return false;
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  FT_Outline_Funcs funcs{};
  funcs.move_to = outlineMoveTo;
  funcs.line_to = outlineLineTo;
  funcs.conic_to = outlineConicTo;
  funcs.cubic_to = outlineCubicTo;
  OutlineSink sink{&path, origin, m_size / face->units_per_EM};
  if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0) return false;
  if (sink.open) path.closeSubpath();
  return true;
}

bool Font::isEqual(const Object* other) const {
  auto* font = dynamic_cast<const Font*>(other);
  if (!font) return false;
  if (font == this) return true;
  if (!font->m_face || !m_face) return false;
  return (font->m_face->path == m_face->path && font->m_face->index == m_face->index &&
                          font->m_size == m_size);
}

size_t Font::hash() const {
  if (!m_face) return 0;
  return qHash(m_face->path) ^ std::hash<double>()(m_size) ^ size_t(m_face->index);
}

QString Font::description() const {
  return stringWithFormat("%@ %@ %g pt", familyName(), faceName(), m_size);
}

Ref<Object> Font::copy() const {
  Ref<Font> font = make<Font>();
  font->m_face = m_face;
  font->m_size = m_size;
  return font;
}

}  // namespace vg
