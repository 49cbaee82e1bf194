/*
 * Keeps the look of the controls as one table from string keys to colours, gradients, shadows,
 * fonts and plain values. The constructor fills in defaults, the typed setters all go through
 * setObject, and registerTheme lays a dictionary over what is already there. Readers ask for a key
 * in the type they expect. There is one shared instance, created on first use; the lock covers
 * that creation and not later reads or changes of the table.
 */
#include "Dozoruzidov/ZVAppKit/Theme/ZVAppTheme.h"

#include <mutex>

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVShadow.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"

namespace vg {

VG_DEFINE_CLASS(ZVAppTheme)

namespace {

std::mutex& themeLock() {
  // A static inside a function is built on first use, so the lock and the store below work even
  // when called while other files' globals are being set up.
  static std::mutex lock;
  return lock;
}

Ref<ZVAppTheme>& sharedThemeStore() {
  static Ref<ZVAppTheme> store;
  return store;
}

Ref<ZVShadow> etchShadow(double dy, const Ref<Color>& color) {
  Ref<ZVShadow> shadow = ZVShadow::shadow();
  shadow->setShadowOffset({0, dy});
  // Without blur the shadow is a sharp copy moved by dy, which reads as an etched line; the sign
  // of dy picks the side.
  shadow->setShadowBlurRadius(0);
  shadow->setShadowColor(color);
  return shadow;
}

}  // namespace

ZVAppTheme::ZVAppTheme() {
  m_themeSettings.reserve(100);
  setColor(Color::calibratedRGB(0.72, 0.72, 0.72, 1), ZVAppThemeEdgeColor);
  setColor(Color::white(), ZVAppThemeBackgroundColor);
  setColor(Color::calibratedWhite(1.0 / 3, 1), ZVAppThemeForegroundColor);  // the system's dark grey
  // The two tints are translucent: 30% white lightens what lies under it, and the 20% black of the
  // next one darkens it.
  setColor(Color::calibratedWhite(1, 0.3), ZVAppThemeDisabledTintColor);
  setColor(Color::calibratedWhite(0, 0.2), ZVAppThemeHighlightTintColor);
  setColor(Color::black(), ZVAppThemeTextColor);
  setColor(colorWithCalibratedHexRGBAlpha(0x75838E, 1), ZVAppThemeWindowColor);
  setColor(Color::white(), ZVAppThemeWindowTitleFontColor);
  setShadow(etchShadow(-1, Color::white()), ZVAppThemeBottomEtchShadow);
  setShadow(etchShadow(1, Color::black()), ZVAppThemeTopEtchShadow);
  setGradient(ZVGradient::gradientWithStartingColorEndingColor(colorWithCalibratedHexRGBAlpha(0x131D28, 1),
                                                               colorWithCalibratedHexRGBAlpha(0x334657, 1)),
              ZVAppThemeToolbarGradient);
  setGradient(ZVGradient::gradientWithStartingColorEndingColor(Color::calibratedWhite(0.85, 1), Color::calibratedWhite(0.99, 1)),
              ZVAppThemeScrollAccessoryGradient);
}

ZVAppTheme& ZVAppTheme::sharedAppTheme() {
  // Held across both the test and the creation, so two threads arriving together can't each make a
  // theme. The store keeps its reference, so the returned one stays valid.
  std::lock_guard guard(themeLock());
  Ref<ZVAppTheme>& store = sharedThemeStore();
  if (!store) store = make<ZVAppTheme>();
  return *store;
}

bool ZVAppTheme::boolForKey(const QString& key) const {
  const Value value = valueForKey(key);
  // A missing key or a value that is not a number counts as false.
  return value.isNumber() && value.toBool();
}

// These getters hand out bare pointers that carry no ownership. Hold a Ref if the object must
// outlive a later change of the same key.
Color* ZVAppTheme::colorForKey(const QString& key) const { return themeObject<Color>(key); }
ZVGradient* ZVAppTheme::gradientForKey(const QString& key) const { return themeObject<ZVGradient>(key); }
ZVShadow* ZVAppTheme::shadowForKey(const QString& key) const { return themeObject<ZVShadow>(key); }
Font* ZVAppTheme::fontForKey(const QString& key) const { return themeObject<Font>(key); }

void ZVAppTheme::setObject(const Value& value, const QString& key) {
  // A none value is ignored and the earlier setting stays, so a key can't be cleared this way.
  if (value.isNone()) return;
  m_themeSettings.insert(key, value);
}

void ZVAppTheme::setColor(const Ref<Color>& color, const QString& key) { setObject(Value(color), key); }
void ZVAppTheme::setGradient(const Ref<ZVGradient>& gradient, const QString& key) { setObject(Value(gradient), key); }
void ZVAppTheme::setShadow(const Ref<ZVShadow>& shadow, const QString& key) { setObject(Value(shadow), key); }
void ZVAppTheme::setFont(const Ref<Font>& font, const QString& key) { setObject(Value(font), key); }

void ZVAppTheme::registerTheme(const Dictionary& theme) {
  // Entries replace those with equal keys, and keys the dictionary lacks keep their present
  // values. When several themes are registered, the last one wins.
  for (const auto& [key, value] : theme) m_themeSettings.insert(key, value);
}

}  // namespace vg
