// The abstract keyed coder that archivers derive from.
#pragma once
#include <unordered_map>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class Coder : public Object {
  VG_OBJECT(Coder, Object)
 public:
  virtual bool allowsKeyedCoding() const { return true; }

  // Encoding.
  virtual void encodeObjectForKey(const Value& object, const QString& key) = 0;
  // Written only when the object is also encoded unconditionally somewhere.
  virtual void encodeConditionalObjectForKey(const Value& object, const QString& key) { encodeObjectForKey(object, key); }
  virtual void encodeBoolForKey(bool value, const QString& key) = 0;
  virtual void encodeInt32ForKey(int32_t value, const QString& key) = 0;
  virtual void encodeInt64ForKey(int64_t value, const QString& key) = 0;
  virtual void encodeIntegerForKey(int64_t value, const QString& key) { encodeInt64ForKey(value, key); }
  virtual void encodeFloatForKey(float value, const QString& key) = 0;
  virtual void encodeDoubleForKey(double value, const QString& key) = 0;
  virtual void encodeBytesForKey(const QByteArray& bytes, const QString& key) { encodeObjectForKey(Value::data(bytes), key); }
  // Geometry; the graphics kit gives the XML archivers their own vocabulary for these.
  virtual void encodePointForKey(const Point& p, const QString& key) { encodeObjectForKey(Value(p), key); }
  virtual void encodeSizeForKey(const Size& s, const QString& key) { encodeObjectForKey(Value(s), key); }
  virtual void encodeRectForKey(const Rect& r, const QString& key) { encodeObjectForKey(Value(r), key); }

  // Decoding; a missing key gives nil, NO or 0.
  virtual bool containsValueForKey(const QString& key) = 0;
  virtual Value decodeObjectForKey(const QString& key) = 0;
  virtual bool decodeBoolForKey(const QString& key) = 0;
  virtual int32_t decodeInt32ForKey(const QString& key) = 0;
  virtual int64_t decodeInt64ForKey(const QString& key) = 0;
  virtual int64_t decodeIntegerForKey(const QString& key) { return decodeInt64ForKey(key); }
  virtual float decodeFloatForKey(const QString& key) = 0;
  virtual double decodeDoubleForKey(const QString& key) = 0;
  virtual QByteArray decodeBytesForKey(const QString& key) { return decodeObjectForKey(key).dataValue(); }
  virtual Point decodePointForKey(const QString& key) { return decodeObjectForKey(key).point(); }
  virtual Size decodeSizeForKey(const QString& key) { return decodeObjectForKey(key).size(); }
  virtual Rect decodeRectForKey(const QString& key) { return decodeObjectForKey(key).rect(); }
};

// Base of the coders that only write: every decoding call answers nothing.
class EncodingCoder : public Coder {
 public:
  bool containsValueForKey(const QString&) override { return false; }
  Value decodeObjectForKey(const QString&) override { return {}; }
  bool decodeBoolForKey(const QString&) override { return false; }
  int32_t decodeInt32ForKey(const QString&) override { return 0; }
  int64_t decodeInt64ForKey(const QString&) override { return 0; }
  float decodeFloatForKey(const QString&) override { return 0; }
  double decodeDoubleForKey(const QString&) override { return 0; }
};

// Base of the coders that only read: every encoding call does nothing.
class DecodingCoder : public Coder {
 public:
  // Records that the object took its place in the graph being decoded; false when it
  // already had one (a file that names one member in two places keeps the first). The
  // objects are kept until the coder goes, so no address is reused meanwhile.
  bool markPlaced(Object* object) { return m_placed.emplace(object, Ref<Object>(object)).second; }

  void encodeObjectForKey(const Value&, const QString&) override {}
  void encodeBoolForKey(bool, const QString&) override {}
  void encodeInt32ForKey(int32_t, const QString&) override {}
  void encodeInt64ForKey(int64_t, const QString&) override {}
  void encodeFloatForKey(float, const QString&) override {}
  void encodeDoubleForKey(double, const QString&) override {}

 private:
  std::unordered_map<const Object*, Ref<Object>> m_placed;
};

}  // namespace vg
