// The lettering's string turned into one outline per glyph, the per-glyph effect
// offsets, the glyph bounds and the cache of transformed glyphs.
#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Lettering/GlyphOutlineCache.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/LetteringMergedOutline.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/LetteringPathOps.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontSubstitution.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/Text/TextStorage.h"

namespace vg {

using namespace lettering;

namespace {
// Turns the string into one upright outline per glyph and keeps the results in stages: the glyph
// infos, their common bounds, and the transformed outlines. transformedGlyphs() runs the stale
// stages in that order, and each finished stage marks the next one stale, so raising the first
// flag renews them all. The layout manager supplies lines and positions, which are turned over
// into page orientation here. Shape and line mode part ways only in the last stage, and the merged
// outline is made from its result on demand.
constexpr Size ContainerSize{100000, 10000};

bool isNullGlyph(Glyph g) { return g == 0 || g == NullGlyph; }

// The small position term and stagger of the glyph at position j of its line.
float staggerTerm(int64_t j, float stagger) {
  // Even positions go one way and odd ones the other. With a stagger of 2, position 3 gives 0.0003
  // + 2, negated to -2.0003. The small term starts again after 100 glyphs.
  float z = float(double(j % 100) * 0.0001 + double(stagger));
  return (j % 2) != 0 ? -z : z;
}
}  // namespace

void Lettering::regenerateGlyphsFromText() {
  ZVLogDebug("regenerateGlyphsFromText");
  // A null string keeps the present glyphs and leaves the rebuild flag set.
  if (m_string.isNull()) return;
  m_glyphsInfo.clear();

  Ref<Font> f = font();
  if (!f) f = ZVUserFontOfSize(48);
  Ref<Object> centred = ParagraphStyle::defaultParagraphStyle()->mutableCopy();
  auto* paragraph = dynamic_cast<MutableParagraphStyle*>(centred.get());
  if (paragraph) paragraph->setAlignment(TextAlignment::Center);
  Attributes attributes;
  attributes.set(FontAttributeName, Value(f));
  // Ligatures are allowed only for joined lettering.
  attributes.set(LigatureAttributeName, Value(effectiveStyleValue(StyleLetteringJoined).toBool() ? 1 : 0));
  if (paragraph) attributes.set(ParagraphStyleAttributeName, Value(centred));
  Ref<TextStorage> storage = TextStorage::withString(m_string, attributes);
  auto manager = make<LayoutManager>();
  storage->addLayoutManager(manager);
  // The container is so wide that lines in practice break just where the text does. Centring then
  // puts the glyphs far from x = 0, which is why x0 is subtracted from each position below.
  Ref<TextContainer> container = TextContainer::withSize(ContainerSize);
  manager->addTextContainer(container);

  const double b = f->ascender();
  const double h = f->defaultLineHeight();
  Range glyphs = manager->glyphRangeForTextContainer(container.get());
  const double x0 = manager->usedRectForTextContainer(container.get()).origin.x;

  Range currentLine;
  // The first line's range is read beforehand, so that the first glyph does not count as a line
  // change and numbering starts at 0.
  if (glyphs.length > 0) manager->lineFragmentRectForGlyphAtIndex(glyphs.location, &currentLine);
  int64_t line = 0;
  uint64_t k = 0;
  m_maxLineLength = 0;
  m_maxUsedRect = Rect{};
  Rect unionOfOutlines = RectNull;
  float referenceArea = 0;
  double rightEdge = -INFINITY;

  for (uint64_t i = glyphs.location; i < glyphs.end(); ++i) {
    Glyph g = manager->glyphAtIndex(i);
    // Skipped glyphs get no info and no place in k, but glyphIndex still counts them. The index
    // within the line used for the offsets can therefore run ahead of glyphLineIndex.
    if (isNullGlyph(g)) continue;
    Range r;
    Rect used = manager->lineFragmentUsedRectForGlyphAtIndex(i, &r);
    Rect lineRect = manager->lineFragmentRectForGlyphAtIndex(i);
    if (r != currentLine) {
      ++line;
      currentLine = r;
      k = 0;
    }
    GlyphInfo info;
    info.glyph = g;
    info.glyphIndex = int64_t(i);
    info.charIndex = int64_t(manager->characterIndexForGlyphAtIndex(i));
    info.lineIndex = line;
    info.lineGlyphRange = r;
    info.glyphLineIndex = k;
    m_maxLineLength = std::max<uint64_t>(m_maxLineLength, r.length);
    Ref<Font> glyphFont = manager->fontForGlyphAtIndex(i);
    if (!glyphFont) glyphFont = f;
    Point p = manager->locationForGlyphAtIndex(i);
    double x = p.x + lineRect.origin.x - x0, y = p.y + lineRect.origin.y;
    info.actualXOffset = x;
    info.actualYOffset = y;
    Ref<ZVBezierPath> outline = glyphOutlineAtPoint(g, *glyphFont, {x, y});
    // Upright in page space: mirrored within the band below line L.
    outline->transformUsingAffineTransform(AffineTransformMake(1, 0, 0, -1, 0, 2 * (line + 1) * h + b));
    Rect bounds = outline->bounds();
    if (!RectIsNull(bounds)) {
      unionOfOutlines = RectUnion(unionOfOutlines, bounds);
      rightEdge = std::max(rightEdge, bounds.maxX());
    }
    outline = windLike(outline, referenceArea);
    info.glyphPath = outline;
    info.usedRect = used;
    if (used.size.width > m_maxUsedRect.size.width) m_maxUsedRect = used;
    m_glyphsInfo.push_back(std::move(info));
    ++k;
  }

  // The share of the rightmost outline edge: a glyph at 50 with the edge at 200 gets 0.25, which
  // line mode multiplies by the path's length. If no outline had bounds the edge is still minus
  // infinity and the share is 0.
  for (GlyphInfo& info : m_glyphsInfo)
    info.relativeXOffset = (rightEdge > 0 && std::isfinite(rightEdge)) ? info.actualXOffset / rightEdge : 0;
  // Moves all outlines so that their union starts at the origin, unless it starts no further than
  // 1 on both axes. The stored offsets in the infos are not shifted.
  if (!RectIsNull(unionOfOutlines) && (unionOfOutlines.origin.x > 1 || unionOfOutlines.origin.y > 1))
    for (GlyphInfo& info : m_glyphsInfo)
      translatePath(*info.glyphPath, -unionOfOutlines.origin.x, -unionOfOutlines.origin.y);

  m_numberOfLines = uint64_t(line + 1);
  m_needsGlyphRebuild = false;
  m_needsGlyphsBoundsRebuild = true;
}

// Offsets grow with the distance from the middle of the line. In a line of 10 glyphs that is also
// the longest and widest, glyph 0 has s = -5 and share = -5: a spread of 3 moves it by -15 in x,
// and a skew of 2 adds 10 to y. Shorter lines get proportionally less. In line mode s stays 0.
Point Lettering::_deviationForGlyphInShape(const GlyphInfo& info) const {
  int64_t j = info.glyphIndex - int64_t(info.lineGlyphRange.location);
  float n = float(info.lineGlyphRange.length);
  float c = n / 2;
  float s = 0;
  if (!isLineMode() && m_maxLineLength > 0) s = (float(j) - c) * n / float(m_maxLineLength);
  double widest = m_maxUsedRect.size.width;
  float share = widest > 0 ? float((double(j) - c) * info.usedRect.size.width / widest) : 0.0f;
  float dx = m_spread * share;
  float dy = staggerTerm(j, m_stagger) - m_verticalSpread * float(info.lineIndex) - s * m_skew;
  return {dx, dy};
}

// Vertical terms alone: along a path the spread goes into the stretch of the glyphs and the skew
// into a shear.
Point Lettering::_deviationForGlyphOnLine(const GlyphInfo& info) const {
  int64_t j = info.glyphIndex - int64_t(info.lineGlyphRange.location);
  return {0, double(staggerTerm(j, m_stagger) - m_verticalSpread * float(info.lineIndex))};
}

void Lettering::_rebuildGlyphsBounds() {
  ZVLogDebug("_rebuildGlyphsBounds");
  m_glyphsBounds = RectNull;
  for (const GlyphInfo& info : m_glyphsInfo) {
    if (!info.glyphPath || info.glyphPath->isEmpty()) continue;
    Rect r = info.glyphPath->bounds();
    if (RectIsEmpty(r)) continue;
    // The offsets count towards the bounds, the tilt does not. The shape-mode offsets are used in
    // both modes.
    Point d = _deviationForGlyphInShape(info);
    r.origin.x += d.x;
    r.origin.y += d.y;
    m_glyphsBounds = RectUnion(m_glyphsBounds, r);
  }
  m_needsGlyphsBoundsRebuild = false;
  m_needsCachedPathRebuild = true;
}

const std::vector<Ref<ZVBezierPath>>& Lettering::transformedGlyphs() {
  if (m_needsGlyphRebuild) regenerateGlyphsFromText();
  if (m_needsGlyphsBoundsRebuild) _rebuildGlyphsBounds();
  if (!m_needsCachedPathRebuild && m_hasCachedPath) return m_cachedPath;
  ZVLogDebug("rebuilding cached path");
  m_cachedPath = effectiveStyleValue(StyleLetteringLayoutMode).toInt() == 0 ? _transformedGlyphsWithinShape()
                                                                             : _transformedGlyphsAlongPath();
  m_hasCachedPath = true;
  // The merged outline was made from the old glyphs, so it is dropped with them.
  m_mergedPath = nullptr;
  m_needsCachedPathRebuild = false;
  return m_cachedPath;
}

Ref<ZVBezierPath> Lettering::mergedPath() {
  // This has to come before the test of m_mergedPath, because a rebuild in here resets it.
  const std::vector<Ref<ZVBezierPath>>& glyphs = transformedGlyphs();
  if (!m_mergedPath) m_mergedPath = letteringMergedOutline(glyphs);
  return m_mergedPath;
}

}  // namespace vg
