// Layout of a text element inside its outline, staleness, and fitting the frame to the text.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ElementKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextGeometry.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextModelSupport.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVVerticalLayoutManager.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Text/LayoutState.h"
#include "Platform/Text/TextStorage.h"

namespace vg {

namespace {

constexpr double LargestContainerExtent = std::numeric_limits<float>::max();
// Growth without a comic to bound it stops at this text area or after this many steps.
constexpr double UnboundedFitExtent = 100000;
constexpr int MaximumFitSteps = 500;

Ref<ZVBezierPath> clockwise(const Ref<ZVBezierPath>& path) {
  return path->isClockwise() ? path : path->bezierPathByReversingPath();
}

Size sizeOfShape(const ZVBezierPath* shape) { return shape ? shape->bounds().size : Size{}; }

// Walks depth first in list order, the order textElementsAfterElement() relies on. A text element
// is taken itself and its own sub-elements are not entered.
void collectTextElements(const ElementList& elements, std::vector<TextElement*>& out) {
  for (const Ref<Element>& e : elements) {
    if (auto* text = dynamic_cast<TextElement*>(e.get())) out.push_back(text);
    else if (const ElementList* sub = e->subElements()) collectTextElements(*sub, out);
  }
}

}  // namespace

std::vector<TextElement*> textElementsOfPage(const Page* page) {
  std::vector<TextElement*> out;
  if (page) collectTextElements(page->elements(), out);
  return out;
}

// For texts A, B, C on the page, asking for B yields C alone. An element that is not on the page,
// or is no text element, is not found and yields an empty list.
std::vector<TextElement*> textElementsAfterElement(const Page* page, const Element* element) {
  std::vector<TextElement*> all = textElementsOfPage(page);
  auto it = std::find(all.begin(), all.end(), element);
  if (it == all.end()) return {};
  return {it + 1, all.end()};
}

LayoutManager* TextElement::layoutManager() const { return m_layoutManager.get(); }

void TextElement::setTextIsBeingEdited(bool editing) {
  postNotificationNameDetails(ElementWillChangeNotification, TextKey::textIsBeingEdited);
  m_textIsBeingEdited = editing;
  postNotificationNameDetails(ElementDidChangeNotification, TextKey::textIsBeingEdited);
}

// Geometry of the text.

Rect TextElement::textFrame() const {
  Ref<ZVBezierPath> outline = outlinePath();
  return outline ? outline->bounds() : Rect{};
}

Ref<ZVBezierPath> TextElement::textOutline() const {
  Ref<ZVBezierPath> outline = outlinePath();
  if (!outline) return nullptr;
  Ref<ZVAffineTransform> rotation = rotationTransformWithAngle(angle());
  return rotation ? rotation->transformBezierPath(outline.get()) : outline;
}

// Turns the outline by the angle, combines it with the panel's clipping path, then turns the
// result back: an angle of 30 goes +30, cut, -30. The clip thus cuts where the panel lies, while
// lines still run along the element's own axes. Null means no outline, no clipping path or nothing
// left after the cut, and doLayoutWithShape() then lays nothing out.
Ref<ZVBezierPath> TextElement::shapeForText() const {
  Ref<ZVBezierPath> shape = textOutline();
  if (!shape) return nullptr;
  if (isClipped()) {
    Ref<ZVBezierPath> clip = panel()->clippingPath();
    if (!clip) return nullptr;
    shape = clockwise(clip)->bezierPathWithBooleanOperationWithBezierPath(1, clockwise(shape).get());
    if (!shape || shape->isEmpty()) return nullptr;
  }
  if (Ref<ZVAffineTransform> back = rotationTransformWithAngle(-angle())) shape = back->transformBezierPath(shape.get());
  return shape;
}

// Just texts later in page order push this one aside, so of two overlapping texts that both wrap,
// the earlier gives way. Paths are moved into container coordinates: first the element's rotation
// is undone, then the frame corner and text offset are subtracted. With the frame at (100, 50) and
// an offset of (10, 0), an unrotated point (130, 70) becomes (20, 20).
std::vector<GraphicsPath> TextElement::textExclusionPaths() const {
  std::vector<GraphicsPath> paths;
  Page* p = page();
  if (!m_wrapText || !p) return paths;
  Rect f = frame();
  Ref<ZVAffineTransform> toContainer = rotationTransformWithAngle(-angle());
  if (!toContainer) toContainer = ZVAffineTransform::transform();
  Ref<ZVAffineTransform> shift = ZVAffineTransform::transform();
  shift->translateXByYBy(-f.minX() - m_textOffset.x, -f.minY() - m_textOffset.y);
  toContainer->appendTransform(shift.get());
  Rect mine = extent();
  for (TextElement* other : textElementsAfterElement(p, this)) {
    if (!RectIntersectsRect(other->extent(), mine)) continue;
    if (Ref<ZVBezierPath> clip = other->clippingPath())
      paths.push_back(toContainer->transformBezierPath(clip.get())->nativeBezierPath());
  }
  return paths;
}

// With a stroke the margin grows by half the stroke width: margin 4 and stroke width 3 give 5.5.
// Compact outlines with a count above 1 leave it at 4.
float TextElement::layoutMargin() const {
  float margin = effectiveStyleValue(StyleTextMargin).toFloat();
  if (!effectiveStyleValue(StyleStrokeEnabled).toBool()) return margin;
  bool compactOutlines = effectiveStyleValue(StyleStrokeOutlineCompact).toBool() &&
                         effectiveStyleValue(StyleStrokeOutlineCount).toInt() > 1;
  if (!compactOutlines) margin += 0.5f * effectiveStyleValue(StyleStrokeWidth).toFloat();
  return margin;
}

// Values other than 0 and 2 come out as 1, so an unset style is laid out like 1.
int TextElement::layoutJustification() const {
  Value v = effectiveStyleValue(StyleTextVerticalJustification);
  if (!v) return 1;
  int j = v.toInt();
  return j == 0 || j == 2 ? j : 1;
}

// Layout.

Ref<MutableAttributedString> TextElement::defaultEmptyAttributedString() const {
  // One space stands in for empty text so that layout has a character to carry font, colour and
  // underline. The range of length 1 matches that string and must change with it.
  Ref<MutableAttributedString> text = MutableAttributedString::withString(QStringLiteral(" "));
  Range all{0, 1};
  if (Value font = effectiveStyleValue(StyleFontFont)) vg::setValueForFontAspect(*text, font, ZVFontAspectFont, all);
  if (Value color = effectiveStyleValue(StyleFontColor)) vg::setValueForFontAspect(*text, color, ZVFontAspectColor, all);
  vg::setValueForFontAspect(*text, Value(effectiveStyleValue(StyleFontUnderlined).toBool()), ZVFontAspectUnderline, all);
  return text;
}

// Builds storage, manager and container on first need; relayoutTextIfNeeded() and
// doLayoutWithShape() call it while there is no container.
void TextElement::_configureLayoutManager() {
  m_textStorage = TextStorage::withAttributedString(emptyString() ? *defaultEmptyAttributedString() : *string());
  m_layoutManager = make<ZVVerticalLayoutManager>();
  m_layoutManager->setDelegate(this);
  m_textStorage->addLayoutManager(m_layoutManager);
  m_textContainer = ZVShapeTextContainer::withContainerSize({LargestContainerExtent, LargestContainerExtent});
  m_textContainer->setWidthTracksTextView(true);
  m_textContainer->setHeightTracksTextView(true);
  // A threaded caption answers its thread's layout manager: the container joins that flow.
  if (LayoutManager* manager = layoutManager()) manager->addTextContainer(m_textContainer);
}

void TextElement::syncTextStorage() {
  // Without a storage the flag is enough, since _configureLayoutManager() will fill the storage
  // from the string.
  if (!m_textStorage) {
    m_needsToRelayout = true;
    return;
  }
  bool empty = emptyString();
  Ref<MutableAttributedString> text = empty ? defaultEmptyAttributedString() : string();
  if (m_textStorage->isEqualToAttributedString(*text)) return;
  m_needsToRelayout = true;
  replaceTextStorageContents(*text);
}

void TextElement::relayoutText() {
  m_needsToRelayout = true;
  relayoutTextIfNeeded();
}

bool TextElement::layoutInputsMoved() const { return size() != m_laidOutSize || angle() != m_laidOutAngle; }

// Brings the layout up to date and answers the glyph range in this container. Exclusion paths are
// renewed on each call, even with the flag clear, because they depend on other elements too.
Range TextElement::relayoutTextIfNeeded() {
  if (!m_textContainer) _configureLayoutManager();
  if (layoutInputsMoved()) m_needsToRelayout = true;
  Ref<ZVBezierPath> shape = shapeForText();
  m_textContainer->setExternalExclusionPaths(textExclusionPaths());
  return doLayoutWithShape(shape.get());
}

Range TextElement::doLayoutWithShape(const ZVBezierPath* shape) {
  if (!m_textContainer) _configureLayoutManager();
  if (!shape || shape->isEmpty()) {
    m_needsToRelayout = false;
    return {0, 0};
  }
  LayoutManager* manager = layoutManager();
  if (!manager) return {0, 0};
  bool reshaped = m_needsToRelayout;
  if (m_needsToRelayout) {
    Rect f = frame();
    // Remembers whether the panel cut into the frame; keyPathChangedFromValueToValue() needs this
    // to lay out text again that moves back fully inside.
    m_wasClipped = isClipped() && !RectContainsRect(panel()->frame(), f);
    Ref<ZVBezierPath> local = shape->copyPath();
    local->transformUsingAffineTransform(AffineTransformMakeTranslation(-f.minX(), -f.minY()));
    m_textContainer->setShape(local);
    m_textContainer->setMargin(layoutMargin());
    // The manager has to hear of the new shape and margin after both are set, or it would keep
    // lines made for the old ones.
    manager->textContainerChangedGeometry(m_textContainer.get());
    if (auto* vertical = dynamic_cast<ZVVerticalLayoutManager*>(manager)) {
      int justification = layoutJustification();
      if (vertical->justification() != justification) vertical->setJustification(justification);
    }
    m_needsToRelayout = false;
    m_laidOutSize = f.size;
    m_laidOutAngle = angle();
  }
  // Nothing moved and the text is unchanged: the current layout stands.
  if (reshaped || !manager->state().laidOut) manager->ensureLayoutForTextContainer(m_textContainer.get());
  return manager->glyphRangeForTextContainer(m_textContainer.get());
}

void TextElement::layoutManagerDidCompleteLayoutForTextContainer(LayoutManager&, TextContainer* container, bool atEnd) {
  if (atEnd && !container) {
    m_tooSmall = true;
    return;
  }
  float fontSize = valueForFontAspect(ZVFontAspectSize).toFloat();
  double height = container ? container->containerSize().height : 0;
  // A font size above 0.7 of the container height also counts as too small: size 12 fails at
  // height 16, where the bound is 11.2, and passes at 18, where it is 12.6. No container means
  // height 0, so a positive size fails.
  m_tooSmall = !emptyString() && fontSize > 0.7 * height;
}

// Texts that wrap around this one take their exclusion paths from its outline, so those
// overlapping it are laid out first. Elements under the same main element are passed over.
void TextElement::updateLayoutForKey(const QString& key) {
  if (Page* p = page()) {
    Rect mine = extent();
    Element* main = mainElement();
    for (TextElement* other : textElementsOfPage(p)) {
      if (other == this || other->mainElement() == main || !other->wrapText()) continue;
      if (RectIntersectsRect(other->extent(), mine)) other->relayoutText();
    }
  }
  if (m_wrapText || key == ElementKey::size) m_needsToRelayout = true;
  relayoutTextIfNeeded();
}

// Fitting.

bool TextElement::shouldResizeWidthWhenEditing() const {
  Panel* p = panel();
  if (!shouldClip() || !p) return false;
  Rect pf = p->frame(), f = frame();
  // Width may grow while the panel reaches past the frame on at least one side: panel 0 to 200 and
  // frame 50 to 150 qualifies. Without clipping or a panel the width stays fixed and just the
  // height grows.
  return pf.minX() < f.minX() || pf.maxX() > f.maxX();
}

bool TextElement::shouldResizeHeightWhenEditing() const {
  Panel* p = panel();
  if (!shouldClip() || !p) return true;
  Rect pf = p->frame(), f = frame();
  // False only when the frame passes the panel at both ends, as with panel 10 to 90 and frame 0 to
  // 100.
  return !(pf.minY() > f.minY() && f.maxY() > pf.maxY());
}

// Enlarges the frame step by step until m_tooSmall clears, a limit is met or the shape stops
// growing. True means that resizing was tried, not that the text now fits.
bool TextElement::resizeToFitLayout() {
  if (!m_textContainer) _configureLayoutManager();
  if (m_textStorage->length() == 0) return false;
  bool growWidth = shouldResizeWidthWhenEditing(), growHeight = shouldResizeHeightWhenEditing();
  if (!growWidth && !growHeight) return false;
  relayoutTextIfNeeded();
  Size previous = sizeOfShape(shapeForText().get());
  if (!m_tooSmall) return false;
  Rect limit{{0, 0}, {UnboundedFitExtent, UnboundedFitExtent}};
  if (Rect pageRect = textModelPageRect(comic()); !RectIsEmpty(pageRect)) limit = pageRect;
  bool keepCentered = shouldKeepCenteredWhenEditing();
  int justification = effectiveStyleValue(StyleTextVerticalJustification).toInt();
  // One pair of notices brackets the whole loop; the closing one for size makes
  // didChangeValueForKey() lay out once more.
  willChangeValueForKey(ElementKey::size);
  willChangeValueForKey(ElementKey::center);
  for (int step = 0; step < MaximumFitSteps; ++step) {
    Rect f = frame();
    double x = f.minX(), y = f.minY(), w = f.size.width, h = f.size.height;
    if (growWidth) {
      float dw = float(0.1 * w);
      w += dw;
      if (keepCentered) x -= 0.5 * dw;
    }
    if (growHeight) {
      // A tenth of the height, at most 5: 30 gains 3, 80 gains 5. Justification 2 then takes the
      // full gain off y, and 1 takes half.
      float dh = std::min(5.0f, float(0.1 * h));
      h += dh;
      if (justification == 2) y -= dh;
      else if (justification == 1) y -= 0.5 * dh;
      if (keepCentered) y += 0.5 * dh;
    }
    Rect r = textIntegralRect({{x, y}, {w, h}});
    moveToPoint(ZVCenterOfRect(r));
    resizeToSize(r.size);
    Size current = sizeOfShape(shapeForText().get());
    // Where the panel clips the outline, the shape may stop growing with the frame; further steps
    // would then gain nothing.
    if (previous.width >= current.width && previous.height >= current.height) break;
    if (current.width > limit.size.width || current.height > limit.size.height) {
      ZVLogWarn("unexpected huge frame while trying to layout the text");
      break;
    }
    relayoutText();
    previous = current;
    if (!m_tooSmall) break;
  }
  didChangeValueForKey(ElementKey::size);
  didChangeValueForKey(ElementKey::center);
  return true;
}

void TextElement::expandToFitUsingSelectedFont() {
  if (!emptyString()) resizeToFitLayout();
}

void TextElement::resizeToFitElementMarginMaxHeightMaxWidth(const Element* element, float margin, float maxHeight,
                                                            float maxWidth) {
  if (!element) return;
  setValueForKey(Value(margin), StyleTextMargin);
  Size other = element->size();
  double width = other.width <= 100 ? other.width : double(float(maxWidth * other.width));
  willChangeValueForKey(ElementKey::size);
  resizeToSize({width, 0});
  didChangeValueForKey(ElementKey::size);
  relayoutText();
  if (!m_tooSmall) return;
  double heightLimit = other.height * maxHeight;
  // The negated test also rejects NaN, and an infinite limit would let the loop run on for text
  // that does not come to fit.
  if (!(heightLimit > 0) || !std::isfinite(heightLimit)) return;
  double height = 0;
  do {
    height += 1;
    willChangeValueForKey(ElementKey::size);
    resizeToSize({width, height});
    didChangeValueForKey(ElementKey::size);
    relayoutText();
  } while (m_tooSmall && heightLimit > height);
}

void TextElement::resizeToFitElement(const Element* element) {
  resizeToFitElementMargin(element, effectiveStyleValue(StyleTextMargin).toFloat());
}

}  // namespace vg
