/*
 * Implements a variant value holding numbers, strings, dates, geometry, containers or objects,
 * with conversions, equality, hashing, printing, deep copies and key-path lookup. Arrays and
 * dictionaries are held through shared pointers, so copying a Value shares its container and
 * deepCopy is what separates them. Equality, description and deepCopy recurse through nested
 * containers, and key paths are resolved one component at a time. Dictionary keeps its entries in
 * insertion order and adds a hash index once it outgrows a linear search. Equality and hash have
 * to change together, because equal values must hash alike.
 */
#include "Platform/Foundation/Value.h"

#include <QDateTime>
#include <QTimeZone>
#include <chrono>
#include <cmath>

#include "Platform/Foundation/Object.h"

namespace vg {

namespace {

// Scans a leading number the way the platform's string conversions do.
double scanDouble(const QString& s) {
  // strtod stops at the first character that does not fit, so "12.5pt" gives 12.5 and "abc" gives
  // 0.
  QByteArray utf8 = s.trimmed().toUtf8();
  return std::strtod(utf8.constData(), nullptr);
}

int64_t scanInt64(const QString& s) {
  QByteArray utf8 = s.trimmed().toUtf8();
  // Decimal only: "0x10" stops at the x and gives 0. Text beyond the 64-bit range yields the
  // nearest limit.
  return std::strtoll(utf8.constData(), nullptr, 10);
}

bool scanBool(const QString& s) {
  int i = 0, n = int(s.size());
  while (i < n && s[i].isSpace()) ++i;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
  while (i < n && s[i] == u'0') ++i;
  if (i >= n) return false;
  QChar c = s[i];
  return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

QString formatDouble(double d) {
  if (std::isnan(d)) return QStringLiteral("nan");
  if (std::isinf(d)) return d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
  // Seventeen significant digits are enough for any double to be read back exactly, at the cost of
  // output such as 0.10000000000000001 for 0.1.
  return QString::number(d, 'g', 17);
}

// Shifts the lines after the first; the caller has already indented that one. Each enclosing
// container applies it again, so the depth adds up.
QString indent(const QString& text) {
  QString out = text;
  out.replace(u'\n', QStringLiteral("\n    "));
  return out;
}

}  // namespace

int64_t Number::toInt64() const {
  // The fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2. NaN and the infinities give 0,
  // since converting them to an integer is undefined.
  if (isFloating()) return std::isfinite(d) ? int64_t(d) : 0;
  return i;
}

uint64_t Number::toUInt64() const {
  if (isFloating()) return std::isfinite(d) && d > 0 ? uint64_t(d) : 0;
  return u;
}

Date Date::now() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return fromUnix(std::chrono::duration<double>(now).count());
}

bool Value::toBool() const {
  if (auto* n = numberValue()) return n->isFloating() ? n->d != 0 : n->i != 0;
  if (auto* s = stringValue()) return scanBool(*s);
  return false;
}

int64_t Value::toInt64() const {
  if (auto* n = numberValue()) return n->toInt64();
  if (auto* s = stringValue()) return scanInt64(*s);
  return 0;
}

uint64_t Value::toUInt64() const {
  if (auto* n = numberValue()) return n->toUInt64();
  if (auto* s = stringValue()) return uint64_t(scanInt64(*s));
  return 0;
}

double Value::toDouble() const {
  if (auto* n = numberValue()) return n->toDouble();
  if (auto* s = stringValue()) return scanDouble(*s);
  return 0;
}

const QString& Value::string() const {
  // A static, so the returned reference stays valid when the value holds something other than a
  // string.
  static const QString empty;
  auto* s = stringValue();
  return s ? *s : empty;
}

const QByteArray& Value::dataValue() const {
  static const QByteArray empty;
  auto* d = std::get_if<QByteArray>(&m_v);
  return d ? *d : empty;
}

// One floating operand makes the comparison floating, so 1 equals 1.0. For mixed signedness the
// sign is checked before the cast; otherwise -1 would equal 18446744073709551615, which has the
// same 64 bits.
bool operator==(const Number& a, const Number& b) {
  if (a.isFloating() || b.isFloating()) return a.toDouble() == b.toDouble();
  if (a.isUnsigned() && b.isUnsigned()) return a.u == b.u;
  if (a.isUnsigned()) return b.i >= 0 && a.u == uint64_t(b.i);
  if (b.isUnsigned()) return a.i >= 0 && b.u == uint64_t(a.i);
  return a.i == b.i;
}

bool Value::isEqual(const Value& other) const {
  // Different kinds are never equal: the number 1 does not equal the string "1", though both
  // convert to the same integer.
  if (m_v.index() != other.m_v.index()) return false;
  switch (type()) {
    case Type::Nil:
    case Type::Null:
      return true;
    case Type::Number:
      return std::get<Number>(m_v) == std::get<Number>(other.m_v);
    case Type::Array: {
      const ArrayPtr& a = std::get<ArrayPtr>(m_v);
      const ArrayPtr& b = std::get<ArrayPtr>(other.m_v);
      // The same container equals itself without a walk; other arrays must match in size and then
      // element by element.
      if (a == b) return true;
      if (a->size() != b->size()) return false;
      for (size_t i = 0; i < a->size(); ++i)
        if (!(*a)[i].isEqual((*b)[i])) return false;
      return true;
    }
    case Type::Dictionary: {
      const DictionaryPtr& a = std::get<DictionaryPtr>(m_v);
      const DictionaryPtr& b = std::get<DictionaryPtr>(other.m_v);
      return a == b || a->isEqual(*b);
    }
    case Type::Object: {
      Object* a = object();
      Object* b = other.object();
      return a == b || a->isEqual(b);
    }
    default:
      return m_v == other.m_v;
  }
}

// Containers and objects are identical only when they are the same instance, so two separate
// arrays with equal contents are not. Other kinds have no identity of their own and fall back to
// isEqual.
bool Value::isIdenticalTo(const Value& other) const {
  if (m_v.index() != other.m_v.index()) return false;
  switch (type()) {
    case Type::Array: return array() == other.array();
    case Type::Dictionary: return dictionary() == other.dictionary();
    case Type::Object: return object() == other.object();
    default: return isEqual(other);
  }
}

size_t Value::hash() const {
  switch (type()) {
    case Type::Nil: return 0;
    case Type::Null: return 1;
    case Type::Number: {
      // Equal numbers of different types must hash alike.
      const Number& n = std::get<Number>(m_v);
      // Hashing through double follows the equality rule: the integer 3 and 3.0 both hash as the
      // integer 3. The 9.2e18 bound keeps the cast within int64_t, and NaN fails the floor test
      // and is hashed as a double.
      double d = n.toDouble();
      if (d == std::floor(d) && std::fabs(d) < 9.2e18) return std::hash<int64_t>()(int64_t(d));
      return std::hash<double>()(d);
    }
    case Type::String: return qHash(string());
    case Type::Data: return qHash(dataValue());
    case Type::Date: return std::hash<double>()(date().secondsSinceReferenceDate);
    case Type::Point: return std::hash<double>()(point().x) ^ (std::hash<double>()(point().y) << 1);
    case Type::Size: return std::hash<double>()(size().width) ^ (std::hash<double>()(size().height) << 1);
    // Leaving out y and height is allowed: equal rectangles still hash alike, and those differing
    // only there merely collide. The same holds for arrays and dictionaries below, hashed by their
    // size alone.
    case Type::Rect: return std::hash<double>()(rect().origin.x) ^ (std::hash<double>()(rect().size.width) << 1);
    case Type::Range: return std::hash<uint64_t>()(range().location) ^ (range().length << 1);
    case Type::Array: return array()->size();
    case Type::Dictionary: return dictionary()->count();
    case Type::Object: return object()->hash();
  }
  return 0;
}

const char* Value::typeName() const {
  // Indexed by the variant's position, so the names must stay in the order of its alternatives.
  static const char* names[] = {"nil",  "null", "number", "string", "data",       "date",  "point",
                                "size", "rect", "range",  "array",  "dictionary", "object"};
  return names[m_v.index()];
}

QString Value::description() const {
  switch (type()) {
    case Type::Nil: return QStringLiteral("(null)");
    case Type::Null: return QStringLiteral("<null>");
    case Type::Number: {
      const Number& n = std::get<Number>(m_v);
      if (n.isFloating()) return formatDouble(n.d);
      return n.isUnsigned() ? QString::number(n.u) : QString::number(n.i);
    }
    case Type::String: return string();
    // The length is the full size, but at most the first 32 bytes are shown in hex.
    case Type::Data: return QStringLiteral("{length = %1, bytes = 0x%2}")
                         .arg(dataValue().size())
                         .arg(QString::fromLatin1(dataValue().left(32).toHex()));
    case Type::Date:
      return QDateTime::fromMSecsSinceEpoch(qint64(date().unixSeconds() * 1000), QTimeZone::utc())
          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    case Type::Point: return QStringLiteral("{%1, %2}").arg(formatDouble(point().x), formatDouble(point().y));
    case Type::Size: return QStringLiteral("{%1, %2}").arg(formatDouble(size().width), formatDouble(size().height));
    case Type::Rect:
      return QStringLiteral("{{%1, %2}, {%3, %4}}")
          .arg(formatDouble(rect().origin.x), formatDouble(rect().origin.y), formatDouble(rect().size.width),
               formatDouble(rect().size.height));
    case Type::Range: return QStringLiteral("{%1, %2}").arg(range().location).arg(range().length);
    case Type::Array: {
      QString out = QStringLiteral("(");
      const ValueArray& a = *array();
      for (size_t i = 0; i < a.size(); ++i) {
        // A nested array prints its own lines first and is then shifted as a whole by indent.
        out += QStringLiteral("\n    ") + indent(a[i].description());
        if (i + 1 < a.size()) out += u',';
      }
      return out + (a.empty() ? QStringLiteral(")") : QStringLiteral("\n)"));
    }
    case Type::Dictionary: {
      QString out = QStringLiteral("{");
      // Passing both strings to one arg call keeps a "%2" inside a key from being taken as a
      // placeholder.
      for (const auto& [k, v] : *dictionary()) out += QStringLiteral("\n    %1 = %2;").arg(k, indent(v.description()));
      return out + (dictionary()->isEmpty() ? QStringLiteral("}") : QStringLiteral("\n}"));
    }
    case Type::Object: return object()->description();
  }
  return {};
}

// Rebuilds arrays and dictionaries at each level. An object inside is not cloned: the copy refers
// to the same one.
Value Value::deepCopy() const {
  if (auto a = array()) {
    auto copy = std::make_shared<ValueArray>();
    copy->reserve(a->size());
    for (const Value& v : *a) copy->push_back(v.deepCopy());
    return Value(copy);
  }
  if (auto d = dictionary()) {
    auto copy = std::make_shared<Dictionary>();
    for (const auto& [k, v] : *d) copy->set(k, v.deepCopy());
    return Value(copy);
  }
  return *this;
}

namespace {

// Applies op to the items, or to what each item gives for the path in rest when there is one. An
// unknown operator gives nil.
Value collectionOperator(const ValueArray& items, const QString& op, const QString& rest) {
  auto values = [&] {
    ValueArray out;
    for (const Value& v : items) out.push_back(rest.isEmpty() ? v : v.valueForKeyPath(rest));
    return out;
  };
  // Answered before the path is evaluated, so items that lack the key are counted too.
  if (op == u"@count") return Value(int64_t(items.size()));
  ValueArray vs = values();
  if (op == u"@sum" || op == u"@avg") {
    double sum = 0;
    // Items without a numeric reading add 0 but still count for the average: 2, null and 4 give 6
    // / 3 = 2. With no items the sum is 0 and the average nil.
    for (const Value& v : vs) sum += v.toDouble();
    if (op == u"@sum") return Value(sum);
    return vs.empty() ? Value() : Value(sum / double(vs.size()));
  }
  if (op == u"@max" || op == u"@min") {
    const Value* best = nullptr;
    for (const Value& v : vs) {
      // Passed-over items never become the first candidate; if nothing else is left, the result is
      // nil. The comparisons are strict, so the earliest of equal items wins.
      if (v.isNone()) continue;
      if (!best) { best = &v; continue; }
      bool greater = v.isString() ? v.string() > best->string() : v.toDouble() > best->toDouble();
      bool less = v.isString() ? v.string() < best->string() : v.toDouble() < best->toDouble();
      if ((op == u"@max" && greater) || (op == u"@min" && less)) best = &v;
    }
    return best ? *best : Value();
  }
  return {};
}

}  // namespace

Value Value::valueForKey(const QString& key) const {
  if (Object* o = object()) return o->valueForKey(key);
  if (auto d = dictionary()) return d->get(key);
  if (auto a = array()) {
    if (key.startsWith(u'@')) return collectionOperator(*a, key, {});
    auto out = std::make_shared<ValueArray>();
    for (const Value& v : *a) {
      Value item = v.valueForKey(key);
      // A nil answer becomes null so that results line up with their items: asking {a: 1} and {}
      // for "a" gives 1 and null.
      out->push_back(item.isNil() ? Value::null() : item);
    }
    return Value(out);
  }
  return {};
}

Value Value::valueForKeyPath(const QString& keyPath) const {
  qsizetype dot = keyPath.indexOf(u'.');
  if (dot < 0) return valueForKey(keyPath);
  QString first = keyPath.left(dot);
  QString rest = keyPath.mid(dot + 1);
  if (auto a = array(); a && first.startsWith(u'@')) return collectionOperator(*a, first, rest);
  if (Object* o = object()) {
    // Collection objects apply an operator together with the path after it.
    if (first.startsWith(u'@')) return o->valueForKey(keyPath);
    return o->valueForKey(first).valueForKeyPath(rest);
  }
  return valueForKey(first).valueForKeyPath(rest);
}

Dictionary::Dictionary(std::initializer_list<std::pair<QString, Value>> entries) {
  // Going through set means that a repeated key keeps its last value and a nil value removes the
  // key.
  for (const auto& [k, v] : entries) set(k, v);
}

size_t Dictionary::indexOf(const QString& key) const {
  // Small dictionaries are searched in order; m_index is filled only above IndexedCount entries
  // and must not be consulted below that.
  if (m_entries.size() <= IndexedCount) {
    for (size_t i = 0; i < m_entries.size(); ++i)
      if (m_entries[i].first == key) return i;
    return NotFound;
  }
  auto it = m_index.constFind(key);
  return it == m_index.constEnd() ? NotFound : *it;
}

void Dictionary::buildIndex() {
  m_index.clear();
  m_index.reserve(qsizetype(m_entries.size()));
  for (size_t i = 0; i < m_entries.size(); ++i) m_index.insert(m_entries[i].first, i);
}

Value Dictionary::get(const QString& key) const {
  size_t i = indexOf(key);
  return i == NotFound ? Value() : m_entries[i].second;
}

// The pointer leads into m_entries, so use it before the next set or remove. Unlike get, it copies
// nothing.
const Value* Dictionary::find(const QString& key) const {
  size_t i = indexOf(key);
  return i == NotFound ? nullptr : &m_entries[i].second;
}

void Dictionary::set(const QString& key, const Value& value) {
  // Nil is never stored, so a nil from get means the key is absent.
  if (value.isNil()) {
    remove(key);
    return;
  }
  size_t i = indexOf(key);
  if (i != NotFound) {
    // Replacing a value keeps the entry's place in the order, so the index needs no change.
    m_entries[i].second = value;
    return;
  }
  m_entries.emplace_back(key, value);
  // The entry that first exceeds IndexedCount triggers a full build in the branch below; later
  // ones are added singly. Shrinking back clears the index, so growing again rebuilds it.
  if (m_entries.size() > IndexedCount + 1) m_index.insert(key, m_entries.size() - 1);
  else if (m_entries.size() == IndexedCount + 1) buildIndex();
}

bool Dictionary::remove(const QString& key) {
  size_t pos = indexOf(key);
  if (pos == NotFound) return false;
  m_entries.erase(m_entries.begin() + qsizetype(pos));
  if (m_entries.size() <= IndexedCount) {
    m_index.clear();
  } else {
    m_index.remove(key);
    // Erasing moves the later entries down by one, so their indexed positions must follow: after
    // removing position 2, an entry at 5 is found at 4.
    for (auto& idx : m_index)
      if (idx > pos) --idx;
  }
  return true;
}

QStringList Dictionary::keys() const {
  QStringList out;
  out.reserve(qsizetype(m_entries.size()));
  for (const auto& e : m_entries) out.push_back(e.first);
  return out;
}

bool Dictionary::isEqual(const Dictionary& other) const {
  // Order does not matter. With equal counts and unique keys, finding each key of one side in the
  // other is enough.
  if (count() != other.count()) return false;
  for (const auto& [k, v] : m_entries) {
    const Value* o = other.find(k);
    if (!o || !v.isEqual(*o)) return false;
  }
  return true;
}

ArrayPtr makeArray(std::initializer_list<Value> items) { return std::make_shared<ValueArray>(items); }
ArrayPtr makeArray(ValueArray items) { return std::make_shared<ValueArray>(std::move(items)); }
DictionaryPtr makeDictionary(std::initializer_list<std::pair<QString, Value>> entries) {
  return std::make_shared<Dictionary>(entries);
}

}  // namespace vg
