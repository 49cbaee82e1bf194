/*
 * Decides whether a character needs a substitute face and, if so, looks for one among the faces
 * fontconfig sorts for the font's family. The two functions work separately: the first asks only
 * the font itself, the second does not check whether a substitute is needed. Search results are
 * kept in a process-wide cache under a mutex, so fontconfig sorts once per family and character.
 */
#include "Platform/Text/FontFallback.h"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QHash>
#include <mutex>

namespace vg {

// Glyph 0 is the font's missing-glyph slot, so it means the font cannot show the character.
bool needsFallback(const Font& font, char32_t character) {
  if (character < 0x20 || character == 0x7F || QChar::isSpace(character)) return false;
  // Zero-width characters and marks (U+200B to U+200F) and the object replacement character draw
  // no glyph of their own, so a missing glyph there is no reason to change font.
  if (character == 0x2028 || character == 0x2029 || character == 0xFFFC || (character >= 0x200B && character <= 0x200F))
    return false;
  return font.glyphForCharacter(character) == 0;
}

// The cache stores a file path and face index rather than a font, so one entry serves all point
// sizes. An empty path is stored too: it records that no face was found and spares a second
// search.
Ref<Font> fallbackFontForCharacter(const Font& font, char32_t character) {
  static std::mutex* mutex = new std::mutex;
  static auto* cache = new QHash<QPair<QString, uint>, QPair<QString, int>>;
  QPair<QString, uint> key{font.familyName(), uint(character)};
  QPair<QString, int> file;
  {
    std::lock_guard lock(*mutex);
    auto found = cache->find(key);
    if (found != cache->end()) {
      file = *found;
    } else {
      FcPattern* pattern = FcPatternCreate();
      QByteArray family = key.first.toUtf8();
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
      FcCharSet* charset = FcCharSetCreate();
      FcCharSetAddChar(charset, FcChar32(character));
      FcPatternAddCharSet(pattern, FC_CHARSET, charset);
      FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
      FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result = FcResultNoMatch;
      // The charset in the pattern only influences the ranking, and the untrimmed sort also
      // returns faces without the character. That is why the loop below checks each face's own
      // charset and takes the first that has it.
      FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
      if (set) {
        for (int i = 0; i < set->nfont && file.first.isEmpty(); ++i) {
          FcCharSet* fontChars = nullptr;
          if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &fontChars) != FcResultMatch ||
              !FcCharSetHasChar(fontChars, FcChar32(character)))
            continue;
          FcChar8* path = nullptr;
          int index = 0;
          if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &path) != FcResultMatch) continue;
          FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
          file = {QFile::decodeName(reinterpret_cast<const char*>(path)), index};
        }
        FcFontSetDestroy(set);
      }
      FcCharSetDestroy(charset);
      FcPatternDestroy(pattern);
      cache->insert(key, file);
    }
  }
  if (file.first.isEmpty()) return nullptr;
  return Font::fontWithFileSize(file.first, font.pointSize(), file.second);
}

}  // namespace vg
