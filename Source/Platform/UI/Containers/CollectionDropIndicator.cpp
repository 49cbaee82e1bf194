/*
 * Draws either a filled bar or a hollow frame over its own bounds, as m_framesItem says. It starts
 * hidden with an empty frame, so its user must place and show it.
 */
#include "Platform/UI/Containers/CollectionDropIndicator.h"

#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

VG_DEFINE_CLASS(CollectionDropIndicator)

namespace {
constexpr RGBAColor AccentColor{0.0, 0.478, 1.0, 1.0};
constexpr double FrameWidth = 2;
}  // namespace

Ref<CollectionDropIndicator> CollectionDropIndicator::create() {
  auto indicator = make<CollectionDropIndicator>();
  indicator->initWithFrame(Rect{});
  indicator->setHidden(true);
  return indicator;
}

void CollectionDropIndicator::setFramesItem(bool frames) {
  m_framesItem = frames;
  setNeedsDisplay(true);
}

void CollectionDropIndicator::drawRect(const Rect&) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  const Rect b = bounds();
  if (!m_framesItem) {
    g->setFillColor(AccentColor);
    g->fillRect(b);
    return;
  }
  g->setStrokeColor(AccentColor);
  g->setLineWidth(FrameWidth);
  // A stroke straddles its path, so half the width is inset: bounds of 100 by 50 stroke a 98 by 48
  // rectangle at offset 1.
  g->strokeRect(makeRect(b.origin.x + FrameWidth / 2, b.origin.y + FrameWidth / 2, b.size.width - FrameWidth,
                         b.size.height - FrameWidth));
}

}  // namespace vg
