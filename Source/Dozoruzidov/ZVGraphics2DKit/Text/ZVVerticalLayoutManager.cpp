/*
 * Finds the first-line offset that centres or bottom-aligns the text, by laying it out, measuring
 * it and trying again. Moving the text can change how it wraps in a shaped container, so the
 * offset cannot be computed in one go. The offset is shared state: adjustLineStart applies it to
 * the first line, and ZVShapeTextContainer reads it for its top band.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVVerticalLayoutManager.h"

#include <cmath>
#include <set>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"

namespace vg {

VG_DEFINE_CLASS(ZVVerticalLayoutManager)

void ZVVerticalLayoutManager::setJustification(int justification) {
  m_justification = justification;
  m_needsVerticalRelayout = true;
  verticalLayoutIfNeeded();
}

void ZVVerticalLayoutManager::verticalLayoutIfNeeded() {
  if (!m_needsVerticalRelayout) return;
  std::vector<Ref<TextContainer>> containers = textContainers();
  for (const Ref<TextContainer>& container : containers) ensureLayoutForTextContainer(container.get());
}

void ZVVerticalLayoutManager::adjustLineStart(size_t glyphIndex, Rect& proposedRect, double& paragraphSpacingBefore) {
  if (glyphIndex != 0) return;
  proposedRect.origin.y = m_yOffset;
  paragraphSpacingBefore = 0;
}

void ZVVerticalLayoutManager::ensureLayoutForTextContainer(TextContainer* container) {
  ZVLogTrace("enter with container: %@", container ? container->description() : QStringLiteral("(null)"));
  if (!container) return;
  if (numberOfGlyphs() == 0) {
    ZVLogDebug("bailing because there are no glyphs");
    return;
  }
  auto* shape = dynamic_cast<ZVShapeTextContainer*>(container);
  // The shape's exclusion paths depend on m_yOffset, so they are rebuilt before the old layout is
  // invalidated. Every change of the offset must be followed by this.
  auto prepare = [&] {
    if (shape) shape->layoutWillStart();
    textContainerChangedGeometry(container);
  };
  m_yOffset = 0;
  prepare();
  LayoutManager::ensureLayoutForTextContainer(container);
  if (m_justification == 0) {
    ZVLogDebug("bailing because we're top justified");
    return;
  }
  double cy = zvContainerCenter(*container).y;
  double h = zvContainerSize(*container).height;
  double bottom = h * 0.5 + cy;
  Size previous{0, 0};
  std::set<int64_t> tried;
  m_yOffset = 0;
  // With height 100 and text 20 high, the target is 100 - 20 = 80 for bottom and 50 - 10 = 40 for
  // centre. Four passes bound the search if the wrapping never settles.
  for (int pass = 0; pass < 4; ++pass) {
    if (shape) shape->layoutWillStart();
    LayoutManager::ensureLayoutForTextContainer(container);
    Size used = usedRectForTextContainer(container).size;
    if (used == previous) break;
    double t = m_justification == 2 ? bottom - used.height : cy - used.height * 0.5;
    t = std::round(double(float(t)));
    // Step back while the last glyph lies outside this container.
    while (t >= 1) {
      // The early return for zero glyphs keeps this index from wrapping around.
      if (textContainerForGlyphAtIndex(numberOfGlyphs() - 1) == container) break;
      t -= 1;
      m_yOffset = float(t);
      prepare();
    }
    t = std::max(t, 0.0);
    // Also ends the search after a step back, since the offset then already equals t.
    if (t == double(m_yOffset)) break;
    int64_t key = int64_t(t);
    double v = t;
    // A repeated target means the search is swinging between offsets, so it takes the midpoint:
    // after 40 and 30, another 40 gives 35.
    if (tried.count(key)) {
      v = std::round((t + double(m_yOffset)) / 2);
      key = int64_t(v);
    }
    m_yOffset = float(v);
    tried.insert(key);
    prepare();
    previous = used;
  }
  // The loop may end just after prepare has invalidated the layout, so it is brought up to date
  // here.
  LayoutManager::ensureLayoutForTextContainer(container);
  m_needsVerticalRelayout = false;
}

}  // namespace vg
