#include "Dozoruzidov/ZVAppKit/Views/ZVPageControl.h"

#include <algorithm>

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/GraphicsPath.h"
#include "Platform/UI/Events/Event.h"

namespace vg {

VG_DEFINE_CLASS(ZVPageControl)

Ref<ZVPageControl> ZVPageControl::create(const Rect& frame) {
  auto control = make<ZVPageControl>();
  control->initWithFrame(frame);
  control->setAccessibilityLabel(QStringLiteral("Pages"));
  return control;
}

void ZVPageControl::awakeFromNib() {
  m_pages = 0, m_current = 0, m_hidesForSinglePage = true;
  m_dotLength = 5, m_dotMargin = 8;
  setNeedsDisplay(true);
}

Value ZVPageControl::valueForKey(const QString& key) const {
  if (key == "currentPage") return Value(m_current);
  if (key == "numberOfPages") return Value(m_pages);
  return DrawnControl::valueForKey(key);
}

void ZVPageControl::setValueForKey(const Value& value, const QString& key) {
  if (key == "currentPage") {
    if (!value.isNone()) setCurrentPage(unsigned(std::max(0, value.toInt())));
  } else if (key == "numberOfPages") {
    if (!value.isNone()) setNumberOfPages(unsigned(std::max(0, value.toInt())));
  } else {
    DrawnControl::setValueForKey(value, key);
  }
}

std::vector<AccessibilityElement> ZVPageControl::accessibilityChildren() const {
  std::vector<AccessibilityElement> children;
  const std::vector<Rect> dots = dotRects();
  for (size_t i = 0; i < dots.size(); ++i)
    children.push_back({QStringLiteral("Page %1").arg(i + 1), AccessibilityRole::RadioButton, dots[i], i == m_current});
  return children;
}

void ZVPageControl::setNumberOfPages(unsigned pages) {
  m_pages = pages;
  if (m_current >= m_pages) m_current = m_pages > 0 ? m_pages - 1 : 0;
  setNeedsDisplay(true);
}

void ZVPageControl::setCurrentPage(unsigned page) {
  if (m_pages > 0 && page > m_pages - 1) page = m_pages - 1;
  willChangeValueForKey(QStringLiteral("currentPage"));
  m_current = page;
  didChangeValueForKey(QStringLiteral("currentPage"));
  setNeedsDisplay(true);
}

void ZVPageControl::setHidesForSinglePage(bool hides) {
  m_hidesForSinglePage = hides;
  setNeedsDisplay(true);
}

std::vector<Rect> ZVPageControl::dotRects() const {
  std::vector<Rect> dots;
  if (m_pages == 0 || (m_hidesForSinglePage && m_pages < 2)) return dots;
  const Rect b = bounds();
  const double total = m_dotLength * m_pages + m_dotMargin * (m_pages - 1);
  for (unsigned i = 0; i < m_pages; ++i)
    dots.push_back(makeRect((b.size.width - total) * 0.5 + (m_dotLength + m_dotMargin) * i,
                            (b.size.height - m_dotLength) * 0.5 - m_dotLength * 0.5, m_dotLength, m_dotLength));
  return dots;
}

void ZVPageControl::mouseUp(Event& event) {
  const Point p = convertPointFromView(event.locationInWindow(), nullptr);
  const std::vector<Rect> dots = dotRects();
  for (size_t i = 0; i < dots.size(); ++i) {
    // Inside the dot's ellipse.
    const Rect& d = dots[i];
    const double rx = d.size.width / 2, ry = d.size.height / 2;
    const double dx = (p.x - d.origin.x - rx) / rx, dy = (p.y - d.origin.y - ry) / ry;
    if (dx * dx + dy * dy <= 1) {
      setCurrentPage(unsigned(i));
      userActed();
      accessibilityChildrenDidChange();
      return;
    }
  }
}

void ZVPageControl::drawRect(const Rect&) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  const std::vector<Rect> dots = dotRects();
  for (size_t i = 0; i < dots.size(); ++i) {
    g->setFillColor(i == m_current ? m_currentTint : m_tint);
    g->beginPath();
    GraphicsPath path;
    path.addEllipseInRect(dots[i]);
    g->addPath(path);
    g->fillPath();
  }
}

}  // namespace vg
