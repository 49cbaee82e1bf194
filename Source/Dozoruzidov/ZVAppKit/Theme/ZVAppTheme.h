// The application's theme values: colours, shadows, fonts and flags by key, in one
// shared store that the interface reads when it draws. Main thread only.
#pragma once
#include <QHash>
#include <QString>

#include "Platform/Foundation/Value.h"

namespace vg {

// The colour of edges between the window's areas.
inline const QString ZVAppThemeEdgeColor = QStringLiteral("ZVAppThemeEdgeColor");

class ZVAppTheme : public Object {
  VG_OBJECT(ZVAppTheme, Object)
 public:
  static ZVAppTheme& sharedTheme();
  // The value stored under the key; none when nothing is.
  Value valueForKey(const QString& key) const override { return m_settings.value(key); }
  void setThemeValue(const QString& key, const Value& value) { m_settings.insert(key, value); }
  template <class T> T* themeObject(const QString& key) const { return valueForKey(key).as<T>(); }

 private:
  QHash<QString, Value> m_settings;
};

}  // namespace vg
