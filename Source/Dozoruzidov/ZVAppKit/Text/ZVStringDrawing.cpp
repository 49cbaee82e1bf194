/*
 * Measures and draws text in one font by building a text storage, layout manager and container
 * that live for a single call. Both functions pass withLayout a callback that asks for the
 * container's glyph range, then either reads the used rectangle's size or draws those glyphs at
 * the origin. Nothing is cached, so each call lays the text out again.
 */
#include "Dozoruzidov/ZVAppKit/Text/ZVStringDrawing.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/TextContainer.h"
#include "Platform/Text/TextStorage.h"

namespace vg {

namespace {

// Lays the text out in a container of the width and runs `use` on the layout.
template <class Use>
auto withLayout(const QString& text, const Ref<Font>& font, double width, Use use) {
  Attributes attributes;
  attributes.set(FontAttributeName, Value(font));
  Ref<TextStorage> storage = TextStorage::withString(text, attributes);
  auto manager = make<LayoutManager>();
  // The width alone decides where lines wrap; the height of 1e6 leaves room for the wrapped lines.
  Ref<TextContainer> container = TextContainer::withSize({width, 1e6});
  container->setLineFragmentPadding(0);
  storage->addLayoutManager(manager);
  manager->addTextContainer(container);
  // The result is taken while the manager is still attached. It must be a value, so a callback
  // with nothing to report returns a dummy 0.
  auto result = use(*manager, container.get());
  storage->removeLayoutManager(manager.get());
  return result;
}

}  // namespace

Size sizeOfString(const QString& text, const Ref<Font>& font, double width) {
  return withLayout(text, font, width, [](LayoutManager& manager, TextContainer* container) {
    // Called for its effect, with the range ignored: it makes the manager lay the container out,
    // which the used rectangle depends on.
    manager.glyphRangeForTextContainer(container);
    return manager.usedRectForTextContainer(container).size;
  });
}

void drawString(GraphicsContext& gc, const QString& text, const Ref<Font>& font, Point origin, double width) {
  withLayout(text, font, width, [&](LayoutManager& manager, TextContainer* container) {
    manager.drawGlyphsForGlyphRange(manager.glyphRangeForTextContainer(container), origin, gc);
    return 0;
  });
}

}  // namespace vg
