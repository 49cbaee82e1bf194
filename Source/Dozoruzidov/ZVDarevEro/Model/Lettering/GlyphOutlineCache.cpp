/*
 * Builds each glyph's outline once at the origin, keeps it in one bounded table for the process,
 * and hands out copies moved to the wanted point.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/GlyphOutlineCache.h"

#include <atomic>

#include "Dozoruzidov/ZVFoundation/ZVLRUTable.h"
#include "Platform/Graphics/Font.h"

namespace vg {

namespace {
constexpr uint64_t Capacity = 4096;
std::atomic<uint64_t> s_made{0};

ZVLRUTable& table() {
  static Ref<ZVLRUTable> shared = ZVLRUTable::LRUTableWithCapacity(Capacity);
  return *shared;
}
}  // namespace

Ref<ZVBezierPath> glyphOutlineAtPoint(uint16_t glyph, const Font& font, Point origin) {
  // Seventeen significant digits tell any two point sizes apart, so close sizes do not share an
  // outline.
  Value key(QStringLiteral("%1|%2|%3|%4").arg(font.filePath()).arg(font.faceIndex()).arg(font.pointSize(), 0, 'g', 17).arg(glyph));
  Ref<ZVBezierPath> outline = table().objectForKey(key).asRef<ZVBezierPath>();
  if (!outline) {
    outline = ZVBezierPath::bezierPath();
    outline->appendBezierPathWithGlyphInFont(glyph, &font);
    // A glyph that draws nothing, such as a space, still gets one path element.
    if (outline->isEmpty()) outline->moveToPoint({0, 0});
    table().setObjectForKey(Value(outline), key);
    ++s_made;
  }
  // The transform changes the path in place, so moving the stored outline would shift later
  // results.
  Ref<ZVBezierPath> placed = outline->copyPath();
  placed->transformUsingAffineTransform(AffineTransformMakeTranslation(origin.x, origin.y));
  return placed;
}

uint64_t glyphOutlineCacheCount() { return table().count(); }
uint64_t glyphOutlinesMade() { return s_made; }
// The count of outlines made is kept, and rebuilding adds to it.
void clearGlyphOutlineCache() { table().clear(); }

}  // namespace vg
