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
Ref<Font> fontOfPangoFont(PangoFont* pangoFont, double size, const Ref<Font>& asked) {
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

bool isSeparator(QChar c) { return c == u'\n' || c == u'\r' || c == QChar(0x2029) || c == QChar(0x0085); }

}  // namespace

void releaseShapingCaches() {
  std::lock_guard lock(pangoMutex());
  if (gSharedContext) g_object_unref(gSharedContext);
  gSharedContext = nullptr;
}

std::shared_ptr<ShapedParagraph> shapeParagraph(const AttributedString& text, Range paragraph) {
  auto result = std::make_shared<ShapedParagraph>();
  result->start = paragraph.location;
  result->length = paragraph.length;
  const QString& all = text.string();
  size_t content = paragraph.length;
  while (content > 0 && isSeparator(all[qsizetype(paragraph.location + content - 1)])) --content;
  result->contentLength = content;
  size_t n = content;
  result->breakBefore.assign(n + 1, NoBreak);
  result->charBreakBefore.assign(n + 1, 0);
  result->whitespace.assign(n, 0);
  result->advance.assign(n, 0);
  result->runOfCharacter.assign(n, 0);
  Ref<ParagraphStyle> style = text.attributeAtIndex(ParagraphStyleAttributeName, paragraph.location).asRef<ParagraphStyle>();
  result->style = style ? style : ParagraphStyle::defaultParagraphStyle();
  Ref<Font> firstFont = text.attributeAtIndex(FontAttributeName, paragraph.location).asRef<Font>();
  if (!firstFont) firstFont = Font::userFontOfSize(12);
  result->ascent = firstFont->ascender();
  result->descent = -firstFont->descender();
  result->leading = firstFont->leading();

  // UTF-8 of the content with the UTF-16 index of every byte.
  Utf8Mapping mapping = utf8Mapping(all, paragraph.location, paragraph.location + n);
  const QByteArray& utf8 = mapping.utf8;
  const QStringView piece = QStringView(all).mid(qsizetype(paragraph.location), qsizetype(n));
  std::vector<uint32_t> utf16OfByte(size_t(utf8.size()) + 1, uint32_t(n));
  std::vector<uint32_t> utf16OfCodePoint;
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

  std::lock_guard lock(pangoMutex());
  PangoContext* context = sharedContext();
  PangoAttrList* attributes = pango_attr_list_new();
  std::vector<std::pair<size_t, double>> kerns;  // run start, kern
  text.enumerateAttributes({paragraph.location, n}, [&](const Attributes& attrs, Range range, bool&) {
    guint startByte = guint(byteOfUtf16(range.location - paragraph.location));
    guint endByte = guint(byteOfUtf16(range.end() - paragraph.location));
    Ref<Font> font = attrs.get(FontAttributeName).asRef<Font>();
    if (!font) font = Font::userFontOfSize(12);
    PangoFontDescription* d = describe(*font);
    PangoAttribute* a = pango_attr_font_desc_new(d);
    pango_font_description_free(d);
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

  PangoDirection baseDirection;
  switch (result->style->baseWritingDirection()) {
    case WritingDirection::RightToLeft: baseDirection = PANGO_DIRECTION_RTL; break;
    case WritingDirection::LeftToRight: baseDirection = PANGO_DIRECTION_LTR; break;
    default: {
      // The first strong character decides (rule P2 of the bidi algorithm).
      baseDirection = PANGO_DIRECTION_LTR;
      for (QChar c : piece) {
        QChar::Direction d = c.direction();
        if (d == QChar::DirL) break;
        if (d == QChar::DirR || d == QChar::DirAL) {
          baseDirection = PANGO_DIRECTION_RTL;
          break;
        }
      }
    }
  }
  result->rightToLeft = baseDirection == PANGO_DIRECTION_RTL;

  if (n > 0) {
    // Break opportunities, per code point.
    int codePoints = int(utf16OfCodePoint.size()) - 1;
    std::vector<PangoLogAttr> logAttrs(size_t(codePoints) + 1);
    pango_get_log_attrs(utf8.constData(), int(utf8.size()), -1, pango_language_get_default(), logAttrs.data(),
                        codePoints + 1);
    for (int cp = 0; cp <= codePoints; ++cp) {
      size_t u = utf16OfCodePoint[size_t(cp)];
      if (logAttrs[size_t(cp)].is_mandatory_break && cp > 0) result->breakBefore[u] = MandatoryBreak;
      else if (logAttrs[size_t(cp)].is_line_break && cp > 0) result->breakBefore[u] = AllowedBreak;
      if (logAttrs[size_t(cp)].is_cursor_position) result->charBreakBefore[u] = 1;
      if (cp < codePoints && logAttrs[size_t(cp)].is_white) {
        result->whitespace[u] = 1;
        if (u + 1 < n && utf16OfCodePoint[size_t(cp) + 1] > u + 1) result->whitespace[u + 1] = 1;
      }
    }

    GList* items = pango_itemize_with_base_dir(context, baseDirection, utf8.constData(), 0, int(utf8.size()),
                                               attributes, nullptr);
    for (GList* l = items; l; l = l->next) {
      auto* item = static_cast<PangoItem*>(l->data);
      ShapedRun run;
      run.start = utf16OfByte[size_t(item->offset)];
      run.end = utf16OfByte[size_t(item->offset + item->length)];
      if (size_t(item->offset + item->length) >= size_t(utf8.size())) run.end = n;
      run.level = item->analysis.level;
      size_t storageIndex = paragraph.location + run.start;
      Ref<Font> asked = text.attributeAtIndex(FontAttributeName, storageIndex).asRef<Font>();
      double size = asked ? asked->pointSize() : 12;
      run.font = fontOfPangoFont(item->analysis.font, size, asked ? asked : Font::userFontOfSize(12));
      g_object_ref(item->analysis.font);
      run.pangoFont = std::shared_ptr<void>(item->analysis.font, [](void* f) { g_object_unref(f); });
      run.ascent = run.font->ascender();
      run.descent = -run.font->descender();
      run.leading = run.font->leading();
      const Attributes& attrs = text.attributesAtIndex(storageIndex);
      double kern = attrs.get(KernAttributeName).toDouble();
      double expansion = std::exp(std::clamp(attrs.get(ExpansionAttributeName).toDouble(), -5.0, 5.0));
      run.baselineShift = attrs.get(BaselineOffsetAttributeName).toDouble() +
                          attrs.get(SuperscriptAttributeName).toInt() * size * 0.33;

      PangoGlyphString* glyphs = pango_glyph_string_new();
      pango_shape_with_flags(utf8.constData() + item->offset, item->length, utf8.constData(), int(utf8.size()),
                             &item->analysis, glyphs, PANGO_SHAPE_NONE);
      // Clusters in character order: the glyph string walked in character order (from
      // its end for right-to-left), a cluster being the glyphs of one start character.
      // Nothing is copied on the way: a long paragraph costs no memory beyond its glyphs.
      const bool rtl = item->analysis.level % 2 == 1;
      const int count = glyphs->num_glyphs;
      auto glyphAt = [&](int k) -> const PangoGlyphInfo& { return glyphs->glyphs[rtl ? count - 1 - k : k]; };
      auto startAt = [&](int k) { return size_t(utf16OfByte[size_t(item->offset + glyphs->log_clusters[rtl ? count - 1 - k : k])]); };
      run.glyphs.reserve(size_t(count) + (run.end - run.start));
      for (int first = 0; first < count;) {
        const size_t start = startAt(first);
        int last = first + 1;
        while (last < count && startAt(last) == start) ++last;
        size_t end = last < count ? startAt(last) : run.end;
        if (end <= start) end = start + 1;
        size_t units = end - start;
        double total = 0;
        size_t emitted = 0;
        for (int k = first; k < last; ++k) {
          const PangoGlyphInfo& info = glyphAt(k);
          ShapedGlyph glyph;
          glyph.glyph = (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) ? 0 : Glyph(std::min<guint>(info.glyph, 0xFFFE));
          if (info.glyph == PANGO_GLYPH_EMPTY) glyph.glyph = NullGlyphValue;
          glyph.advance = double(info.geometry.width) / PANGO_SCALE * expansion;
          glyph.dx = double(info.geometry.x_offset) / PANGO_SCALE;
          glyph.dy = -double(info.geometry.y_offset) / PANGO_SCALE;
          glyph.character = uint32_t(std::min(start + emitted, end - 1));
          total += glyph.advance;
          run.glyphs.push_back(glyph);
          ++emitted;
        }
        if (kern != 0 && !run.glyphs.empty()) {
          run.glyphs.back().advance += kern;
          total += kern;
        }
        for (; emitted < units; ++emitted) run.glyphs.push_back({NullGlyphValue, 0, 0, 0, uint32_t(start + emitted)});
        if (start < n) result->advance[start] += total;
        first = last;
      }
      for (size_t u = run.start; u < run.end && u < n; ++u) result->runOfCharacter[u] = result->runs.size();
      pango_glyph_string_free(glyphs);
      result->glyphCount += run.glyphs.size();
      result->runs.push_back(std::move(run));
      pango_item_free(item);
    }
    g_list_free(items);
  }
  pango_attr_list_unref(attributes);
  result->glyphCount += paragraph.length - content;
  return result;
}

}  // namespace vg
