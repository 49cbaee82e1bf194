/*
 * Measures, draws and outlines text by building a short-lived storage, layout manager and
 * container for each call. Sizes and drawing share that setup and differ in the container width,
 * which is either practically unlimited or given by the caller. The plain-string functions first
 * wrap the string and font into an attributed string and then take the same route. Outlines are
 * collected glyph by glyph from the finished layout.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVStringDrawing.h"

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/TextContainer.h"
#include "Platform/Text/TextStorage.h"

namespace vg {

namespace {

// Wider than any text; lines break only at paragraph ends.
constexpr double kUnlimited = 1e7;

// The text in a container of the width, without padding.
struct TextLayout {
  Ref<TextStorage> storage;
  Ref<LayoutManager> manager = make<LayoutManager>();
  Ref<TextContainer> container;

  // The container joins the manager before the storage does, so the chain is complete once the
  // text is attached. The height is unlimited in either case, so wrapped lines are not lost for
  // lack of room.
  explicit TextLayout(const AttributedString& text, double width = kUnlimited)
      : storage(TextStorage::withAttributedString(text)), container(TextContainer::withSize({width, kUnlimited})) {
    container->setLineFragmentPadding(0);
    manager->addTextContainer(container);
    storage->addLayoutManager(manager);
  }
  // Detaches the manager from the storage before the members are released. Copying is deleted
  // because a second destructor would detach the same manager again.
  ~TextLayout() { storage->removeLayoutManager(manager.get()); }
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  Range glyphs() { return manager->glyphRangeForTextContainer(container.get()); }
  Size usedSize() {
    // Asking for the glyph range makes the manager lay the text out; the used rectangle is read
    // only after that.
    glyphs();
    return manager->usedRectForTextContainer(container.get()).size;
  }
};

}  // namespace

Size sizeForRect(const AttributedString& text, const Rect&) {
  if (text.length() == 0) return {};
  return TextLayout(text).usedSize();
}

Size sizeForWidth(const AttributedString& text, double width) { return TextLayout(text, width).usedSize(); }

void drawInWidth(GraphicsContext& gc, const AttributedString& text, Point origin, double width) {
  TextLayout layout(text, width);
  layout.manager->drawGlyphsForGlyphRange(layout.glyphs(), origin, gc);
}

namespace {
Ref<AttributedString> stringWithFont(const QString& string, const Font* font) {
  Attributes attributes;
  // The cast is needed only because Ref holds a non-const pointer; the font is not changed here.
  if (font) attributes.set(FontAttributeName, Ref<Font>(const_cast<Font*>(font)));
  return AttributedString::withString(string, attributes);
}
}  // namespace

Size sizeWithFont(const QString& string, const Font* font) { return sizeForRect(*stringWithFont(string, font), {}); }

void drawInRectWithFont(GraphicsContext& gc, const QString& string, const Rect& rect, const Font* font) {
  if (string.isEmpty() || rect.size.width <= 0 || rect.size.height <= 0) return;
  // The clip must be undone by the matching restore, or it would limit later drawing in this
  // context. It also cuts off lines below the rectangle, since layout itself knows no height
  // limit.
  gc.saveGState();
  gc.clipToRect(rect);
  drawInWidth(gc, *stringWithFont(string, font), rect.origin, rect.size.width);
  gc.restoreGState();
}

Ref<ZVBezierPath> bezierPath(const AttributedString& text) {
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  path->moveToPoint({0, 0});
  if (text.length() == 0) return path;
  TextLayout layout(text);
  LayoutManager& manager = *layout.manager;
  size_t count = manager.numberOfGlyphs();
  std::vector<Glyph> run;
  Ref<Font> runFont;
  auto flush = [&] {
    // Outlines are appended from the path's current point, so the move for this run must already
    // have been made. Glyphs without a font are dropped.
    if (!run.empty() && runFont) path->appendBezierPathWithCGGlyphsCountInFont(run.data(), int64_t(run.size()), runFont.get());
    run.clear();
  };
  for (size_t g = 0; g < count; ++g) {
    Glyph glyph = manager.glyphAtIndex(g);
    if (glyph == NullGlyph) continue;
    Ref<Font> font = manager.fontForGlyphAtIndex(g);
    Rect line = manager.lineFragmentRectForGlyphAtIndex(g);
    if (line.minY() > 0) break;  // one line only
    // A run ends where the font changes. For two glyphs in font F and one in G, the first glyph
    // moves to its x and opens the run; the third flushes both F glyphs, then moves to its own x.
    // The flush comes before runFont changes because it still needs the old font.
    if (run.empty() || !font || !runFont || !font->isEqual(runFont.get())) {
      flush();
      runFont = font;
      // Each run starts at its own place on the line, not where the last outline ended.
      path->moveToPoint({line.minX() + manager.locationForGlyphAtIndex(g).x, 0});
    }
    run.push_back(glyph);
  }
  // The last run has no font change after it to flush it.
  flush();
  return path;
}

}  // namespace vg
