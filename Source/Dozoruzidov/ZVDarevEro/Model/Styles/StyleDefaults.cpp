/*
 * Fills styles with their starting values, fragment by fragment, and builds the default style of a
 * style type. The type name is looked up as a runtime class, which lists its required fragments;
 * each one is filled through storeDefaults, and the class may then adjust the result. Values go in
 * by the silent write, so no change notifications arise from the filling. After each fragment the
 * stored keys are checked against the key table, and a gap is only logged.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

namespace {

const QString FontFamily = QStringLiteral("Lint McCree Intl BB");
const QString CapsFontName = QStringLiteral("BadaBoom BB");

// Stores a font even when the preferred family cannot be found, using the user's font at size 9 in
// place of size 10. The warning records the substitution.
void setFont(StyleDef& s) {
  Value font = styleFontNamed(FontFamily, 10.0);
  if (!font) {
    ZVLogWarn("unable to specify font: '%@' - defaulting to system font", FontFamily);
    font = styleUserFontOfSize(9.0);
  }
  s.changeValueForKey(font, StyleFontFont);
  s.changeValueForKey(styleColorNamed("black"), StyleFontColor);
  s.changeBoolValueForKey(false, StyleFontUnderlined);
  s.changeBoolValueForKey(false, StyleFontOutlined);
  s.changeValueForKey(styleColorNamed("red"), StyleFontOutlineColor);
  s.changeFloatValueForKey(3.0f, StyleFontOutlineWidth);
}

// Fills the details although the caps start switched off, so enabling them later finds values
// already in place. The same approach is used for the shadow and 3D fragments.
void setCaps(StyleDef& s) {
  s.changeBoolValueForKey(false, StyleDecorativeCapsEnabled);
  s.changeIntValueForKey(1, StyleDecorativeCapsLength);
  // No substitute is tried here, unlike in setFont. If the family is not found, storing the empty
  // value leaves the key out.
  s.changeValueForKey(styleFontNamed(CapsFontName, 24.0), StyleDecorativeCapsFont);
  s.changeValueForKey(styleColorNamed("red"), StyleDecorativeCapsFontColor);
  s.changeBoolValueForKey(true, StyleDecorativeCapsFontStrokeEnabled);
  s.changeValueForKey(styleColorNamed("black"), StyleDecorativeCapsFontStrokeColor);
  s.changeFloatValueForKey(3.0f, StyleDecorativeCapsFontStrokeWidth);
  s.changeFloatValueForKey(0.0f, StyleDecorativeCapsXOffset);
  s.changeFloatValueForKey(0.0f, StyleDecorativeCapsYOffset);
  s.changeIntValueForKey(0, StyleDecorativeCapsMargin);
  s.changeBoolValueForKey(false, StyleDecorativeCapsClipCaptionStroke);
  s.changeBoolValueForKey(false, StyleDecorativeCapsBackgroundEnabled);
  s.changeValueForKey(styleColorNamed("black"), StyleDecorativeCapsBackgroundColor);
  s.changeBoolValueForKey(false, StyleDecorativeCapsBackgroundStrokeEnabled);
  s.changeFloatValueForKey(0.0f, StyleDecorativeCapsBackgroundStrokeWidth);
  s.changeIntValueForKey(1, StyleDecorativeCapsBackgroundStrokeType);
  s.changeValueForKey(styleColorNamed("red"), StyleDecorativeCapsBackgroundStrokeColor);
  s.changeIntValueForKey(0, StyleDecorativeCapsBackgroundType);
  s.changeFloatValueForKey(1.0f, StyleDecorativeCapsBackgroundScale);
  s.changeFloatValueForKey(0.0f, StyleDecorativeCapsBackgroundAngle);
}

// The gradient runs from white at 0.0 to black at 1.0 and serves two keys, the plain fill and the
// halftone.
void setFill(StyleDef& s) {
  Value gradient = styleGradientWithColorsAndLocations({{styleColorNamed("white"), 0.0}, {styleColorNamed("black"), 1.0}});
  s.changeBoolValueForKey(true, StyleFillEnabled);
  s.changeIntValueForKey(1, StyleFillType);
  s.changeValueForKey(gradient, StyleFillGradient);
  s.changeIntValueForKey(0, StyleFillImageMode);
  s.changeFloatValueForKey(1.0f, StyleFillImageScale);
  s.changeFloatValueForKey(0.5f, StyleFillImageTintOpacity);
  s.changeFloatValueForKey(1.0f, StyleFillOpacity);
  // A deep copy keeps the two keys from sharing one gradient object, so changing one in place
  // cannot alter the other.
  s.changeValueForKey(gradient.deepCopy(), StyleFillHalftoneGradient);
  // This key holds a gradient of a single colour, not a bare colour value, so readers must expect
  // the gradient type.
  s.changeValueForKey(styleGradientWithSingleColor(styleColorNamed("red")), StyleFillHalftoneColor);
  s.changeFloatValueForKey(10.0f, StyleFillHalftoneDotSize);
}

void setStroke(StyleDef& s) {
  s.changeBoolValueForKey(true, StyleStrokeEnabled);
  s.changeIntValueForKey(1, StyleStrokeType);
  s.changeValueForKey(styleColorNamed("black"), StyleStrokeColor);
  s.changeFloatValueForKey(1.5f, StyleStrokeWidth);
  s.changeIntValueForKey(0, StyleStrokeJoinStyle);
  s.changeIntValueForKey(0, StyleStrokeCapStyle);
  s.changeFloatValueForKey(25.0f, StyleStrokeMiterLimit);
  s.changeIntValueForKey(1, StyleStrokeOutlineCount);
  s.changeValueForKey(styleColorNamed("red"), StyleStrokeOutlineAltColor);
  s.changeBoolValueForKey(false, StyleStrokeOutlineCompact);
  s.changeIntValueForKey(0, StyleStrokeLeftEndPoint);
  s.changeIntValueForKey(0, StyleStrokeRightEndPoint);
}

void setBalloon(StyleDef& s) {
  s.changeIntValueForKey(0, StyleBalloonBubbleType);
  s.changeFloatValueForKey(0.0f, StyleBalloonBubbleVariety);
  s.changeIntValueForKey(0, StyleBalloonTailType);
  s.changeIntValueForKey(0, StyleBalloonTailKind);
  s.changeIntValueForKey(10, StyleBalloonTailWidth);
  s.changeIntValueForKey(0, StyleBalloonTailKindStrokeEndpoint);
  // The tail stroke starts with the same black, width 1.5 and type 1 as setStroke. The values are
  // written out separately, so changing one place does not change the other.
  s.changeValueForKey(styleColorNamed("black"), StyleBalloonTailKindStrokeColor);
  s.changeFloatValueForKey(1.5f, StyleBalloonTailKindStrokeWidth);
  s.changeIntValueForKey(1, StyleBalloonTailKindStrokeType);
}

void set3D(StyleDef& s) {
  s.changeBoolValueForKey(false, Style3DEnabled);
  s.changeValueForKey(styleColorNamed("red"), Style3DColor);
  s.changeValueForKey(styleColorNamed("black"), Style3DEdgesColor);
  s.changeBoolValueForKey(true, Style3DShouldShade);
  s.changeBoolValueForKey(false, Style3DShowEdges);
  s.changeFloatValueForKey(-30.0f, Style3DXOffset);
  s.changeFloatValueForKey(-30.0f, Style3DYOffset);
  s.changeFloatValueForKey(0.0f, Style3DLightAngle);
  s.changeFloatValueForKey(0.25f, Style3DDepth);
  s.changeFloatValueForKey(0.25f, Style3DPerspective);
}

// Returns false for a name that no branch matches, having stored nothing, which lets the caller
// skip its check. A new fragment needs a branch here as well as an entry in the key list.
bool storeDefaults(StyleDef& s, const QString& fragment) {
  if (fragment == StyleFragmentComposite) {
    s.changeFloatValueForKey(1.0f, StyleCompositeOpacity);
    s.changeIntValueForKey(0, StyleCompositeMode);
  } else if (fragment == StyleFragmentFill) {
    setFill(s);
  } else if (fragment == StyleFragmentTexture) {
    s.changeBoolValueForKey(false, StyleTextureEnabled);
    s.changeIntValueForKey(1, StyleTextureBlendMode);
  } else if (fragment == StyleFragmentFont) {
    setFont(s);
  } else if (fragment == StyleFragmentText) {
    s.changeIntValueForKey(1, StyleTextVerticalJustification);
    s.changeIntValueForKey(1, StyleTextHorizontalJustification);
    s.changeFloatValueForKey(1.0f, StyleTextLineSpacing);
    s.changeFloatValueForKey(2.0f, StyleTextMargin);
  } else if (fragment == StyleFragmentDecorativeCaps) {
    setCaps(s);
  } else if (fragment == StyleFragmentShadow) {
    s.changeBoolValueForKey(false, StyleShadowEnabled);
    // The colour itself is fully opaque black; the 0.75 is kept under its own key.
    s.changeValueForKey(styleColorCalibratedWhite(0.0, 1.0), StyleShadowColor);
    s.changeFloatValueForKey(0.75f, StyleShadowOpacity);
    s.changeFloatValueForKey(10.0f, StyleShadowBlurRadius);
    s.changeFloatValueForKey(4.0f, StyleShadowXOffset);
    s.changeFloatValueForKey(-4.0f, StyleShadowYOffset);
  } else if (fragment == StyleFragmentStroke) {
    setStroke(s);
  } else if (fragment == StyleFragmentBalloon) {
    setBalloon(s);
  } else if (fragment == StyleFragmentImage) {
    s.changeBoolValueForKey(false, StyleImageEnabled);
    // "None" is an ordinary string, so the key counts as present when the defaults are checked.
    s.changeValueForKey(Value("None"), StyleImageFilterID);
    s.changeFloatValueForKey(0.5f, StyleImageFilterParameter);
    s.changeBoolValueForKey(false, StyleImageInvert);
    s.changeBoolValueForKey(false, StyleImageColorize);
    s.changeValueForKey(styleColorNamed("blue"), StyleImageColor);
  } else if (fragment == StyleFragmentLettering) {
    s.changeBoolValueForKey(true, StyleLetteringJoined);
    s.changeFloatValueForKey(0.0f, StyleLetteringSpacing);
    s.changeFloatValueForKey(0.0f, StyleLetteringBaseline);
    s.changeIntValueForKey(0, StyleLetteringLayoutMode);
    s.changeBoolValueForKey(false, StyleLetteringLayoutAlignWithPath);
  } else if (fragment == StyleFragmentShape) {
    s.changeIntValueForKey(0, StyleShapeType);
    s.changeFloatValueForKey(10.0f, StyleShapeFactor);
  } else if (fragment == StyleFragment3D) {
    set3D(s);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void setDefaultValuesInStyleForFragment(StyleDef& style, const QString& fragment) {
  if (!storeDefaults(style, fragment)) return;
  // The pointer is used without a test, so every fragment storeDefaults accepts must have at least
  // one key in the table; keysInFragment returns null otherwise.
  for (const QString& key : *keysInFragment(fragment)) {
    // Picture handles have no default to store, so their absence is normal and gets no warning.
    if (key == StyleFillImageHandle || key == StyleTextureImageHandle) continue;
    if (key == StyleDecorativeCapsFont) continue;  // absent when its font is not installed
    if (!style.storedValue(key)) ZVLogWarn("Missing default value for key %@ of style fragment %@", key, fragment);
  }
}

QStringList requiredStyleFragmentsOfType(const QString& type) {
  // Runs before the lookup by name so that the model classes are there to be found.
  registerModelClasses();
  const Class* cls = Class::named(type);
  QStringList fragments;
  // An unknown type, or a class without this method, yields an empty list and not an error.
  if (!cls || !cls->respondsToClassMethod(QStringLiteral("requiredStyleFragments"))) return fragments;
  if (ArrayPtr list = cls->callClassMethod(QStringLiteral("requiredStyleFragments")).array())
    for (const Value& v : *list) fragments.append(v.string());
  return fragments;
}

// For an unknown type the result is still a style named "default", but with no settings. Callers
// get a new object each time and may rename or alter it.
Ref<StyleDef> defaultStyleForType(const QString& type) {
  auto style = StyleDef::createWithName(StyleNameDefault);
  for (const QString& fragment : requiredStyleFragmentsOfType(type)) setDefaultValuesInStyleForFragment(*style, fragment);
  // The adjustment comes after the base defaults so that the class has the last word. The method's
  // result is ignored, so a class has to change the style it is handed. The class lookup relies on
  // requiredStyleFragmentsOfType having registered the model classes.
  if (const Class* cls = Class::named(type); cls && cls->respondsToClassMethod(QStringLiteral("adjustDefaultValuesInStyle")))
    cls->callClassMethod(QStringLiteral("adjustDefaultValuesInStyle"), {Value(style)});
  return style;
}

QStringList styleTypes() {
  registerModelClasses();
  // Panel and page classes are obtained from ComicBase and asked for their type name, so those two
  // entries follow whichever classes it returns; the other six names are fixed.
  auto typeOf = [](const Class& cls) { return cls.callClassMethod(QStringLiteral("styleType")).string(); };
  return QStringList{QStringLiteral("Caption"), typeOf(ComicBase::panelClass()), QStringLiteral("Image"),
                     QStringLiteral("Balloon"), typeOf(ComicBase::pageClass()), QStringLiteral("Lettering"),
                     QStringLiteral("Shape"), QStringLiteral("Stamp")};
}

}  // namespace vg
