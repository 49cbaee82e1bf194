// The application's theme values: colours, gradients, shadows, fonts and flags by key,
// in one shared store that the interface reads when it draws. The store starts with the
// kit's own values; the application adds its keys at start. Filled on the main thread.
#pragma once
#include <QHash>
#include <QString>

#include "Platform/Foundation/Value.h"

namespace vg {

class Color;
class Font;
class ZVGradient;
class ZVShadow;

// The kit's keys; each value equals its name.
inline const QString ZVAppThemeEdgeColor = QStringLiteral("ZVAppThemeEdgeColor");
inline const QString ZVAppThemeBackgroundColor = QStringLiteral("ZVAppThemeBackgroundColor");
inline const QString ZVAppThemeForegroundColor = QStringLiteral("ZVAppThemeForegroundColor");
inline const QString ZVAppThemeDisabledTintColor = QStringLiteral("ZVAppThemeDisabledTintColor");
inline const QString ZVAppThemeHighlightTintColor = QStringLiteral("ZVAppThemeHighlightTintColor");
inline const QString ZVAppThemeTextColor = QStringLiteral("ZVAppThemeTextColor");
inline const QString ZVAppThemeWindowColor = QStringLiteral("ZVAppThemeWindowColor");
inline const QString ZVAppThemeWindowTitleFontColor = QStringLiteral("ZVAppThemeWindowTitleFontColor");
inline const QString ZVAppThemeBottomEtchShadow = QStringLiteral("ZVAppThemeBottomEtchShadow");
inline const QString ZVAppThemeTopEtchShadow = QStringLiteral("ZVAppThemeTopEtchShadow");
inline const QString ZVAppThemeToolbarGradient = QStringLiteral("ZVAppThemeToolbarGradient");
inline const QString ZVAppThemeScrollAccessoryGradient = QStringLiteral("ZVAppThemeScrollAccessoryGradient");

class ZVAppTheme : public Object {
  VG_OBJECT(ZVAppTheme, Object)
 public:
  // A store with the kit's twelve values. The store made last is the shared one.
  ZVAppTheme();
  static ZVAppTheme& sharedAppTheme();

  // The value under the key; none (false for flags) when absent or of another kind.
  bool boolForKey(const QString& key) const;
  Color* colorForKey(const QString& key) const;
  ZVGradient* gradientForKey(const QString& key) const;
  ZVShadow* shadowForKey(const QString& key) const;
  Font* fontForKey(const QString& key) const;
  void setBool(bool flag, const QString& key) { m_themeSettings.insert(key, Value(flag)); }
  void setColor(const Ref<Color>& color, const QString& key);
  void setGradient(const Ref<ZVGradient>& gradient, const QString& key);
  void setShadow(const Ref<ZVShadow>& shadow, const QString& key);
  void setFont(const Ref<Font>& font, const QString& key);
  void removeObjectForKey(const QString& key) { m_themeSettings.remove(key); }
  // Adds every entry, replacing the values of keys already there.
  void registerTheme(const Dictionary& theme);

  Value valueForKey(const QString& key) const override { return m_themeSettings.value(key); }
  template <class T> T* themeObject(const QString& key) const { return valueForKey(key).as<T>(); }
  const QHash<QString, Value>& themeSettings() const { return m_themeSettings; }

 private:
  void setObject(const Value& value, const QString& key);
  QHash<QString, Value> m_themeSettings;
};

}  // namespace vg
