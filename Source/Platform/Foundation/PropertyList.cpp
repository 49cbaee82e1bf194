#include "Platform/Foundation/PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace vg {

Ref<Error> serializationError(int64_t code, const QString& reason) {
  return Error::create(CocoaErrorDomain, code,
                       makeDictionary({{LocalizedDescriptionKey, Value(reason)}, {LocalizedFailureReasonErrorKey, Value(reason)}}));
}

namespace {

struct PlistFree {
  void operator()(void* node) const { plist_free(node); }
};
using PlistHolder = std::unique_ptr<void, PlistFree>;

uint64_t readBigEndian(const uint8_t* p, unsigned size) {
  uint64_t v = 0;
  for (unsigned i = 0; i < size; ++i) v = (v << 8) | p[i];
  return v;
}

// Element nesting of XML text, counted without parsing; the parser recurses per level.
bool xmlNestingWithin(const QByteArray& data, int limit) {
  const char* p = data.constData();
  const char* end = p + data.size();
  auto skipPast = [&](const char* from, const char* marker) {
    const char* found = std::search(from, end, marker, marker + std::strlen(marker));
    return found == end ? end : found + std::strlen(marker);
  };
  int depth = 0;
  while (p < end) {
    p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
    if (!p) break;
    const char* tag = p + 1;
    if (end - tag >= 3 && std::memcmp(tag, "!--", 3) == 0) { p = skipPast(tag, "-->"); continue; }
    if (end - tag >= 8 && std::memcmp(tag, "![CDATA[", 8) == 0) { p = skipPast(tag, "]]>"); continue; }
    if (tag < end && *tag == '?') { p = skipPast(tag, "?>"); continue; }
    const char* close = static_cast<const char*>(std::memchr(tag, '>', size_t(end - tag)));
    if (!close) break;
    if (*tag == '/') --depth;
    else if (*tag != '!' && close[-1] != '/' && ++depth > limit) return false;
    p = close + 1;
  }
  return true;
}

// Container nesting of a binary property list, walked over its object table. The
// library's reader recurses per level without a bound. Malformed tables are left
// to the library to reject.
// The object table of a binary property list, read from its trailer; valid() is false
// when the trailer does not describe a table inside the data.
struct BinaryTable {
  const uint8_t* p = nullptr;
  size_t objectsEnd = 0;
  unsigned offsetSize = 0, refSize = 0;
  uint64_t count = 0, top = 0, table = 0;

  explicit BinaryTable(const QByteArray& data) {
    const size_t n = size_t(data.size());
    if (n < 8 + 32) return;
    p = reinterpret_cast<const uint8_t*>(data.constData());
    const uint8_t* trailer = p + n - 32;
    offsetSize = trailer[6];
    refSize = trailer[7];
    count = readBigEndian(trailer + 8, 8);
    top = readBigEndian(trailer + 16, 8);
    table = readBigEndian(trailer + 24, 8);
    objectsEnd = n - 32;
  }
  bool valid() const {
    return p && offsetSize >= 1 && offsetSize <= 8 && refSize >= 1 && refSize <= 8 && count != 0 && top < count &&
           table <= objectsEnd && count <= (objectsEnd - table) / offsetSize;
  }
  uint64_t offsetOf(uint64_t object) const { return readBigEndian(p + table + object * offsetSize, offsetSize); }
  uint64_t reference(size_t at) const { return readBigEndian(p + at, refSize); }

  // The marker's type nibble and item count of the object at offset, and where its items
  // start; false when the header runs past the objects.
  bool header(uint64_t offset, unsigned* type, uint64_t* items, size_t* start) const {
    if (offset >= objectsEnd) return false;
    *type = p[offset] >> 4;
    *items = p[offset] & 0x0F;
    size_t pos = size_t(offset) + 1;
    if (*items == 0x0F && *type != 0x0 && *type != 0x1 && *type != 0x2 && *type != 0x3) {
      if (pos >= objectsEnd || (p[pos] >> 4) != 0x1) return false;
      unsigned size = 1u << (p[pos] & 0x0F);
      if (size > 8 || objectsEnd - pos - 1 < size) return false;
      *items = readBigEndian(p + pos + 1, size);
      pos += 1 + size;
    }
    *start = pos;
    return true;
  }

  // The references a container holds: [first, first + refs * refSize).
  bool children(uint64_t object, size_t* first, uint64_t* refs) const {
    unsigned type = 0;
    uint64_t items = 0;
    if (!header(offsetOf(object), &type, &items, first)) return false;
    if (type != 0xA && type != 0xB && type != 0xC && type != 0xD) return false;
    if (type == 0xD) {
      if (items > std::numeric_limits<uint64_t>::max() / 2) return false;
      items *= 2;
    }
    if (items > (objectsEnd - *first) / refSize) return false;
    *refs = items;
    return true;
  }
};

// Whether a dictionary of a binary property list has a key holding U+0000: the library
// aborts on such keys, and no key we write can hold one.
bool binaryKeyHoldsNul(const QByteArray& data) {
  const BinaryTable t(data);
  if (!t.valid()) return false;
  for (uint64_t object = 0; object < t.count; ++object) {
    size_t first = 0;
    uint64_t refs = 0;
    if (!t.children(object, &first, &refs) || (t.p[t.offsetOf(object)] >> 4) != 0xD) continue;
    for (uint64_t k = 0; k < refs / 2; ++k) {
      const uint64_t key = t.reference(first + k * t.refSize);
      if (key >= t.count) continue;
      unsigned type = 0;
      uint64_t length = 0;
      size_t start = 0;
      if (!t.header(t.offsetOf(key), &type, &length, &start)) continue;
      const unsigned unit = type == 0x5 ? 1 : type == 0x6 ? 2 : 0;
      if (unit == 0 || length > (t.objectsEnd - start) / unit) continue;
      for (uint64_t i = 0; i < length; ++i)
        if (t.p[start + i * unit] == 0 && (unit == 1 || t.p[start + i * unit + 1] == 0)) return true;
    }
  }
  return false;
}

bool binaryNestingWithin(const QByteArray& data, int limit) {
  const BinaryTable t(data);
  if (!t.valid()) return true;
  const uint64_t count = t.count, top = t.top;
  const unsigned refSize = t.refSize;
  const uint8_t* p = t.p;
  auto children = [&](uint64_t object, size_t* first, uint64_t* refs) { return t.children(object, first, refs); };

  // Iterative depth-first walk with the height of each finished container remembered.
  std::vector<uint8_t> state(count, 0);  // 0 new, 1 on the path, 2 done
  std::vector<uint32_t> height(count, 0);
  struct Frame { uint64_t object; size_t first; uint64_t refs; uint64_t next; };
  std::vector<Frame> path;
  auto enter = [&](uint64_t object) {
    Frame f{object, 0, 0, 0};
    if (!children(object, &f.first, &f.refs)) { state[object] = 2; return true; }
    if (path.size() >= size_t(limit)) return false;
    state[object] = 1;
    height[object] = 1;
    path.push_back(f);
    return true;
  };
  if (!enter(top)) return false;
  while (!path.empty()) {
    Frame& f = path.back();
    if (f.next == f.refs) {
      state[f.object] = 2;
      uint32_t h = height[f.object];
      path.pop_back();
      if (!path.empty()) height[path.back().object] = std::max(height[path.back().object], h + 1);
      continue;
    }
    uint64_t child = readBigEndian(p + f.first + (f.next++) * refSize, refSize);
    if (child >= count || state[child] == 1) return true;  // malformed: the library refuses it
    if (state[child] == 2) {
      if (height[child] + path.size() > size_t(limit)) return false;
      height[f.object] = std::max(height[f.object], height[child] + 1);
      continue;
    }
    if (!enter(child)) return false;
  }
  return true;
}

Value fromPlist(plist_t node, int depth, QString* why) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return Value(b != 0);
    }
    case PLIST_UINT: {
      uint64_t u = 0;
      plist_get_uint_val(node, &u);
      return Value::number(int64_t(u), 'q');
    }
    case PLIST_UID: {
      uint64_t u = 0;
      plist_get_uid_val(node, &u);
      return Value::number(int64_t(u), 'q');
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      return Value::floating(d, 'd');
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      uint64_t length = 0;
      const char* s = plist_get_string_ptr(node, &length);
      return Value(QString::fromUtf8(s ? s : "", s ? qsizetype(length) : 0));
    }
    case PLIST_DATA: {
      uint64_t length = 0;
      const char* bytes = plist_get_data_ptr(node, &length);
      return Value::data(bytes ? QByteArray(bytes, qsizetype(length)) : QByteArray(""));
    }
    case PLIST_DATE: {
      int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      // The library splits negative times toward zero and drops the fraction's sign.
      double fraction = double(usec) / 1e6;
      return Value(Date{sec < 0 && usec > 0 ? double(sec) - fraction : double(sec) + fraction});
    }
    case PLIST_ARRAY: {
      if (depth >= MaximumSerializationDepth) break;
      auto array = std::make_shared<ValueArray>();
      uint32_t n = plist_array_get_size(node);
      array->reserve(n);
      for (uint32_t i = 0; i < n; ++i) {
        Value item = fromPlist(plist_array_get_item(node, i), depth + 1, why);
        if (item.isNil()) return {};
        array->push_back(std::move(item));
      }
      return Value(array);
    }
    case PLIST_DICT: {
      if (depth >= MaximumSerializationDepth) break;
      auto dict = std::make_shared<Dictionary>();
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(node, &iter);
      for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &key, &item);
        if (!item) {
          std::free(key);
          break;
        }
        QString name = QString::fromUtf8(key ? key : "");
        std::free(key);
        Value value = fromPlist(item, depth + 1, why);
        if (value.isNil()) {
          std::free(iter);
          return {};
        }
        dict->set(name, value);
      }
      std::free(iter);
      return Value(dict);
    }
    default:
      *why = QStringLiteral("it holds an element of unknown type");
      return {};
  }
  *why = QStringLiteral("it is nested too deeply");
  return {};
}

plist_t toPlist(const Value& v, int depth, QString* why) {
  switch (v.type()) {
    case Value::Type::Number: {
      const Number& n = *v.numberValue();
      if (n.code == 'c' || n.code == 'B') return plist_new_bool(n.i != 0);
      if (n.isFloating()) return plist_new_real(n.d);
      if (n.isUnsigned() && n.u > uint64_t(std::numeric_limits<int64_t>::max())) {
        *why = QStringLiteral("the number %1 is too large").arg(n.u);
        return nullptr;
      }
      return plist_new_uint(n.isUnsigned() ? n.u : uint64_t(n.i));
    }
    case Value::Type::String: {
      if (v.string().contains(QChar(0))) {
        *why = QStringLiteral("a string holds a NUL character");
        return nullptr;
      }
      return plist_new_string(v.string().toUtf8().constData());
    }
    case Value::Type::Data:
      return plist_new_data(v.dataValue().constData(), uint64_t(v.dataValue().size()));
    case Value::Type::Date: {
      double seconds = v.date().secondsSinceReferenceDate;
      double whole = std::floor(seconds);
      if (!std::isfinite(seconds) || whole < std::numeric_limits<int32_t>::min() ||
          whole > std::numeric_limits<int32_t>::max()) {
        *why = QStringLiteral("a date is out of range");
        return nullptr;
      }
      int64_t usec = std::llround((seconds - whole) * 1e6);
      if (usec >= 1000000 && whole < std::numeric_limits<int32_t>::max()) {
        whole += 1;
        usec = 0;
      }
      return plist_new_date(int32_t(whole), int32_t(std::min<int64_t>(usec, 999999)));
    }
    case Value::Type::Array: {
      if (depth >= MaximumSerializationDepth) break;
      plist_t array = plist_new_array();
      for (const Value& item : *v.array()) {
        plist_t child = toPlist(item, depth + 1, why);
        if (!child) {
          plist_free(array);
          return nullptr;
        }
        plist_array_append_item(array, child);
      }
      return array;
    }
    case Value::Type::Dictionary: {
      if (depth >= MaximumSerializationDepth) break;
      plist_t dict = plist_new_dict();
      for (const auto& [key, item] : *v.dictionary()) {
        plist_t child = key.contains(QChar(0)) ? nullptr : toPlist(item, depth + 1, why);
        if (!child) {
          if (why->isEmpty()) *why = QStringLiteral("a key holds a NUL character");
          plist_free(dict);
          return nullptr;
        }
        plist_dict_set_item(dict, key.toUtf8().constData(), child);
      }
      return dict;
    }
    default:
      *why = QStringLiteral("a property list cannot hold a value of kind %1").arg(QString::fromUtf8(v.typeName()));
      return nullptr;
  }
  *why = QStringLiteral("it is nested too deeply");
  return nullptr;
}

Value readFailure(Ref<Error>* error, const QString& why) {
  setError(error, serializationError(PropertyListReadCorruptError,
                                     QStringLiteral("The data couldn’t be read because %1.").arg(why)));
  return {};
}

}  // namespace

Value PropertyListSerialization::propertyListWithData(const QByteArray& data, PropertyListFormat* format,
                                                      Ref<Error>* error) {
  if (data.isEmpty()) return readFailure(error, QStringLiteral("it is empty"));
  if (uint64_t(data.size()) > std::numeric_limits<uint32_t>::max()) return readFailure(error, QStringLiteral("it is too large"));
  const auto length = uint32_t(data.size());
  const bool binary = plist_is_binary(data.constData(), length) != 0;
  if (!(binary ? binaryNestingWithin(data, MaximumSerializationDepth) : xmlNestingWithin(data, MaximumSerializationDepth + 2)))
    return readFailure(error, QStringLiteral("it is nested too deeply"));
  if (binary && binaryKeyHoldsNul(data)) return readFailure(error, QStringLiteral("it isn’t in the correct format"));
  plist_t root = nullptr;
  if (binary) plist_from_bin(data.constData(), length, &root);
  else plist_from_xml(data.constData(), length, &root);
  PlistHolder holder(root);
  if (!root) return readFailure(error, QStringLiteral("it isn’t in the correct format"));
  QString why;
  Value value = fromPlist(root, 0, &why);
  if (value.isNil()) return readFailure(error, why);
  if (format) *format = binary ? PropertyListFormat::Binary : PropertyListFormat::XML;
  return value;
}

QByteArray PropertyListSerialization::dataWithPropertyList(const Value& value, PropertyListFormat format,
                                                           Ref<Error>* error) {
  QString why;
  PlistHolder root(toPlist(value, 0, &why));
  if (!root) {
    setError(error, serializationError(PropertyListWriteInvalidError,
                                       QStringLiteral("Property list invalid for format: %1.").arg(why)));
    return {};
  }
  char* bytes = nullptr;
  uint32_t length = 0;
  if (format == PropertyListFormat::Binary) plist_to_bin(root.get(), &bytes, &length);
  else plist_to_xml(root.get(), &bytes, &length);
  if (!bytes) {
    setError(error, serializationError(PropertyListWriteInvalidError, QStringLiteral("The property list could not be written.")));
    return {};
  }
  QByteArray out(bytes, qsizetype(length));
  std::free(bytes);
  return out;
}

bool PropertyListSerialization::propertyListIsValid(const Value& value) {
  QString why;
  PlistHolder root(toPlist(value, 0, &why));
  return root != nullptr;
}

}  // namespace vg
