/*
 * Shows a row of page dots, selects a page on a click and fades the two dots concerned when the
 * page changes. dotRects computes the row for layout, hit testing and accessibility alike. Changes
 * to the count, sizes or tints ask for a layout, and drawRect rebuilds the dot layers before
 * drawing if one is due. A page change keeps the layers and starts animations on them, whose steps
 * write fillColor and ask the control to redraw.
 */
#include "Dozoruzidov/ZVAppKit/Views/ZVPageControl.h"

#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/GraphicsPath.h"
#include "Platform/UI/Events/Event.h"

namespace vg {

VG_DEFINE_CLASS(ZVPageControl)
VG_DEFINE_CLASS(ZVPageDotLayer)

namespace {
// Linear in each component, alpha included: from alpha 0.1 to 0.5, t = 0.5 gives 0.3.
RGBAColor blend(RGBAColor a, RGBAColor b, double t) {
  return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
          a.alpha + (b.alpha - a.alpha) * t};
}
// Carries the end colour from fillColorAnimation to addAnimation, since the animation's own value
// is just the progress.
constexpr const char* EndColorProperty = "vgEndColor";
}  // namespace

ZVPageDotLayer::ZVPageDotLayer() = default;
// The animations' callbacks capture this layer's pointer, so they must be gone before the layer
// is.
ZVPageDotLayer::~ZVPageDotLayer() { removeAllAnimations(); }

QVariantAnimation* ZVPageDotLayer::animationForKey(const QString& key) const { return m_animations.value(key); }

void ZVPageDotLayer::removeAllAnimations() {
  for (QVariantAnimation* animation : std::as_const(m_animations)) delete animation;
  m_animations.clear();
}

void ZVPageDotLayer::addAnimation(std::unique_ptr<QVariantAnimation> animation, const QString& key) {
  if (!animation) return;
  // A running animation under the same key is stopped by deleting it; for an unknown key take
  // gives null, which delete ignores.
  delete m_animations.take(key);
  // The animation runs 0 to 1 from the present colour to its end colour.
  const QVariantList end = animation->property(EndColorProperty).toList();
  // The unique_ptr still owns the animation here, so leaving frees it.
  if (end.size() != 4) return;
  // Starting from the colour shown at this moment lets a fade that replaces an unfinished one go
  // on without a jump.
  const RGBAColor from = fillColor, to{end[0].toDouble(), end[1].toDouble(), end[2].toDouble(), end[3].toDouble()};
  QVariantAnimation* running = animation.release();
  // With the animation as its own context object, the connection ends when the layer deletes it.
  QObject::connect(running, &QVariantAnimation::valueChanged, running, [this, from, to](const QVariant& value) {
    fillColor = blend(from, to, value.toDouble());
    if (Ref<ZVPageControl> owner = control.lock()) owner->setNeedsDisplay(true);
  });
  m_animations.insert(key, running);
  running->start();
}

Ref<ZVPageControl> ZVPageControl::create(const Rect& frame) {
  auto control = make<ZVPageControl>();
  control->initWithFrame(frame);
  control->setAccessibilityLabel(QStringLiteral("Pages"));
  return control;
}

void ZVPageControl::awakeFromNib() {
  m_numberOfPages = 0, m_currentPage = 0, m_hidesForSinglePage = true;
  m_pageIndicatorTintColor = {0, 0, 0, 0.1}, m_currentPageIndicatorTintColor = {0, 0, 0, 0.5};
  m_animationDuration = 0.04;
  m_dotLength = 5, m_dotMargin = 8;
  setNeedsLayout();
}

Value ZVPageControl::valueForKey(const QString& key) const {
  if (key == "currentPage") return Value(m_currentPage);
  if (key == "numberOfPages") return Value(m_numberOfPages);
  return DrawnControl::valueForKey(key);
}

void ZVPageControl::setValueForKey(const Value& value, const QString& key) {
  if (key == "currentPage") {
    // An empty value changes nothing and a negative one becomes 0; cast directly, -1 would wrap to
    // a huge page number.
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
    children.push_back({QStringLiteral("Page %1").arg(i + 1), AccessibilityRole::RadioButton, dots[i], i == m_currentPage});
  return children;
}

void ZVPageControl::setNumberOfPages(unsigned pages) {
  m_numberOfPages = pages;
  // Keeps the zero-based page in range: with page 4 current, a count of 3 makes it 2, and a count
  // of 0 makes it 0.
  if (m_currentPage >= m_numberOfPages) m_currentPage = m_numberOfPages > 0 ? m_numberOfPages - 1 : 0;
  setNeedsLayout();
}

void ZVPageControl::setCurrentPage(unsigned page) {
  // Not limited while there are no pages, so a page set before the count survives: page 3, then a
  // count of 5, leaves 3. setNumberOfPages does the limiting later.
  if (m_numberOfPages > 0 && page > m_numberOfPages - 1) page = m_numberOfPages - 1;
  const unsigned old = m_currentPage;
  willChangeValueForKey(QStringLiteral("currentPage"));
  m_currentPage = page;
  didChangeValueForKey(QStringLiteral("currentPage"));
  // Setting the same page again still sends the change notices above but starts no fade.
  if (page != old) didSetCurrentPage(old, page);
  setNeedsDisplay(true);
}

void ZVPageControl::didSetCurrentPage(unsigned oldPage, unsigned newlySelectedPage) {
  // When a layout is due, the layers are about to be rebuilt with the right colours, so there is
  // nothing to fade.
  if (m_needsLayout || m_dotLayers.empty()) return;
  if (oldPage < m_dotLayers.size())
    m_dotLayers[oldPage]->addAnimation(fillColorAnimation(m_pageIndicatorTintColor), QStringLiteral("oldPageAnimation"));
  if (newlySelectedPage < m_dotLayers.size())
    m_dotLayers[newlySelectedPage]->addAnimation(fillColorAnimation(m_currentPageIndicatorTintColor),
                                                 QStringLiteral("newPageAnimation"));
}

std::unique_ptr<QVariantAnimation> ZVPageControl::fillColorAnimation(RGBAColor color) const {
  auto animation = std::make_unique<QVariantAnimation>();
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  // The duration is kept in seconds and Qt takes milliseconds: 0.04 becomes 40.
  animation->setDuration(int(std::lround(m_animationDuration * 1000)));
  animation->setProperty(EndColorProperty, QVariantList{color.red, color.green, color.blue, color.alpha});
  return animation;
}

void ZVPageControl::setHidesForSinglePage(bool hides) {
  m_hidesForSinglePage = hides;
  setNeedsLayout();
}

void ZVPageControl::setDotLength(double length) {
  m_dotLength = length;
  setNeedsLayout();
}

void ZVPageControl::setDotMargin(double margin) {
  m_dotMargin = margin;
  setNeedsLayout();
}

void ZVPageControl::setPageIndicatorTintColor(RGBAColor color) {
  m_pageIndicatorTintColor = color;
  setNeedsLayout();
}

void ZVPageControl::setCurrentPageIndicatorTintColor(RGBAColor color) {
  m_currentPageIndicatorTintColor = color;
  setNeedsLayout();
}

void ZVPageControl::layout() {
  // Dropping the old layers also ends their animations, as no one else shares them here; the new
  // dots start in their final colours.
  m_dotLayers.clear();
  m_needsLayout = false;
  // Remembered so that drawRect notices a resize even when no layout was asked for.
  m_laidOutSize = bounds().size;
  const std::vector<Rect> dots = dotRects();
  for (size_t i = 0; i < dots.size(); ++i) {
    auto dot = make<ZVPageDotLayer>();
    dot->frame = dots[i];
    dot->fillColor = i == m_currentPage ? m_currentPageIndicatorTintColor : m_pageIndicatorTintColor;
    dot->control = WeakRef<ZVPageControl>(this);
    m_dotLayers.push_back(dot);
  }
}

std::vector<Rect> ZVPageControl::dotRects() const {
  std::vector<Rect> dots;
  // No rectangles means no dots drawn, no clicks taken and no accessibility children.
  if (m_numberOfPages == 0 || (m_hidesForSinglePage && m_numberOfPages < 2)) return dots;
  const Rect b = bounds();
  // There is one margin fewer than dots. Three dots of 5 with margins of 8 take 15 + 16 = 31, so
  // in a width of 100 they start at 34.5, 47.5 and 60.5.
  const double total = m_dotLength * m_numberOfPages + m_dotMargin * (m_numberOfPages - 1);
  for (unsigned i = 0; i < m_numberOfPages; ++i)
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
    // Offsets are in units of the radius. In a dot of 5, a point 2 across and 1 up from the centre
    // gives 0.64 + 0.16 = 0.8, a hit; a corner gives 2, a miss.
    if (dx * dx + dy * dy <= 1) {
      setCurrentPage(unsigned(i));
      // Comes after the page is set, so that what is reported is the new page; it also runs when
      // the clicked dot was already current.
      userActed();
      accessibilityChildrenDidChange();
      return;
    }
  }
}

void ZVPageControl::drawRect(const Rect&) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  // Must come before the loop, which draws from the layers' stored frames and colours.
  if (m_needsLayout || m_laidOutSize != bounds().size) layout();
  for (const Ref<ZVPageDotLayer>& dot : m_dotLayers) {
    g->setFillColor(dot->fillColor);
    g->beginPath();
    GraphicsPath path;
    path.addEllipseInRect(dot->frame);
    g->addPath(path);
    g->fillPath();
  }
}

}  // namespace vg
