// A new balloon around its text, and the text settings a balloon hands to its bubbles.
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"

namespace vg {

// Builds a balloon from the inside out: a bubble is fitted to its text, a tail is hung from the
// fitted frame, and the balloon's geometry is read from the two at the end. Afterwards the balloon
// acts as a front for its bubbles: setters write to every bubble, and getters report a value when
// all bubbles agree on it. Line spacing is the exception, as it is read from the balloon's own
// style.
Ref<Balloon> Balloon::balloonWithTypeStyleAndAttributedText(int32_t type, StyleDef* style,
                                                            const AttributedString* text) {
  Ref<Balloon> balloon = create(type, style);
  auto bubble = Bubble::create({newBalloonWidthForType(type), kNewBalloonHeight}, type, balloon.get());
  balloon->addElement(bubble.get());
  // The layout must come first, because the resize takes its measure from it.
  auto fit = [&] {
    bubble->relayoutText();
    bubble->resizeToFitLayout();
  };
  // Works on a copy, so applying the style below does not alter the caller's text; null becomes an
  // empty string.
  Ref<AttributedString> own = text ? Ref<AttributedString>(text->mutableAttributedStringCopy()) : AttributedString::withString();
  bubble->setString(own.get());
  bubble->updateStringFromStyle();
  fit();
  // A bubble taller than wide is laid on its side, 80 by 120 becoming 120 by 80, and fitted once
  // more as the lines now break differently. This happens once, so the final shape may still be
  // tall.
  if (bubble->size().height > bubble->size().width) {
    bubble->resizeToSize({bubble->size().height, bubble->size().width});
    fit();
  }
  Rect frame = bubble->frame();
  auto tail = make<Tail>();
  // The tail ends at the frame's corner of least x and greatest y: a frame at (10, 20) sized 100
  // by 60 gives (10, 80).
  tail->initWithEndPointBalloon({frame.origin.x, frame.origin.y + frame.size.height}, balloon.get());
  balloon->addElement(tail.get());
  if (type == kBubbleTypeThought) balloon->changeTailKind(kTailKindBubbles);
  else if (type == kBubbleTypeExclaim || type == kBubbleTypeExclaim2) tail->setTailType(kTailTypeJagged);
  Point c = bubble->center();
  // The bubble moves 10 away from the tail's end, which stays put. The start point and control
  // points are then renewed, since they still belong to the old centre.
  bubble->setCenter({c.x, c.y - 10});
  tail->setStartPoint(bubble->center());
  tail->resetControlPoints();
  balloon->updateGeometryFromSubcomponents();
  return balloon;
}

Ref<Balloon> Balloon::balloonWithTypeStyleAndText(int32_t type, StyleDef* style, const QString& text) {
  return balloonWithTypeStyleAndAttributedText(type, style, AttributedString::withString(text).get());
}

int Balloon::textAlignment() const {
  std::vector<Bubble*> all = bubbles();
  if (all.empty()) return 0;
  int first = all.front()->textAlignment();
  for (Bubble* b : all)
    if (b->textAlignment() != first) return 0;
  return first;
}

void Balloon::setTextAlignment(int alignment) {
  willChangeValueForKey(QStringLiteral("textAlignment"));
  for (Bubble* b : bubbles()) b->setTextAlignment(alignment);
  didChangeValueForKey(QStringLiteral("textAlignment"));
}

double Balloon::lineSpacing() const {
  Value own = effectiveStyleValue(StyleTextLineSpacing);
  // Falls back to single spacing when the style has no value.
  return own ? own.toDouble() : 1.0;
}

void Balloon::setLineSpacing(double spacing) {
  setFloatValueForKey(float(spacing), StyleTextLineSpacing);
  for (Bubble* b : bubbles()) b->setLineSpacing(spacing);
}

// Returns -1 without bubbles and 0 when they differ, so a 0 may also be a value they share. The
// comparison is exact, and the result is narrowed to float: a shared 0.1 comes back as about
// 0.1000000015.
double Balloon::commonBubbleValue(double (Bubble::*getter)() const) const {
  std::vector<Bubble*> all = bubbles();
  if (all.empty()) return -1.0;
  double first = (all.front()->*getter)();
  for (Bubble* b : all)
    if ((b->*getter)() != first) return 0.0;
  return double(float(first));
}

double Balloon::paragraphSpacing() const { return commonBubbleValue(&Bubble::paragraphSpacing); }
double Balloon::paragraphSpacingBefore() const { return commonBubbleValue(&Bubble::paragraphSpacingBefore); }
double Balloon::kerning() const { return commonBubbleValue(&Bubble::kerning); }

void Balloon::setParagraphSpacing(double spacing) {
  for (Bubble* b : bubbles()) b->setParagraphSpacing(spacing);
}

void Balloon::setParagraphSpacingBefore(double spacing) {
  for (Bubble* b : bubbles()) b->setParagraphSpacingBefore(spacing);
}

void Balloon::setKerning(double kerning) {
  for (Bubble* b : bubbles()) b->setKerning(kerning);
}

// An empty value means no bubbles or differing ones.
Value Balloon::valueForFontAspect(int aspect) const {
  const std::vector<Bubble*> all = bubbles();
  if (all.empty()) return {};
  const Value first = all.front()->valueForFontAspect(aspect);
  for (Bubble* b : all)
    if (!b->valueForFontAspect(aspect).isEqual(first)) return {};
  return first;
}

void Balloon::setValueForFontAspect(const Value& value, int aspect) {
  for (Bubble* b : bubbles()) b->setValueForFontAspect(value, aspect);
}

void Balloon::relayoutText() {
  for (Bubble* b : bubbles()) {
    // The storage is synchronised first so that the layout works on the current text.
    b->syncTextStorage();
    b->relayoutText();
  }
}

}  // namespace vg
