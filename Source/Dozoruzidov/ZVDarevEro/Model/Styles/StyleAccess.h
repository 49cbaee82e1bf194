// Typed reads and writes of style keys, answered by named styles and elements.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

// Gives typed access to style values through two virtual calls: the int, float and bool readers
// convert what styleValueForKey returns, and the writers wrap their argument in a Value for
// setStyleValueForKey. An implementer supplies just that pair, so its lookup and notification
// rules hold for typed calls too.
class StyleAccess {
 public:
  virtual ~StyleAccess() = default;
  virtual Value styleValueForKey(const QString& key) const = 0;
  virtual void setStyleValueForKey(const Value& value, const QString& key) = 0;

  int32_t intValueForKey(const QString& key) const { return styleValueForKey(key).toInt(); }
  float floatValueForKey(const QString& key) const { return styleValueForKey(key).toFloat(); }
  bool boolValueForKey(const QString& key) const { return styleValueForKey(key).toBool(); }
  void setIntValueForKey(int32_t value, const QString& key) { setStyleValueForKey(Value(value), key); }
  void setFloatValueForKey(float value, const QString& key) { setStyleValueForKey(Value(value), key); }
  void setBoolValueForKey(bool value, const QString& key) { setStyleValueForKey(Value(value), key); }
};

}  // namespace vg
