// Drawing of laid-out glyphs through pangocairo (PDF output keeps real text), with
// what Pango does not draw done here: backgrounds, temporary highlights, stroke and
// fill, thick underlines and strikethroughs, obliqueness, expansion, superscript
// and shadows.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Shadow.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutState.h"
#include "Platform/Text/ParagraphShaper.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/Text/Utf8Mapping.h"

namespace vg {

namespace {

bool colorOf(const Value& value, RGBAColor& rgba) {
  if (auto* color = value.as<Color>()) {
    rgba = color->rgba();
    return true;
  }
  return false;
}

void setSource(cairo_t* cr, const RGBAColor& c, double alpha) {
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

// Whether user space runs y up relative to the device (glyphs then need a local flip).
bool userSpaceIsYUp(cairo_t* cr) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  return m.xx * m.yy - m.xy * m.yx < 0;
}

// Gives the glyphs clusters that Cairo accepts for the text: in logical order the
// clusters start at byte 0 and grow strictly, so that each covers at least one byte
// and together they cover the text once; a glyph whose character lies before the
// previous one's (reordered or folded characters) or at the end joins the cluster
// before it.
void fixClusters(PangoGlyphString* glyphs, bool rtl, int textBytes) {
  const int count = glyphs->num_glyphs;
  int previous = 0;
  for (int n = 0; n < count; ++n) {
    const int k = rtl ? count - 1 - n : n;
    int byte = n == 0 ? 0 : std::max(glyphs->log_clusters[k], previous);
    if (byte >= textBytes) byte = previous;
    glyphs->log_clusters[k] = byte;
    glyphs->glyphs[k].attr.is_cluster_start = n == 0 || byte != previous;
    previous = byte;
  }
}

}  // namespace

void LayoutManager::drawBackgroundForGlyphRange(Range glyphRange, Point origin) {
  if (GraphicsContext* context = GraphicsContext::current()) drawBackgroundForGlyphRange(glyphRange, origin, *context);
}

void LayoutManager::drawGlyphsForGlyphRange(Range glyphRange, Point origin) {
  if (GraphicsContext* context = GraphicsContext::current()) drawGlyphsForGlyphRange(glyphRange, origin, *context);
}

namespace {

// The laid-out lines that hold glyphs of the range, in order: laid out first as far as
// needed (in relative layout only the paragraphs at the range's ends).
template <typename Body>
void forLinesOfGlyphRange(LayoutManager& m, Range glyphRange, Body body) {
  using Work = LayoutManager::Work;
  LayoutManager::State& s = m.state();
  const size_t count = Work::glyphCountSoFar(m);
  if (glyphRange.length == 0 || glyphRange.location >= count) return;
  const size_t lastGlyph = std::min(glyphRange.end(), count) - 1;
  Work::layOutThrough(m, Work::characterAt(m, Work::positionOfGlyph(m, lastGlyph, nullptr)));
  Work::layOutThrough(m, Work::characterAt(m, Work::positionOfGlyph(m, glyphRange.location, nullptr)));
  if (s.relative) Work::ensureTops(m, s.blocks.size() - 1);
  LineRef ref;
  const TextPosition from = Work::positionOfGlyph(m, glyphRange.location, nullptr);
  if (!Work::lineHolding(m, from, ref)) return;
  const TextPosition last = Work::positionOfGlyph(m, lastGlyph, nullptr);
  do {
    const Range glyphs = Work::glyphRangeOfLine(m, ref);
    if (glyphs.location >= glyphRange.end()) break;
    if (glyphs.end() > glyphRange.location) body(ref);
  } while (Work::nextLine(m, ref, last.block));
}

}  // namespace

void LayoutManager::drawBackgroundForGlyphRange(Range glyphRange, Point origin, GraphicsContext& context) {
  State& s = *m_state;
  cairo_t* cr = context.cairoContext();
  if (!cr || !m_textStorage) return;
  double alpha = context.alpha();
  // Temporary attributes (a find highlight) show on the screen only, never in print or export.
  const bool temporary = context.isDrawingToScreen() && !s.temporaryAttributes.empty();
  forLinesOfGlyphRange(*this, glyphRange, [&](LineRef ref) {
    const LaidLine& line = Work::line(*this, ref);
    const Rect rect = Work::rectOfLine(*this, ref);
    const double usedTop = rect.minY() + (line.usedRect.minY() - line.rect.minY());
    const size_t lastBlock = ref.block + line.endBlock;
    for (const LinePiece& piece : line.pieces) {
      const size_t b = ref.block + piece.block;
      const TextBlock& block = s.block(b);
      const ShapedParagraph& p = *block.shaped;
      const size_t base = Work::characterAt(*this, {b, 0});
      for (size_t c = piece.start; c < piece.end; ++c) {
        const double x0Raw = block.glyphX[p.firstGlyph[c]];
        // The pen at the next character, when it is on this line.
        const size_t next = p.firstGlyph[c + 1];
        double x1Raw = x0Raw + p.advance[c];
        if (next < block.glyphX.size() && (b < lastBlock || next < p.firstGlyph[line.end]))
          x1Raw = block.glyphX[next];
        else if (next >= block.glyphX.size() && b < lastBlock && !s.block(b + 1).glyphX.empty() &&
                 (b + 1 < lastBlock || line.end > 0))
          x1Raw = s.block(b + 1).glyphX[0];
        double x0 = x0Raw, x1 = x1Raw;
        if (x1 < x0) std::swap(x0, x1);
        RGBAColor color;
        Value highlight = temporary ? temporaryAttributeAtCharacterIndex(BackgroundColorAttributeName, base + c) : Value();
        if (!colorOf(highlight, color) &&
            !colorOf(m_textStorage->attributeAtIndex(BackgroundColorAttributeName, base + c), color))
          continue;
        setSource(cr, color, alpha);
        cairo_rectangle(cr, origin.x + rect.minX() + x0, origin.y + usedTop, x1 - x0, line.usedRect.size.height);
        cairo_fill(cr);
      }
    }
  });
}

void LayoutManager::drawGlyphsForGlyphRange(Range glyphRange, Point origin, GraphicsContext& context) {
  State& s = *m_state;
  cairo_t* cr = context.cairoContext();
  if (!cr || !m_textStorage) return;
  double alpha = context.alpha();
  bool flip = userSpaceIsYUp(cr);
  const QString& text = m_textStorage->string();
  forLinesOfGlyphRange(*this, glyphRange, [&](LineRef ref) {
    const LaidLine& line = Work::line(*this, ref);
    const Rect rect = Work::rectOfLine(*this, ref);
    double baselineY = origin.y + rect.minY() + line.baseline;
    double lineX = origin.x + rect.minX();
    for (const LinePiece& piece : line.pieces) {
      const size_t b = ref.block + piece.block;
      const TextBlock& block = s.block(b);
      const ShapedParagraph& p = *block.shaped;
      const size_t base = Work::characterAt(*this, {b, 0});
      const ShapedRun& run = p.runs[piece.run];
      const Attributes& attrs = m_textStorage->attributesAtIndex(base + piece.start);
      bool rtl = run.level % 2;
      size_t g0 = p.firstGlyph[piece.start], g1 = p.firstGlyph[piece.end];
      Utf8Mapping mapping = utf8Mapping(text, base + piece.start, base + piece.end);
      const QByteArray& utf8 = mapping.utf8;
      const std::vector<int>& byteOfUnit = mapping.byteOfUnit;
      // The glyph string in visual order, positioned from our layout.
      PangoGlyphString* glyphs = pango_glyph_string_new();
      std::vector<size_t> order;
      for (size_t k = 0; k < g1 - g0; ++k) order.push_back(rtl ? g1 - 1 - k : g0 + k);
      // Ligature tails and tabs (whose room the layout gives) draw nothing.
      std::erase_if(order, [&](size_t g) {
        const ShapedGlyph& glyph = p.glyphs[g];
        return glyph.glyph == NullGlyphValue || text[qsizetype(base + glyph.character)] == u'\t';
      });
      pango_glyph_string_set_size(glyphs, int(order.size()));
      double startX = order.empty() ? 0 : block.glyphX[order.front()];
      double expansion = std::exp(std::clamp(attrs.get(ExpansionAttributeName).toDouble(), -5.0, 5.0));
      for (size_t k = 0; k < order.size(); ++k) {
        const ShapedGlyph& glyph = p.glyphs[order[k]];
        double x = block.glyphX[order[k]];
        double nextX = k + 1 < order.size() ? block.glyphX[order[k + 1]] : x + advanceOf(run, glyph);
        PangoGlyphInfo& info = glyphs->glyphs[k];
        info.glyph = glyph.glyph;
        info.geometry.width = int(std::lround((nextX - x) / expansion * PANGO_SCALE));
        const GlyphOffset offset = p.offsetOfGlyph(order[k]);
        info.geometry.x_offset = int(std::lround(offset.dx / expansion * PANGO_SCALE));
        info.geometry.y_offset = int(std::lround(-offset.dy * PANGO_SCALE));
        size_t unit = std::clamp<size_t>(glyph.character, piece.start, piece.end) - piece.start;
        glyphs->log_clusters[k] = byteOfUnit[std::min(unit, byteOfUnit.size() - 1)];
      }
      fixClusters(glyphs, rtl, int(utf8.size()));
      PangoItem* item = pango_item_new();
      item->offset = 0;
      item->length = int(utf8.size());
      item->num_chars = int(g_utf8_strlen(utf8.constData(), utf8.size()));
      item->analysis.font = static_cast<PangoFont*>(g_object_ref(run.pangoFont.get()));
      item->analysis.level = guint8(run.level);
      PangoGlyphItem glyphItem{item, glyphs, 0, 0, 0};

      RGBAColor fill{0, 0, 0, 1}, stroke{0, 0, 0, 1};
      colorOf(attrs.get(ForegroundColorAttributeName), fill);
      bool hasStrokeColor = colorOf(attrs.get(StrokeColorAttributeName), stroke);
      if (!hasStrokeColor) stroke = fill;
      double strokePercent = attrs.get(StrokeWidthAttributeName).toDouble();
      double size = run.font->pointSize();
      double obliqueness = attrs.get(ObliquenessAttributeName).toDouble();
      double shift = run.baselineShift;
      // A shadowed piece is drawn as one layer, which casts the shadow of its glyphs and lines.
      const Shadow* shadow = attrs.get(ShadowAttributeName).as<Shadow>();
      if (shadow) {
        context.saveGState();
        shadow->set(context);
        context.beginTransparencyLayer();
      }

      cairo_save(cr);
      cairo_translate(cr, lineX + startX, baselineY - (flip ? -shift : shift));
      if (flip) cairo_scale(cr, 1, -1);
      if (obliqueness != 0) {
        cairo_matrix_t skew;
        cairo_matrix_init(&skew, 1, 0, -obliqueness, 1, 0, 0);
        cairo_transform(cr, &skew);
      }
      if (expansion != 1) cairo_scale(cr, expansion, 1);
      cairo_move_to(cr, 0, 0);
      if (order.empty()) {
        // Only tabs or ligature tails: nothing to draw.
      } else if (strokePercent == 0) {
        setSource(cr, fill, alpha);
        std::lock_guard lock(pangoMutex());
        pango_cairo_show_glyph_item(cr, utf8.constData(), &glyphItem);
      } else {
        // Stroke width is a percentage of the point size; negative fills as well.
        std::unique_lock lock(pangoMutex());
        pango_cairo_glyph_string_path(cr, run.pangoFont ? static_cast<PangoFont*>(run.pangoFont.get()) : nullptr, glyphs);
        lock.unlock();
        if (strokePercent < 0) {
          setSource(cr, fill, alpha);
          cairo_fill_preserve(cr);
        }
        setSource(cr, stroke, alpha);
        cairo_set_line_width(cr, std::abs(strokePercent) / 100.0 * size);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
      }
      cairo_restore(cr);

      // Underline and strikethrough, thick for style 2.
      double width = order.empty() ? 0 : block.glyphX[order.back()] + advanceOf(run, p.glyphs[order.back()]) - startX;
      auto drawLine = [&](int style, double offsetUp, const Value& colorValue) {
        if (style == 0 || width <= 0) return;
        RGBAColor color = fill;
        colorOf(colorValue, color);
        double thickness = run.font->underlineThickness() * ((style & 0xF) == UnderlineStyleThick ? 2 : 1);
        double y = baselineY - (offsetUp + shift) * (flip ? -1 : 1);
        setSource(cr, color, alpha);
        cairo_rectangle(cr, lineX + startX, y - thickness / 2, width, thickness);
        if ((style & 0xF) == UnderlineStyleDouble) cairo_rectangle(cr, lineX + startX, y + thickness * 1.5 * (flip ? -1 : 1) - thickness / 2, width, thickness);
        cairo_fill(cr);
      };
      drawLine(attrs.get(UnderlineStyleAttributeName).toInt(), run.font->underlinePosition(), attrs.get(UnderlineColorAttributeName));
      drawLine(attrs.get(StrikethroughStyleAttributeName).toInt(), run.font->xHeight() / 2, attrs.get(StrikethroughColorAttributeName));
      if (shadow) {
        context.endTransparencyLayer();
        context.restoreGState();
      }

      pango_item_free(item);
      pango_glyph_string_free(glyphs);
    }
  });
}

}  // namespace vg
