// The lettering style's defaults, the font interface of the inspectors and format
// bar, and the reactions to changes of the element's style.
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontAssistant.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontSubstitution.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Text/FontManager.h"

namespace vg {

namespace {
// Gives the lettering style its starting values, and carries font reads and edits between the
// inspectors and the font held in the style. An edit takes the present font, has the font manager
// or the font assistant derive a changed one and stores it under StyleFontFont. Bold, italic and
// family are computed from that font, so edits announce the keys that depend on it. When the style
// changes, the reactions at the end mark as stale just the stage of the glyph cache that the
// change affects.
const QString DisplayFamily = QStringLiteral("BadaBoom BB");
const QString DisplayFace = QStringLiteral("BadaBoomBB");
const QString ItalicKey = QStringLiteral("italic"), BoldKey = QStringLiteral("bold"),
              SelectedFontStyleKey = QStringLiteral("selectedFontStyle"),
              SelectedFontFamilyKey = QStringLiteral("selectedFontFamily"),
              SelectedFontSizeKey = QStringLiteral("selectedFontSize");

// The display face at 48 points, its free stand-in when it is not installed, else
// the user font.
Ref<Font> defaultLetteringFont() {
  Ref<Font> font = FontManager::shared().fontWithFamily(DisplayFamily, 0, RegularFontWeight, 48);
  if (!font) font = ZVFontWithNameSize(DisplayFace, 48);
  if (!font) {
    ZVLogWarn("Font: '%@' not available defaulting to system font", DisplayFamily);
    font = ZVUserFontOfSize(48);
  }
  ZVLogDebug("loaded font: %@", font ? font->description() : QString());
  return font;
}
}  // namespace

QStringList Lettering::requiredStyleFragments() {
  return {StyleFragmentComposite, StyleFragmentStroke, StyleFragmentShadow, StyleFragmentFill,
          StyleFragmentTexture,   StyleFragmentFont,   StyleFragmentLettering, StyleFragment3D};
}

void Lettering::adjustDefaultValuesInStyle(StyleDef& style) {
  style.changeValueForKey(styleColorCalibratedRGB(0.3, 0, 0, 1), StyleStrokeColor);
  style.changeValueForKey(styleColorCalibratedRGB(1, 1, 0.5, 1), StyleStrokeOutlineAltColor);
  style.changeFloatValueForKey(1.5f, StyleStrokeWidth);
  style.changeBoolValueForKey(true, StyleStrokeEnabled);
  style.changeIntValueForKey(3, StyleStrokeOutlineCount);
  style.changeIntValueForKey(1, StyleStrokeJoinStyle);
  style.changeBoolValueForKey(true, StyleFillEnabled);
  Ref<ZVGradient> gradient =
      ZVGradient::gradientWithStartingColorEndingColor(Color::calibratedRGB(1, 1, 0, 1), Color::calibratedRGB(1, 0, 0, 1));
  gradient->setAngle(90);
  style.changeValueForKey(Value(gradient), StyleFillGradient);
  // The style receives a copy of the font. If not even the user font could be had, the style keeps
  // the font value it came with.
  if (Ref<Font> font = defaultLetteringFont()) style.changeValueForKey(Value(font->copy()), StyleFontFont);
  style.changeValueForKey(styleColorCalibratedWhite(0, 1), StyleFontColor);
  // Joined by default, so a new lettering is laid out with ligatures and drawn as one merged
  // outline.
  style.changeBoolValueForKey(true, StyleLetteringJoined);
}

// Null when the style holds no font, which the methods below check for.
Ref<Font> Lettering::font() const { return effectiveStyleValue(StyleFontFont).asRef<Font>(); }

// Aspect 1 is the family, 3 the localized style name, 7 italic and 8 bold. Other aspects give an
// empty value, including 5, which can only be set.
Value Lettering::valueForFontAspect(int aspect) const {
  Ref<Font> f = font();
  switch (aspect) {
    case 1: return f ? Value(f->familyName()) : Value();
    case 3: return f ? Value(ZVFontAssistant::sharedFontAssistant().localizedStyleNameOfFont(*f)) : Value();
    case 7: return Value(italic());
    case 8: return Value(bold());
    default: return {};
  }
}

// Uses the same aspect numbers as valueForFontAspect(), and 5 for the size. Without a font nothing
// is stored, though aspects 1 and 3 still send their notifications.
void Lettering::setValueForFontAspect(const Value& value, int aspect) {
  Ref<Font> f = font();
  switch (aspect) {
    case 1:
      // Another family may lack the present bold or italic face, so both keys are announced along
      // with the change.
      willChangeValueForKey(ItalicKey);
      willChangeValueForKey(BoldKey);
      if (f) setValueForKey(Value(FontManager::shared().convertFontToFamily(f, value.string())), StyleFontFont);
      didChangeValueForKey(ItalicKey);
      didChangeValueForKey(BoldKey);
      break;
    case 3: {
      willChangeValueForKey(ItalicKey);
      willChangeValueForKey(BoldKey);
      // The inspector passes a localized style name, which has to be turned into a face of the
      // present family. If none is found the name is empty and the font stays.
      QString face = f ? ZVFontAssistant::sharedFontAssistant().faceOfFontWithFamilyAndLocalizedStyle(f->familyName(),
                                                                                                      value.string())
                       : QString();
      if (!face.isEmpty()) setValueForKey(Value(FontManager::shared().convertFontToFace(f, face)), StyleFontFont);
      didChangeValueForKey(ItalicKey);
      didChangeValueForKey(BoldKey);
      break;
    }
    case 5: _changeFontSizeByDelta(value.toDouble()); break;
    case 7: setItalic(value.toBool()); break;
    case 8: setBold(value.toBool()); break;
    default: break;
  }
}

bool Lettering::bold() const {
  Ref<Font> f = font();
  return f && ZVFontAssistant::sharedFontAssistant().isBold(*f);
}

bool Lettering::italic() const {
  Ref<Font> f = font();
  return f && ZVFontAssistant::sharedFontAssistant().isItalic(*f);
}

namespace {
// Shared by setBold() and setItalic(). The present font is converted to gain or lose the one
// trait, and without a font nothing happens.
void convertTrait(Lettering& lettering, unsigned trait, bool on) {
  Ref<Font> f = lettering.font();
  if (!f) return;
  ZVFontAssistant& assistant = ZVFontAssistant::sharedFontAssistant();
  Ref<Font> converted = on ? assistant.convertFontToHaveTrait(f, trait) : assistant.convertFontToNotHaveTrait(f, trait);
  lettering.setValueForKey(Value(converted), StyleFontFont);
}
}  // namespace

void Lettering::setBold(bool on) {
  // Bold is part of the style name shown for the font, so the selected style is announced as
  // changing too.
  willChangeValueForKey(SelectedFontStyleKey);
  convertTrait(*this, BoldFontMask, on);
  didChangeValueForKey(SelectedFontStyleKey);
}

void Lettering::setItalic(bool on) {
  willChangeValueForKey(SelectedFontStyleKey);
  convertTrait(*this, ItalicFontMask, on);
  didChangeValueForKey(SelectedFontStyleKey);
}

// The value is a difference in points, not a size: a font of 48 with a delta of 2 becomes 50.
void Lettering::_changeFontSizeByDelta(double delta) {
  Ref<Font> f = font();
  if (!f) return;
  Ref<Font> converted = FontManager::shared().convertFontToSize(f, f->pointSize() + delta);
  double w = size().width, h = size().height;
  const float tenth = 0.1f;
  // The element grows or shrinks by a tenth, however large the delta is: 200 by 50 becomes 220 by
  // 55 for a delta of 1 as well as of 10, and 180 by 45 for a negative one.
  if (delta > 0) resizeToSize({w + tenth * w, h + tenth * h});
  else resizeToSize({w - tenth * w, h - tenth * h});
  setValueForKey(Value(converted), StyleFontFont);
  setNeedsFullRebuild();
}

void Lettering::fontStyleWillChangeForKey(const QString&) {
  // fontStyleChangedForKey() closes these keys in the reverse order, so that the notifications
  // nest. A key added here must be added there as well.
  for (const QString* key : {&ItalicKey, &BoldKey, &SelectedFontStyleKey, &SelectedFontFamilyKey, &SelectedFontSizeKey})
    willChangeValueForKey(*key);
}

void Lettering::fontStyleChangedForKey(const QString&) {
  for (const QString* key : {&SelectedFontSizeKey, &SelectedFontFamilyKey, &SelectedFontStyleKey, &BoldKey, &ItalicKey})
    didChangeValueForKey(*key);
  // A new font changes the outlines themselves, so everything derived from them is made again.
  setNeedsFullRebuild();
}

void Lettering::styleChangedWithInfo(const Dictionary& info) {
  QString key = info.get(QStringLiteral("keyPath")).string();
  if (key == StyleFontFont) {
    // The outlines come from the font, so the rebuild has to start at the first stage; the later
    // ones follow from it.
    m_needsGlyphRebuild = true;
  } else if (key == StyleLetteringLayoutMode) {
    // A lettering with a layout mode of its own does not follow the mode of its style definition.
    if (!hasOverrideForKey(StyleLetteringLayoutMode) && styleDef())
      changeLayoutMode(styleDef()->valueForKey(StyleLetteringLayoutMode).toInt());
  } else if (key == StyleLetteringLayoutAlignWithPath) {
    // Alignment only turns the finished glyphs on the path, so glyph infos and bounds stay valid.
    m_needsCachedPathRebuild = true;
  }
  // The base class comes last, so that anything it sets off already finds the flags raised.
  Assembly::styleChangedWithInfo(info);
}

}  // namespace vg
