/*
 * Draws and hit-tests a row of equal slots worked out afresh from the tab view's item count and
 * the bounds, so no layout is kept that could go stale. Drawing, mouse handling and accessibility
 * share the rects of tabRectForTabAtIndex. A press stores the tab under the mouse and shades it;
 * the release looks the tab up again, stores it and reports the user's action. The selected look
 * follows the tab view's own selection rather than the stored mouse tab, so a click shows as
 * selected only once the tab view has changed its item.
 */
#include "Dozoruzidov/ZVAppKit/Views/ZVTabControl.h"

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/GraphicsPathZVAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVStringDrawing.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZVTabControl)

Ref<ZVTabControl> ZVTabControl::create(const Rect& frame) {
  auto strip = make<ZVTabControl>();
  strip->initWithFrame(frame);
  strip->setAccessibilityLabel(QStringLiteral("Tabs"));
  return strip;
}

void ZVTabControl::setTabView(TabView* tabView) {
  // Held weakly, so tabView() can become null at a later time; tabCount() is then 0 and the strip
  // draws no tabs.
  m_tabView = WeakRef<TabView>(tabView);
  tabViewDidChangeNumberOfTabViewItems();
}

void ZVTabControl::tabViewDidChangeNumberOfTabViewItems() {
  setNeedsDisplay(true);
  syncAccessibilityElementsWithTabs();
}

std::vector<AccessibilityElement> ZVTabControl::accessibilityChildren() const {
  std::vector<AccessibilityElement> children;
  TabView* tabs = tabView();
  const int selected = tabs ? tabs->indexOfSelectedTabViewItem() : NotFound;
  // A null tab view gives a count of 0, so the body never reaches through a null pointer.
  for (int i = 0; i < tabCount(); ++i) {
    TabViewItem* item = tabs->tabViewItemAtIndex(i);
    children.push_back({item ? item->label() : QString(), AccessibilityRole::RadioButton, tabRectForTabAtIndex(i), i == selected});
  }
  return children;
}

int ZVTabControl::accessibilityApplicationFocusedUIElement() const {
  TabView* tabs = tabView();
  return tabs ? tabs->indexOfSelectedTabViewItem() : NotFound;
}

int ZVTabControl::accessibilityHitTest(Point screenPoint) const {
  Window* w = window();
  if (!w) return NotFound;
  // The null view stands for window coordinates: the point goes from screen to window to this
  // view, where the tab rects are.
  return tabAtPoint(convertPointFromView(w->convertPointFromScreen(screenPoint), nullptr));
}

int ZVTabControl::tabCount() const {
  TabView* tabs = tabView();
  return tabs ? tabs->numberOfTabViewItems() : 0;
}

Rect ZVTabControl::tabRectForTabAtIndex(int index) const {
  const int n = tabCount();
  if (n <= 0 || index < 0 || index >= n) return {};
  const Rect b = bounds();
  // Three tabs in bounds 100 wide have slots of 33.33. The middle one runs from 33.33 to 66.67, is
  // widened to 33 and 67, and after the inset the tab covers 36 to 64. Rounded slots may overlap
  // by a point, which the inset hides.
  const double width = b.size.width / n;
  // The slot made integral (outwards to whole points), then inset by 3.
  const double x0 = std::floor(b.origin.x + index * width), x1 = std::ceil(b.origin.x + (index + 1) * width);
  const double y0 = std::floor(b.origin.y), y1 = std::ceil(b.origin.y + b.size.height);
  return RectInset(makeRect(x0, y0, x1 - x0, y1 - y0), 3, 3);
}

int ZVTabControl::tabAtPoint(Point point) const {
  // The insets leave gaps between tabs and around them, and a point in a gap belongs to no tab.
  for (int i = 0; i < tabCount(); ++i)
    if (RectContainsPoint(tabRectForTabAtIndex(i), point)) return i;
  return NotFound;
}

void ZVTabControl::mouseDown(Event& event) {
  if (tabCount() <= 1) return;
  m_mouseSelectedTab = tabAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
  if (m_mouseSelectedTab != NotFound) {
    m_mousePressed = true;
    setNeedsDisplay(true);
  }
}

void ZVTabControl::mouseUp(Event& event) {
  if (tabCount() <= 1) return;
  // Cleared before the hit test, so the pressed shade goes away even when the release misses the
  // tabs.
  m_mousePressed = false;
  setNeedsDisplay(true);
  // The release alone decides: a press on tab 0 let go over tab 2 gives 2, and one let go in a gap
  // gives NotFound and reports nothing. The index must be stored before userActed(), because the
  // target reads it through indexOfSelectedItem().
  m_mouseSelectedTab = tabAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
  if (m_mouseSelectedTab != NotFound) {
    userActed();
    accessibilityChildrenDidChange();
  }
}

void ZVTabControl::drawLabel(int index, const Rect& tab, bool selected) {
  GraphicsContext* g = GraphicsContext::current();
  TabView* tabs = tabView();
  TabViewItem* item = tabs ? tabs->tabViewItemAtIndex(index) : nullptr;
  if (!g || !item || item->label().isEmpty()) return;
  static const Ref<Font> font = Font::systemFontOfSize(12);
  Attributes attributes;
  attributes.set(FontAttributeName, Value(font));
  // The alternate selected control text on the selected look, else the secondary label.
  attributes.set(ForegroundColorAttributeName,
                 Value(selected ? Color::deviceRGB(1, 1, 1, 1) : Color::deviceRGB(0, 0, 0, 0.5)));
  Ref<AttributedString> label = AttributedString::withString(item->label(), attributes);
  const Size size = sizeForRect(*label, {});
  const Rect at = ZVCenterInRect(tab, {{0, 0}, size});
  g->saveGState();
  // A label wider than its tab is cut at the tab's edges instead of running into its neighbours.
  g->clipToRect(tab);
  // The text is laid out top-down: flip about the label's top edge.
  g->translateCTM(at.origin.x, at.origin.y + at.size.height);
  g->scaleCTM(1, -1);
  drawInWidth(*g, *label, {0, 0}, size.width + 1);
  g->restoreGState();
}

void ZVTabControl::drawRect(const Rect& dirty) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  const Rect b = bounds();
  g->setRGBFillColor(0, 0, 0, 0.15 * 0.1);  // the quaternary label colour at 0.15
  g->fillRect(makeRect(b.origin.x, b.origin.y, b.size.width, 1));
  TabView* tabs = tabView();
  const int selected = tabs ? tabs->indexOfSelectedTabViewItem() : NotFound;
  for (int i = 0; i < tabCount(); ++i) {
    const Rect r = tabRectForTabAtIndex(i);
    if (!RectIntersectsRect(r, dirty)) continue;
    // A lone tab never gets the selected look, since there is nothing to choose between.
    const bool shownSelected = i == selected && tabCount() >= 2;
    if (shownSelected) {
      g->setRGBFillColor(0.0, 0.39, 0.88, 1);  // the selected content background
      g->beginPath();
      g->addPath(bezierPathWithRoundedRectRadius(r, 5));
      g->fillPath();
    }
    drawLabel(i, r, shownSelected);
    // Painted after the label, so the translucent grey shades the text as well as the tab.
    if (m_mousePressed && i == m_mouseSelectedTab) {
      g->setRGBFillColor(0.5, 0.5, 0.5, 0.2);
      g->beginPath();
      g->addPath(bezierPathWithRoundedRectRadius(r, 5));
      g->fillPath();
    }
  }
  if (tabCount() < 2) return;
  for (int i = 0; i + 1 < tabCount(); ++i) {
    // No separator touches the selected tab: with four tabs and tab 1 selected, only the line
    // between tabs 2 and 3 is drawn.
    if (i == selected || i + 1 == selected) continue;
    const Rect r = tabRectForTabAtIndex(i);
    g->setRGBFillColor(0, 0, 0, 0.1 * 0.26);
    // Adding 3 undoes the tab's inset and gives the slot's rounded right edge: a tab ending at 64
    // has its line from 67 to 69.
    g->fillRect(RectInset(makeRect(RectGetMaxX(r) + 3, r.origin.y, 2, r.size.height), 0, 3));
  }
}

}  // namespace vg
