/*
 * Measures, shortens and draws cell labels according to their text attributes. The paragraph
 * style's line break mode picks the path: wrapping labels are laid out in the given width, and
 * others are cut to one line with an ellipsis and placed by their alignment. Measuring and drawing
 * share the wraps test, so a label's size and its drawing follow the same choice.
 */
#include "Dozoruzidov/ZVAppKit/ImageBrowser/ZVCellLabelDrawing.h"

#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVStringDrawing.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/ParagraphStyle.h"

namespace vg {

namespace {

const ParagraphStyle* styleOf(const Attributes& attributes) {
  return attributes.get(ParagraphStyleAttributeName).as<ParagraphStyle>();
}

// Attributes without a paragraph style count as not wrapping.
bool wraps(const Attributes& attributes) {
  const ParagraphStyle* style = styleOf(attributes);
  return style && (style->lineBreakMode() == LineBreakMode::ByWordWrapping ||
                   style->lineBreakMode() == LineBreakMode::ByCharWrapping);
}

double oneLineWidth(const QString& text, const Attributes& attributes) {
  return sizeForRect(*AttributedString::withString(text, attributes), {}).width;
}

}  // namespace

Size zvLabelSize(const QString& label, const Attributes& attributes, double width) {
  if (label.isEmpty()) return {};
  Ref<AttributedString> text = AttributedString::withString(label, attributes);
  // The width matters for wrapping labels alone, and zero or less means no limit.
  if (width > 0 && wraps(attributes)) return sizeForWidth(*text, width);
  return sizeForRect(*text, {});
}

QString zvTailTruncatedLabel(const QString& label, const Attributes& attributes, double width) {
  if (label.isEmpty() || oneLineWidth(label, attributes) <= width) return label;
  static const QString ellipsis = QString(QChar(0x2026));
  // The longest prefix that fits with the ellipsis.
  qsizetype low = 0, high = label.size();
  // Everything up to low is known to fit, except the untested 0, and everything above high is too
  // long. Rounding mid up is what ends the loop: with low 3 and high 4 it tries 4, while rounding
  // down would try 3 again and again. If no prefix fits, the ellipsis alone is returned, even when
  // it is wider than the width.
  while (low < high) {
    const qsizetype mid = (low + high + 1) / 2;
    if (oneLineWidth(label.left(mid) + ellipsis, attributes) <= width) low = mid;
    else high = mid - 1;
  }
  return label.left(low) + ellipsis;
}

void zvDrawLabel(const QString& label, const Attributes& attributes, const Rect& rect) {
  GraphicsContext* gc = GraphicsContext::current();
  // Leaving before saveGState keeps the save and restore calls paired.
  if (!gc || label.isEmpty() || rect.size.width <= 0 || rect.size.height <= 0) return;
  gc->saveGState();
  // Wrapped text is given a width but no height, so the clip is what cuts off lines below the
  // rectangle.
  gc->clipToRect(rect);
  if (wraps(attributes)) {
    drawInWidth(*gc, *AttributedString::withString(label, attributes), rect.origin, rect.size.width);
  } else {
    const QString shown = zvTailTruncatedLabel(label, attributes, rect.size.width);
    Ref<AttributedString> text = AttributedString::withString(shown, attributes);
    const double width = sizeForRect(*text, {}).width;
    const ParagraphStyle* style = styleOf(attributes);
    const TextAlignment alignment = style ? style->alignment() : TextAlignment::Left;
    double x = rect.origin.x;
    // The line is placed by hand from its measured width: 60 wide in a rectangle of 100, it moves
    // 20 to be centred and 40 to sit at the right.
    if (alignment == TextAlignment::Center) x += (rect.size.width - width) / 2;
    else if (alignment == TextAlignment::Right) x += rect.size.width - width;
    // The extra point is slack, so that a rounding difference in the measured width doesn't break
    // the line.
    drawInWidth(*gc, *text, {x, rect.origin.y}, width + 1);
  }
  gc->restoreGState();
}

}  // namespace vg
