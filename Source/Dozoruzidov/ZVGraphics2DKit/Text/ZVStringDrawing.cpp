#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVStringDrawing.h"

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/TextContainer.h"
#include "Platform/Text/TextStorage.h"

namespace vg {

namespace {

// Wider than any text; lines break only at paragraph ends.
constexpr double kUnlimited = 1e7;

struct OneLineLayout {
  Ref<TextStorage> storage;
  Ref<LayoutManager> manager = make<LayoutManager>();
  Ref<TextContainer> container = TextContainer::withSize({kUnlimited, kUnlimited});

  explicit OneLineLayout(const AttributedString& text) : storage(TextStorage::withAttributedString(text)) {
    container->setLineFragmentPadding(0);
    manager->addTextContainer(container);
    storage->addLayoutManager(manager);
  }
};

}  // namespace

Size sizeForRect(const AttributedString& text, const Rect&) {
  if (text.length() == 0) return {};
  OneLineLayout layout(text);
  return layout.manager->usedRectForTextContainer(layout.container.get()).size;
}

Size sizeWithZVFont(const QString& string, const Font* font) {
  Attributes attributes;
  if (font) attributes.set(FontAttributeName, Ref<Font>(const_cast<Font*>(font)));
  return sizeForRect(*AttributedString::withString(string, attributes), {});
}

Ref<ZVBezierPath> bezierPath(const AttributedString& text) {
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  path->moveToPoint({0, 0});
  if (text.length() == 0) return path;
  OneLineLayout layout(text);
  LayoutManager& manager = *layout.manager;
  size_t count = manager.numberOfGlyphs();
  std::vector<Glyph> run;
  Ref<Font> runFont;
  auto flush = [&] {
    if (!run.empty() && runFont) path->appendBezierPathWithCGGlyphsCountInFont(run.data(), int64_t(run.size()), runFont.get());
    run.clear();
  };
  for (size_t g = 0; g < count; ++g) {
    Glyph glyph = manager.glyphAtIndex(g);
    if (glyph == NullGlyph) continue;
    Ref<Font> font = manager.fontForGlyphAtIndex(g);
    Rect line = manager.lineFragmentRectForGlyphAtIndex(g);
    if (line.minY() > 0) break;  // one line only
    if (run.empty() || !font || !runFont || !font->isEqual(runFont.get())) {
      flush();
      runFont = font;
      // Each run starts at its own place on the line, not where the last outline ended.
      path->moveToPoint({line.minX() + manager.locationForGlyphAtIndex(g).x, 0});
    }
    run.push_back(glyph);
  }
  flush();
  return path;
}

}  // namespace vg
