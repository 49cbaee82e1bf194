// A balloon's style: its fragments and default adjustments, and how style changes
// reach its bubbles and tails.
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ElementKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontSubstitution.h"

namespace vg {

namespace {
// Gives a balloon its default look and spreads style changes to its parts. A change is handled by
// Assembly for the balloon itself and, in most setters, then passed to the elements with the same
// key and value. Keys that show the same state under another name are announced around the store,
// and changes touching text layout end in a relayout of the bubbles.
const QString BalloonFontFamily = QStringLiteral("Lint McCree Intl BB");
const QString BalloonTypeKey = QStringLiteral("balloonType"), TypeKey = QStringLiteral("type"),
              TailIsStrokedKey = QStringLiteral("tailIsStroked");
}  // namespace

QStringList Balloon::requiredStyleFragments() {
  return {StyleFragmentComposite, StyleFragmentStroke, StyleFragmentShadow, StyleFragmentFill, StyleFragmentTexture,
          StyleFragmentFont,      StyleFragmentText,   StyleFragmentImage,  StyleFragmentBalloon};
}

// Sets an opaque black stroke 2 wide, a plain white fill given as a one-colour gradient, and black
// text that is not underlined.
void Balloon::adjustDefaultValuesInStyle(StyleDef& style) {
  style.changeValueForKey(styleColorCalibratedWhite(0, 1), StyleStrokeColor);
  style.changeFloatValueForKey(2.0f, StyleStrokeWidth);
  style.changeBoolValueForKey(true, StyleStrokeEnabled);
  style.changeValueForKey(styleGradientWithSingleColor(styleColorCalibratedRGB(1, 1, 1, 1)), StyleFillGradient);
  Value font = styleFontNamed(BalloonFontFamily, 10);
  // The font is sought in three steps: the named family, its substitute, then the user's system
  // font with a warning. Each step runs only when the one before returned an empty value, and all
  // use size 10.
  if (!font) font = styleFontNamed(ZVSubstituteFamilyForFamily(BalloonFontFamily), 10);
  if (!font) {
    ZVLogWarn("Font: '%@' not available defaulting to system font", BalloonFontFamily);
    font = styleUserFontOfSize(10);
  }
  style.changeValueForKey(font, StyleFontFont);
  style.changeValueForKey(styleColorCalibratedWhite(0, 1), StyleFontColor);
  style.changeBoolValueForKey(false, StyleFontUnderlined);
  style.changeIntValueForKey(1, StyleTextVerticalJustification);
}

// The bubble type and tail kind are also observed under other key names, which the store itself
// would not announce. The will and did calls must enclose the store and be nested in opposite
// order, so observers see the old value before it and the new one after.
void Balloon::_doSetValueForUndefinedKey(const Value& value, const QString& key) {
  bool type = key == StyleBalloonBubbleType, kind = key == StyleBalloonTailKind;
  if (type) {
    willChangeValueForKey(BalloonTypeKey);
    willChangeValueForKey(TypeKey);
  }
  if (kind) willChangeValueForKey(TailIsStrokedKey);
  Assembly::_doSetValueForUndefinedKey(value, key);
  if (kind) didChangeValueForKey(TailIsStrokedKey);
  if (type) {
    didChangeValueForKey(TypeKey);
    didChangeValueForKey(BalloonTypeKey);
  }
}

void Balloon::_setValueForFontKey(const Value& value, const QString& key) {
  Assembly::_setValueForFontKey(value, key);
  // The parts follow the balloon, so they receive the value when its own style already holds it.
  for (const auto& e : ElementList(elements())) e->_setValueForFontKey(value, key);
}

void Balloon::_setValueForTextKey(const Value& value, const QString& key) {
  Assembly::_setValueForTextKey(value, key);
  for (const auto& e : ElementList(elements())) e->_setValueForTextKey(value, key);
}

// These four notices go straight to the parts and do not call Assembly. A will notice needs its
// matching did notice, or a part is left halfway through a change.
void Balloon::fontStyleWillChangeForKey(const QString& key) {
  for (const auto& e : ElementList(elements())) e->fontStyleWillChangeForKey(key);
}

void Balloon::fontStyleChangedForKey(const QString& key) {
  for (const auto& e : ElementList(elements())) e->fontStyleChangedForKey(key);
}

void Balloon::textStyleWillChangeForKey(const QString& key) {
  for (const auto& e : ElementList(elements())) e->textStyleWillChangeForKey(key);
}

void Balloon::textStyleDidChangeForKey(const QString& key) {
  for (const auto& e : ElementList(elements())) e->textStyleDidChangeForKey(key);
}

void Balloon::didChangeValueForKey(const QString& key) {
  Assembly::didChangeValueForKey(key);
  // The relayout waits until the base class has finished its own notice. Keys outside the layout
  // properties leave the text alone, which avoids laying out every bubble on each small change.
  if (TextElement::layoutProperties().contains(key))
    for (Bubble* b : bubbles()) b->relayoutText();
}

void Balloon::applyNewStyle(StyleDef* style) {
  Assembly::applyNewStyle(style);
  // All parts get the same style object as the balloon, after the balloon has taken it.
  for (const auto& e : ElementList(elements())) e->applyNewStyle(style);
}

void Balloon::adaptToStyle(StyleDef* style) {
  Assembly::adaptToStyle(style);
  for (const auto& e : ElementList(elements())) e->adaptToStyle(style);
}

void Balloon::cleanOverrideForKey(const QString& key) {
  Assembly::cleanOverrideForKey(key);
  // Overrides are removed from the bubbles alone; tails are not touched here.
  for (Bubble* b : bubbles()) b->removeOverrideForKey(key);
}

void Balloon::keyPathChangedFromValueToValue(const QString& keyPath, const Value& oldValue, const Value& newValue) {
  // A change of panel matters to the bubbles only while the balloon is clipped, whereas switching
  // clipping itself is always passed on.
  if (keyPath == ElementKey::shouldClip || (keyPath == ElementKey::panel && shouldClip())) {
    for (Bubble* b : bubbles()) b->keyPathChangedFromValueToValue(keyPath, oldValue, newValue);
  } else if (keyPath.startsWith(QLatin1String("stroke"))) {
    for (Bubble* b : bubbles()) b->relayoutText();
  }
  // Assembly hears of the change in either case, and last, when the bubbles have already reacted.
  Assembly::keyPathChangedFromValueToValue(keyPath, oldValue, newValue);
}

}  // namespace vg
