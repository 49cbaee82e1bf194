// The untyped object reference: nil, null, numbers that keep their type code,
// strings, data, dates, geometry, shared arrays and dictionaries, or an object.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <initializer_list>
#include <memory>
#include <variant>
#include <vector>

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"

namespace vg {

class Value;
class Dictionary;
using ValueArray = std::vector<Value>;
using ArrayPtr = std::shared_ptr<ValueArray>;
using DictionaryPtr = std::shared_ptr<Dictionary>;

// A number with the type code it was made with ("c", "i", "l", "q", "f", "d", ...).
struct Number {
  char code = 'i';
  union {
    int64_t i;
    uint64_t u;
    double d;
  };
  Number() : i(0) {}
  bool isFloating() const { return code == 'f' || code == 'd'; }
  bool isUnsigned() const { return code == 'C' || code == 'S' || code == 'I' || code == 'L' || code == 'Q'; }
  double toDouble() const { return isFloating() ? d : isUnsigned() ? double(u) : double(i); }
  int64_t toInt64() const;
  uint64_t toUInt64() const;
  friend bool operator==(const Number& a, const Number& b);
};

// A point in time: seconds since 2001-01-01 00:00:00 UTC (the property-list epoch).
struct Date {
  double secondsSinceReferenceDate = 0;
  static constexpr double UnixToReference = 978307200.0;
  static Date now();
  static Date fromUnix(double seconds) { return {seconds - UnixToReference}; }
  double unixSeconds() const { return secondsSinceReferenceDate + UnixToReference; }
  friend bool operator==(const Date&, const Date&) = default;
};

struct NullTag {
  friend bool operator==(NullTag, NullTag) { return true; }
};

class Value {
 public:
  enum class Type : uint8_t { Nil, Null, Number, String, Data, Date, Point, Size, Rect, Range, Array, Dictionary, Object };

  Value() noexcept = default;
  Value(std::nullptr_t) noexcept {}
  Value(bool b) : m_v(makeNumber('c', int64_t(b))) {}
  Value(int v) : m_v(makeNumber('i', v)) {}
  Value(unsigned v) : m_v(makeUnsigned('I', v)) {}
  Value(long v) : m_v(makeNumber('q', v)) {}
  Value(unsigned long v) : m_v(makeUnsigned('Q', v)) {}
  Value(long long v) : m_v(makeNumber('q', v)) {}
  Value(unsigned long long v) : m_v(makeUnsigned('Q', v)) {}
  Value(float v) : m_v(makeFloating('f', v)) {}
  Value(double v) : m_v(makeFloating('d', v)) {}
  Value(const QString& s) : m_v(s) {}
  Value(QString&& s) : m_v(std::move(s)) {}
  Value(const char* utf8) : m_v(QString::fromUtf8(utf8)) {}
  Value(const Date& d) : m_v(d) {}
  Value(const Point& p) : m_v(p) {}
  Value(const Size& s) : m_v(s) {}
  Value(const Rect& r) : m_v(r) {}
  Value(const Range& r) : m_v(r) {}
  Value(ArrayPtr a) { if (a) m_v = std::move(a); }
  Value(DictionaryPtr d) { if (d) m_v = std::move(d); }
  Value(Object* o) { if (o) m_v = Ref<Object>(o); }
  template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
  Value(const Ref<T>& o) { if (o) m_v = Ref<Object>(o); }

  static Value null() { Value v; v.m_v = NullTag{}; return v; }
  static Value data(const QByteArray& bytes) { Value v; v.m_v = bytes; return v; }
  // A number with an explicit type code.
  static Value number(int64_t v, char code) { Value r; r.m_v = makeNumber(code, v); return r; }
  static Value unsignedNumber(uint64_t v, char code) { Value r; r.m_v = makeUnsigned(code, v); return r; }
  static Value floating(double v, char code) { Value r; r.m_v = makeFloating(code, v); return r; }

  Type type() const { return Type(m_v.index()); }
  bool isNil() const { return m_v.index() == 0; }
  bool isNull() const { return type() == Type::Null; }
  // Nil or the null object.
  bool isNone() const { return isNil() || isNull(); }
  bool isNumber() const { return type() == Type::Number; }
  bool isString() const { return type() == Type::String; }
  bool isData() const { return type() == Type::Data; }
  bool isDate() const { return type() == Type::Date; }
  bool isArray() const { return type() == Type::Array; }
  bool isDictionary() const { return type() == Type::Dictionary; }
  bool isObject() const { return type() == Type::Object; }
  explicit operator bool() const { return !isNil(); }

  // Numbers. Strings convert as the platform's string scanners do; others give 0.
  char numberType() const { return isNumber() ? std::get<Number>(m_v).code : 0; }
  const Number* numberValue() const { return std::get_if<Number>(&m_v); }
  bool toBool() const;
  int32_t toInt() const { return int32_t(toInt64()); }
  int64_t toInt64() const;
  uint64_t toUInt64() const;
  double toDouble() const;
  float toFloat() const { return float(toDouble()); }

  // The string, or the empty string for other kinds.
  const QString& string() const;
  const QString* stringValue() const { return std::get_if<QString>(&m_v); }
  const QByteArray& dataValue() const;
  Date date() const { auto* d = std::get_if<Date>(&m_v); return d ? *d : Date{}; }
  Point point() const { auto* p = std::get_if<Point>(&m_v); return p ? *p : Point{}; }
  Size size() const { auto* p = std::get_if<Size>(&m_v); return p ? *p : Size{}; }
  Rect rect() const { auto* p = std::get_if<Rect>(&m_v); return p ? *p : Rect{}; }
  Range range() const { auto* p = std::get_if<Range>(&m_v); return p ? *p : Range{}; }
  // Shared collections; none for other kinds.
  ArrayPtr array() const { auto* p = std::get_if<ArrayPtr>(&m_v); return p ? *p : nullptr; }
  DictionaryPtr dictionary() const { auto* p = std::get_if<DictionaryPtr>(&m_v); return p ? *p : nullptr; }
  Object* object() const { auto* p = std::get_if<Ref<Object>>(&m_v); return p ? p->get() : nullptr; }
  Ref<Object> objectRef() const { auto* p = std::get_if<Ref<Object>>(&m_v); return p ? *p : nullptr; }
  template <class T> T* as() const { return dynamic_cast<T*>(object()); }
  template <class T> Ref<T> asRef() const { return Ref<T>(as<T>()); }

  // The platform's equality: numbers by value across types, strings by content,
  // collections element by element, objects by isEqual.
  bool isEqual(const Value& other) const;
  friend bool operator==(const Value& a, const Value& b) { return a.isEqual(b); }
  size_t hash() const;
  // Identity for objects and shared collections, equality for everything else.
  bool isIdenticalTo(const Value& other) const;
  QString description() const;
  // Name of the kind, for messages ("string", "number", ...).
  const char* typeName() const;
  // A copy that shares nothing mutable with this value (arrays and dictionaries copied).
  Value deepCopy() const;
  // Key-value coding over values: objects, dictionaries and arrays of them.
  Value valueForKey(const QString& key) const;
  Value valueForKeyPath(const QString& keyPath) const;

 private:
  static Number makeNumber(char code, int64_t v) { Number n; n.code = code; n.i = v; return n; }
  static Number makeUnsigned(char code, uint64_t v) { Number n; n.code = code; n.u = v; return n; }
  static Number makeFloating(char code, double v) { Number n; n.code = code; n.d = v; return n; }
  std::variant<std::monostate, NullTag, Number, QString, QByteArray, Date, Point, Size, Rect, Range, ArrayPtr,
               DictionaryPtr, Ref<Object>>
      m_v;
};

// A dictionary with string keys that keeps insertion order.
class Dictionary {
 public:
  Dictionary() = default;
  Dictionary(std::initializer_list<std::pair<QString, Value>> entries);
  size_t count() const { return m_entries.size(); }
  bool isEmpty() const { return m_entries.empty(); }
  bool contains(const QString& key) const { return indexOf(key) != NotFound; }
  // The value, or nil.
  Value get(const QString& key) const;
  const Value* find(const QString& key) const;
  // Sets or replaces (keeping the key's place); nil removes.
  void set(const QString& key, const Value& value);
  bool remove(const QString& key);
  void clear() { m_entries.clear(); m_index.clear(); }
  QStringList keys() const;
  const std::vector<std::pair<QString, Value>>& entries() const { return m_entries; }
  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }
  bool isEqual(const Dictionary& other) const;

 private:
  static constexpr size_t NotFound = size_t(-1);
  // Small dictionaries are searched in order; the hash index exists only above this size.
  static constexpr size_t IndexedCount = 8;
  size_t indexOf(const QString& key) const;
  void buildIndex();

  std::vector<std::pair<QString, Value>> m_entries;
  QHash<QString, size_t> m_index;
};

// A key-value observing change record.
struct Change {
  ChangeKind kind = ChangeKind::Setting;
  Value newValue;  // with ObservingOptionNew; an array of the new elements for index changes
  Value oldValue;  // with ObservingOptionOld; an array of the old elements for index changes
  std::vector<size_t> indexes;  // for insertions, removals and replacements
  bool isPrior = false;
};

ArrayPtr makeArray(std::initializer_list<Value> items = {});
ArrayPtr makeArray(ValueArray items);
DictionaryPtr makeDictionary(std::initializer_list<std::pair<QString, Value>> entries = {});

}  // namespace vg

template <>
struct std::hash<vg::Value> {
  size_t operator()(const vg::Value& v) const { return v.hash(); }
};
