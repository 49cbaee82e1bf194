#include "Platform/Text/ParagraphShaper.h"
#include "Platform/Text/Utf8Mapping.h"

#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <QFile>
#include <cmath>
#include <mutex>

#include "Platform/Text/AttributeNames.h"

namespace vg {

std::mutex& pangoMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

namespace {

PangoContext* gSharedContext = nullptr;

// One Pango context at 72 dpi (a point is a unit), unhinted, positions unrounded.
PangoContext* sharedContext() {
  if (gSharedContext) return gSharedContext;
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* c = pango_font_map_create_context(map);
  g_object_unref(map);
  pango_cairo_context_set_resolution(c, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(c, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(c, FALSE);
  gSharedContext = c;
  return c;
}

PangoWeight pangoWeight(int weight) {
  static const int css[] = {100, 100, 100, 200, 300, 400, 500, 600, 600, 700, 800, 800, 900, 900, 900, 900};
  return PangoWeight(css[std::clamp(weight, 0, 15)]);
}

PangoFontDescription* describe(const Font& font) {
  PangoFontDescription* d = pango_font_description_new();
  QByteArray family = font.familyName().toUtf8();
  pango_font_description_set_family(d, family.constData());
  pango_font_description_set_weight(d, pangoWeight(font.weight()));
  pango_font_description_set_style(d, font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  unsigned traits = font.traits();
  pango_font_description_set_stretch(d, (traits & CondensedFontMask)  ? PANGO_STRETCH_CONDENSED
                                        : (traits & ExpandedFontMask) ? PANGO_STRETCH_EXPANDED
                                                                      : PANGO_STRETCH_NORMAL);
  pango_font_description_set_absolute_size(d, font.pointSize() * PANGO_SCALE);
  return d;
}

// Our font for the face Pango chose (its file and index), at the size asked for.
Ref<Font> lookUpFontOfPangoFont(PangoFont* pangoFont, double size, const Ref<Font>& asked) {
  if (!PANGO_IS_FC_FONT(pangoFont)) return asked;
  FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(pangoFont));
  FcChar8* file = nullptr;
  int index = 0;
  if (!pattern || FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) return asked;
  FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
  QString path = QFile::decodeName(reinterpret_cast<const char*>(file));
  if (asked && asked->filePath() == path && asked->faceIndex() == index) return asked;
  Ref<Font> font = Font::fontWithFileSize(path, size, index);
  return font ? font : asked;
}

// What the last run shaped resolved, used again while runs come in the same font (most
// paragraphs of a text): its PangoFont's reference, our font for it, the font's
// description. Used under the Pango lock.
struct LastFonts {
  PangoFont* pangoFont = nullptr;
  std::shared_ptr<void> pangoFontRef;
  double size = 0;
  Ref<Font> asked, font;
  Ref<Font> described;
  PangoFontDescription* description = nullptr;

  void clear() {
    pangoFont = nullptr;
    pangoFontRef.reset();
    asked = font = described = nullptr;
    if (description) pango_font_description_free(description);
    description = nullptr;
  }
};

LastFonts& lastFonts() {
  static LastFonts* last = new LastFonts;
  return *last;
}

std::shared_ptr<void> pangoFontReference(PangoFont* pangoFont) {
  LastFonts& last = lastFonts();
  if (last.pangoFont != pangoFont || !last.pangoFontRef) {
    g_object_ref(pangoFont);
    last.pangoFontRef = std::shared_ptr<void>(pangoFont, [](void* f) { g_object_unref(f); });
    last.pangoFont = pangoFont;
    last.font = nullptr;
  }
  return last.pangoFontRef;
}

// After pangoFontReference for the same PangoFont.
Ref<Font> fontOfPangoFont(PangoFont* pangoFont, double size, const Ref<Font>& asked) {
  LastFonts& last = lastFonts();
  if (last.pangoFont == pangoFont && last.font && last.size == size && last.asked.get() == asked.get()) return last.font;
  Ref<Font> font = lookUpFontOfPangoFont(pangoFont, size, asked);
  if (last.pangoFont == pangoFont) {
    last.size = size;
    last.asked = asked;
    last.font = font;
  }
  return font;
}

const PangoFontDescription* descriptionOf(const Ref<Font>& font) {
  LastFonts& last = lastFonts();
  if (last.described.get() != font.get() || !last.description) {
    if (last.description) pango_font_description_free(last.description);
    last.description = describe(*font);
    last.described = font;
  }
  return last.description;
}

}  // namespace


void releaseShapingCaches() {
  std::lock_guard lock(pangoMutex());
  lastFonts().clear();
  if (gSharedContext) g_object_unref(gSharedContext);
  gSharedContext = nullptr;
}

namespace {

bool isStrongLetter(QChar c, bool rightToLeft) {
  if (!c.isLetter()) return false;
  const QChar::Direction d = c.direction();
  return rightToLeft ? d == QChar::DirR || d == QChar::DirAL : d == QChar::DirL;
}

// A line may break before `i` (a letter after a space after a letter), and cutting the
// shaping there changes neither the bidi levels nor the break opportunities.
bool isSafeCut(QStringView content, size_t i, bool rightToLeft) {
  return i >= 2 && i < size_t(content.size()) && content[qsizetype(i - 1)] == u' ' &&
         isStrongLetter(content[qsizetype(i - 2)], rightToLeft) && isStrongLetter(content[qsizetype(i)], rightToLeft);
}

PangoDirection baseDirectionOf(const ParagraphStyle& style, QStringView content) {
  switch (style.baseWritingDirection()) {
    case WritingDirection::RightToLeft: return PANGO_DIRECTION_RTL;
    case WritingDirection::LeftToRight: return PANGO_DIRECTION_LTR;
    default:
      // The paragraph's first strong character decides (rule P2 of the bidi algorithm).
      for (QChar c : content) {
        if (isParagraphSeparator(c)) break;
        QChar::Direction d = c.direction();
        if (d == QChar::DirL) break;
        if (d == QChar::DirR || d == QChar::DirAL) return PANGO_DIRECTION_RTL;
      }
      return PANGO_DIRECTION_LTR;
  }
}

// One glyph string for every shaping (used under the Pango lock).
PangoGlyphString* sharedGlyphString() {
  static PangoGlyphString* glyphs = pango_glyph_string_new();
  return glyphs;
}

// Shapes the content characters [from, to) of the paragraph as one piece: fills the
// per-character arrays there and appends its runs to `runs`, numbered from `runBase`.
// Where shaping puts the runs' glyphs: `glyphs` (whose first is the paragraph's glyph
// `base`) and the offsets of those drawn off the pen.
struct GlyphSink {
  std::vector<ShapedGlyph>& glyphs;
  std::vector<GlyphOffset>& offsets;
  size_t base = 0;
  size_t next() const { return base + glyphs.size(); }
};

// `last` when the piece ends the paragraph's content. Called under the Pango lock.
void shapePiece(const AttributedString& text, ShapedParagraph& p, size_t from, size_t to, bool last,
                PangoDirection baseDirection, size_t runBase, std::vector<ShapedRun>& runs, GlyphSink& sink) {
  const QString& all = text.string();
  const size_t paragraphStart = p.start;
  const size_t n = to - from;
  if (n == 0) return;
  const size_t pieceStart = paragraphStart + from;
  // UTF-8 of the piece with the UTF-16 index (piece-relative) of every byte.
  Utf8Mapping mapping = utf8Mapping(all, pieceStart, pieceStart + n);
  const QByteArray& utf8 = mapping.utf8;
  const QStringView piece = QStringView(all).mid(qsizetype(pieceStart), qsizetype(n));
  thread_local std::vector<uint32_t> utf16OfByte, utf16OfCodePoint;
  thread_local std::vector<PangoLogAttr> logAttrs;
  utf16OfByte.assign(size_t(utf8.size()) + 1, uint32_t(n));
  utf16OfCodePoint.clear();
  for (size_t i = 0; i < n;) {
    const size_t units =
        i + 1 < n && piece[qsizetype(i)].isHighSurrogate() && piece[qsizetype(i + 1)].isLowSurrogate() ? 2 : 1;
    for (int b = mapping.byteOfUnit[i]; b < mapping.byteOfUnit[i + units]; ++b) utf16OfByte[size_t(b)] = uint32_t(i);
    utf16OfCodePoint.push_back(uint32_t(i));
    i += units;
  }
  utf16OfCodePoint.push_back(uint32_t(n));
  auto byteOfUtf16 = [&](size_t index) {
    // The first byte whose UTF-16 index is `index` (n for the end).
    auto it = std::lower_bound(utf16OfByte.begin(), utf16OfByte.end() - 1, uint32_t(index));
    return int(it - utf16OfByte.begin());
  };

  PangoAttrList* attributes = pango_attr_list_new();
  text.enumerateAttributes({pieceStart, n}, [&](const Attributes& attrs, Range range, bool&) {
    guint startByte = guint(byteOfUtf16(range.location - pieceStart));
    guint endByte = guint(byteOfUtf16(range.end() - pieceStart));
    Ref<Font> font = attrs.get(FontAttributeName).asRef<Font>();
    if (!font) font = Font::userFontOfSize(12);
    PangoAttribute* a = pango_attr_font_desc_new(descriptionOf(font));
    a->start_index = startByte;
    a->end_index = endByte;
    pango_attr_list_insert(attributes, a);
    Value ligature = attrs.get(LigatureAttributeName);
    if (!ligature.isNil() && ligature.toInt() == 0) {
      a = pango_attr_font_features_new("liga 0, clig 0, dlig 0");
      a->start_index = startByte;
      a->end_index = endByte;
      pango_attr_list_insert(attributes, a);
    } else if (!ligature.isNil() && ligature.toInt() >= 2) {
      a = pango_attr_font_features_new("dlig 1");
      a->start_index = startByte;
      a->end_index = endByte;
      pango_attr_list_insert(attributes, a);
    }
  });

  // Break opportunities, per code point. The piece's own start and end are the
  // paragraph's, or cuts where a line may break.
  const int codePoints = int(utf16OfCodePoint.size()) - 1;
  logAttrs.resize(size_t(codePoints) + 1);
  pango_get_log_attrs(utf8.constData(), int(utf8.size()), -1, pango_language_get_default(), logAttrs.data(),
                      codePoints + 1);
  for (int cp = 0; cp <= codePoints; ++cp) {
    if (cp == codePoints && !last) break;
    const size_t u = from + utf16OfCodePoint[size_t(cp)];
    if (logAttrs[size_t(cp)].is_mandatory_break && cp > 0) p.breakBefore[u] = MandatoryBreak;
    else if (logAttrs[size_t(cp)].is_line_break && cp > 0) p.breakBefore[u] = AllowedBreak;
    if (logAttrs[size_t(cp)].is_cursor_position) p.charBreakBefore[u] = 1;
    if (cp < codePoints && logAttrs[size_t(cp)].is_white) {
      p.whitespace[u] = 1;
      if (utf16OfCodePoint[size_t(cp) + 1] > utf16OfCodePoint[size_t(cp)] + 1 && u + 1 < to) p.whitespace[u + 1] = 1;
    }
  }
  if (from > 0) {
    p.breakBefore[from] = AllowedBreak;
    p.charBreakBefore[from] = 1;
  }

  PangoContext* context = sharedContext();
  PangoGlyphString* glyphs = sharedGlyphString();
  GList* items = pango_itemize_with_base_dir(context, baseDirection, utf8.constData(), 0, int(utf8.size()), attributes,
                                             nullptr);
  for (GList* l = items; l; l = l->next) {
    auto* item = static_cast<PangoItem*>(l->data);
    ShapedRun run;
    run.start = from + utf16OfByte[size_t(item->offset)];
    run.end = from + utf16OfByte[size_t(item->offset + item->length)];
    if (size_t(item->offset + item->length) >= size_t(utf8.size())) run.end = to;
    run.level = item->analysis.level;
    const size_t storageIndex = paragraphStart + run.start;
    const Attributes& attrs = text.attributesAtIndex(storageIndex);
    Ref<Font> asked = attrs.get(FontAttributeName).asRef<Font>();
    double size = asked ? asked->pointSize() : 12;
    run.pangoFont = pangoFontReference(item->analysis.font);
    run.font = fontOfPangoFont(item->analysis.font, size, asked ? asked : Font::userFontOfSize(12));
    run.ascent = run.font->ascender();
    run.descent = -run.font->descender();
    run.leading = run.font->leading();
    const double kern = attrs.get(KernAttributeName).toDouble();
    const double expansion = std::exp(std::clamp(attrs.get(ExpansionAttributeName).toDouble(), -5.0, 5.0));
    run.kern = kern;
    run.expansion = expansion;
    run.baselineShift = attrs.get(BaselineOffsetAttributeName).toDouble() +
                        attrs.get(SuperscriptAttributeName).toInt() * size * 0.33;

    pango_shape_with_flags(utf8.constData() + item->offset, item->length, utf8.constData(), int(utf8.size()),
                           &item->analysis, glyphs, PANGO_SHAPE_NONE);
    // Clusters in character order: the glyph string walked in character order (from
    // its end for right-to-left), a cluster being the glyphs of one start character.
    // Nothing is copied on the way: a long paragraph costs no memory beyond its glyphs.
    const bool rtl = item->analysis.level % 2 == 1;
    const int count = glyphs->num_glyphs;
    auto glyphAt = [&](int k) -> const PangoGlyphInfo& { return glyphs->glyphs[rtl ? count - 1 - k : k]; };
    auto startAt = [&](int k) {
      return from + size_t(utf16OfByte[size_t(item->offset + glyphs->log_clusters[rtl ? count - 1 - k : k])]);
    };
    run.glyphStart = sink.next();
    for (int first = 0; first < count;) {
      const size_t start = startAt(first);
      int lastGlyph = first + 1;
      while (lastGlyph < count && startAt(lastGlyph) == start) ++lastGlyph;
      size_t end = lastGlyph < count ? startAt(lastGlyph) : run.end;
      if (end <= start) end = start + 1;
      size_t units = end - start;
      double total = 0;
      size_t emitted = 0;
      for (int k = first; k < lastGlyph; ++k) {
        const PangoGlyphInfo& info = glyphAt(k);
        ShapedGlyph glyph;
        glyph.glyph = (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) ? 0 : Glyph(std::min<guint>(info.glyph, 0xFFFE));
        if (info.glyph == PANGO_GLYPH_EMPTY) glyph.glyph = NullGlyphValue;
        glyph.width = info.geometry.width;
        glyph.character = uint32_t(std::min(start + emitted, end - 1));
        if (info.geometry.x_offset != 0 || info.geometry.y_offset != 0) {
          glyph.flags |= OffsetGlyph;
          sink.offsets.push_back({uint32_t(sink.next()), float(double(info.geometry.x_offset) / PANGO_SCALE),
                                  float(-double(info.geometry.y_offset) / PANGO_SCALE)});
        }
        total += advanceOf(run, glyph);
        sink.glyphs.push_back(glyph);
        ++emitted;
      }
      if (kern != 0) {
        sink.glyphs.back().flags |= KernedGlyph;
        total += kern;
      }
      for (; emitted < units; ++emitted) {
        ShapedGlyph null;
        null.glyph = NullGlyphValue;
        null.character = uint32_t(start + emitted);
        sink.glyphs.push_back(null);
      }
      if (start < to) p.advance[start] += total;
      first = lastGlyph;
    }
    run.glyphEnd = sink.next();
    for (size_t u = run.start; u < run.end && u < to; ++u) p.runOfCharacter[u] = uint32_t(runBase + runs.size());
    runs.push_back(std::move(run));
    pango_item_free(item);
  }
  g_list_free(items);
  pango_attr_list_unref(attributes);
}

// firstGlyph of the characters the runs hold.
size_t fillFirstGlyphs(ShapedParagraph& p) {
  size_t glyph = 0;
  for (const ShapedRun& run : p.runs)
    for (size_t g = run.glyphStart; g < run.glyphEnd; ++g, ++glyph)
      if (g == run.glyphStart || p.glyphs[g].character != p.glyphs[g - 1].character)
        p.firstGlyph[p.glyphs[g].character] = uint32_t(glyph);
  return glyph;
}

}  // namespace

GlyphOffset ShapedParagraph::offsetOfGlyph(size_t glyph) const {
  if (glyph >= glyphs.size() || !(glyphs[glyph].flags & OffsetGlyph)) return {uint32_t(glyph), 0, 0};
  auto found = std::lower_bound(offsets.begin(), offsets.end(), glyph,
                                [](const GlyphOffset& o, size_t g) { return o.glyph < g; });
  return found != offsets.end() && found->glyph == glyph ? *found : GlyphOffset{uint32_t(glyph), 0, 0};
}

size_t pieceEndAfter(QStringView content, size_t from, bool rightToLeft) {
  const size_t to = size_t(content.size());
  for (size_t i = from + ChunkLength; i + 2 < to; ++i)
    if (isSafeCut(content, i, rightToLeft)) return i;
  return to;
}

bool isSafePieceCut(QStringView text, size_t i, bool rightToLeft) { return isSafeCut(text, i, rightToLeft); }

ParagraphHead paragraphHeadOf(const AttributedString& text, size_t start) {
  ParagraphHead head;
  Ref<ParagraphStyle> style = text.attributeAtIndex(ParagraphStyleAttributeName, start).asRef<ParagraphStyle>();
  head.style = style ? style : ParagraphStyle::defaultParagraphStyle();
  Ref<Font> firstFont = text.attributeAtIndex(FontAttributeName, start).asRef<Font>();
  if (!firstFont) firstFont = Font::userFontOfSize(12);
  head.ascent = firstFont->ascender();
  head.descent = -firstFont->descender();
  head.leading = firstFont->leading();
  head.rightToLeft = baseDirectionOf(*head.style, QStringView(text.string()).mid(qsizetype(std::min<size_t>(start, text.length())))) ==
                     PANGO_DIRECTION_RTL;
  return head;
}

std::shared_ptr<ShapedParagraph> shapePieceOfParagraph(const AttributedString& text, Range piece, size_t content,
                                                       const ParagraphHead& head, bool firstPiece, bool lastPiece) {
  auto result = std::make_shared<ShapedParagraph>();
  ShapedParagraph& p = *result;
  p.start = piece.location;
  p.length = piece.length;
  p.contentLength = content;
  const size_t n = content;
  p.glyphs.reserve(n);
  p.breakBefore.assign(n + 1, NoBreak);
  p.charBreakBefore.assign(n + 1, 0);
  p.whitespace.assign(n, 0);
  p.advance.assign(n, 0);
  p.runOfCharacter.assign(n, 0);
  p.style = head.style;
  p.ascent = head.ascent;
  p.descent = head.descent;
  p.leading = head.leading;
  p.rightToLeft = head.rightToLeft;
  if (n > 0) {
    std::lock_guard lock(pangoMutex());
    GlyphSink sink{p.glyphs, p.offsets, 0};
    shapePiece(text, p, 0, n, lastPiece, head.rightToLeft ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR,
               0, p.runs, sink);
  }
  if (!firstPiece) {
    p.breakBefore[0] = AllowedBreak;
    p.charBreakBefore[0] = 1;
  }
  p.firstGlyph.assign(p.length + 1, 0);
  const size_t runGlyphs = fillFirstGlyphs(p);
  for (size_t c = p.contentLength; c <= p.length; ++c) p.firstGlyph[c] = uint32_t(runGlyphs + (c - p.contentLength));
  p.glyphCount = runGlyphs + (p.length - content);
  return result;
}

std::shared_ptr<ShapedParagraph> shapeParagraph(const AttributedString& text, Range paragraph) {
  const QString& all = text.string();
  size_t content = paragraph.length;
  while (content > 0 && isParagraphSeparator(all[qsizetype(paragraph.location + content - 1)])) --content;
  return shapePieceOfParagraph(text, paragraph, content, paragraphHeadOf(text, paragraph.location), true, true);
}

}  // namespace vg
