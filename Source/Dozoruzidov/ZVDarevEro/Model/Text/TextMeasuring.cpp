/*
 * Measures and draws an attributed text without wrapping, by running a throwaway text storage,
 * layout manager and container over it. Both functions lay the text out afresh on each call and
 * keep nothing afterwards; an empty text returns before any layout.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextMeasuring.h"

#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/TextContainer.h"
#include "Platform/Text/TextStorage.h"

namespace vg {

namespace {

// Container width and height, so large that in practice lines end only where the text itself
// breaks them.
constexpr double Unbounded = 1e7;

struct UnwrappedLayout {
  Ref<TextStorage> storage;
  Ref<LayoutManager> manager;
  Ref<TextContainer> container;
  explicit UnwrappedLayout(const AttributedString& text)
      : storage(TextStorage::withAttributedString(text)),
        manager(make<LayoutManager>()),
        container(TextContainer::withSize({Unbounded, Unbounded})) {
    // Padding would widen the used rect and push the glyphs right of the rect's origin.
    container->setLineFragmentPadding(0);
    storage->addLayoutManager(manager);
    manager->addTextContainer(container);
    manager->ensureLayoutForTextContainer(container.get());
  }
  // Detaches the manager while both objects are still held; the members are released only after
  // this body.
  ~UnwrappedLayout() { storage->removeLayoutManager(manager.get()); }
};

}  // namespace

Size naturalSizeOfText(const AttributedString& text) {
  if (text.length() == 0) return {};
  UnwrappedLayout layout(text);
  return layout.manager->usedRectForTextContainer(layout.container.get()).size;
}

void drawTextInRect(GraphicsContext& context, const AttributedString& text, const Rect& rect) {
  if (text.length() == 0) return;
  UnwrappedLayout layout(text);
  Range glyphs = layout.manager->glyphRangeForTextContainer(layout.container.get());
  layout.manager->drawBackgroundForGlyphRange(glyphs, rect.origin, context);
  layout.manager->drawGlyphsForGlyphRange(glyphs, rect.origin, context);
}

}  // namespace vg
