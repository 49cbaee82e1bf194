/*
 * Turns property list bytes into Value trees and back with libplist. Reading first measures the
 * input without building anything, by scanBinaryPropertyList() for binary data and xmlShape() for
 * all else, and only then lets the library parse it; fromPlist() copies the resulting nodes into
 * values. Writing goes the other way, through toPlist() and the library's writer. Both converters
 * signal failure with an empty result and a reason in why, which the public readers and writers
 * wrap into an Error. A finished library tree belongs to a PlistHolder, which frees it when the
 * call returns.
 */
#include "Platform/Foundation/PropertyList.h"

#include "Platform/Foundation/BinaryPropertyListScan.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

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

enum class XMLShape { Readable, TooDeep, TooManyKeys };

// Element nesting and keys per dictionary of XML text, counted without parsing: the
// parser recurses per level and checks each key against all before it.
XMLShape xmlShape(const QByteArray& data, int depthLimit) {
  const char* p = data.constData();
  const char* end = p + data.size();
  auto skipPast = [&](const char* from, const char* marker) {
    const char* found = std::search(from, end, marker, marker + std::strlen(marker));
    return found == end ? end : found + std::strlen(marker);
  };
  int depth = 0;
  std::vector<uint64_t> keys(size_t(depthLimit) + 1, 0);  // <key> elements held by the open element at each depth
  while (p < end) {
    p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
    if (!p) break;
    const char* tag = p + 1;
    // Comments, CDATA and processing instructions are skipped whole, so tags written inside them
    // count neither as depth nor as keys.
    if (end - tag >= 3 && std::memcmp(tag, "!--", 3) == 0) { p = skipPast(tag, "-->"); continue; }
    if (end - tag >= 8 && std::memcmp(tag, "![CDATA[", 8) == 0) { p = skipPast(tag, "]]>"); continue; }
    if (tag < end && *tag == '?') { p = skipPast(tag, "?>"); continue; }
    const char* close = static_cast<const char*>(std::memchr(tag, '>', size_t(end - tag)));
    if (!close) break;
    if (*tag == '/') {
      --depth;
    } else if (*tag != '!') {
      const bool isKey = close - tag >= 3 && std::memcmp(tag, "key", 3) == 0 &&
                         (close - tag == 3 || std::memchr(" \t\r\n/", tag[3], 5));
      // Counted at the depth of the enclosing element, before the key itself opens a level: a dict
      // at depth 2 with two keys leaves keys[2] at 2. Stray closing tags can make the depth
      // negative, hence the test before indexing.
      if (isKey && depth >= 0 && ++keys[size_t(depth)] > MaximumPropertyListDictionaryKeys) return XMLShape::TooManyKeys;
      if (close[-1] != '/') {
        if (++depth > depthLimit) return XMLShape::TooDeep;
        // A new element starts at zero, or it would inherit the keys of an earlier sibling at the
        // same depth.
        if (depth >= 0) keys[size_t(depth)] = 0;
      }
    }
    p = close + 1;
  }
  return XMLShape::Readable;
}

// Copies one node and everything below it. A nil result means failure, with the reason in why, and
// passes up through each level unchanged. The root has depth 0, and containers are accepted at
// depths below MaximumSerializationDepth.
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
      // The cast keeps the 64 bits, so 18446744073709551615 reads as -1, the reverse of the cast
      // toPlist makes for negative numbers.
      return Value::number(int64_t(u), 'q');
    }
    case PLIST_UID: {
      uint64_t u = 0;
      plist_get_uid_val(node, &u);
      // UIDs become plain integers, so writing the value again gives an integer and not a UID.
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
      // For -1.25 the library gives sec -1 and usec 250000; subtracting restores -1.25, where
      // adding would give -0.75.
      return Value(Date{sec < 0 && usec > 0 ? double(sec) - fraction : double(sec) + fraction});
    }
    case PLIST_ARRAY: {
      if (depth >= MaximumSerializationDepth) break;
      auto array = std::make_shared<ValueArray>();
      array->reserve(plist_array_get_size(node));
      // Walked with an iterator: the library finds an item by its index from the start.
      plist_array_iter iter = nullptr;
      // The library allocates the iterator, so each way out of the loop frees it; the child nodes
      // stay owned by the tree.
      plist_array_new_iter(node, &iter);
      for (;;) {
        plist_t child = nullptr;
        plist_array_next_item(node, iter, &child);
        if (!child) break;
        Value item = fromPlist(child, depth + 1, why);
        if (item.isNil()) {
          std::free(iter);
          return {};
        }
        array->push_back(std::move(item));
      }
      std::free(iter);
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
        // The key is a copy for the caller to free, while the item still belongs to the
        // dictionary; a null item marks the end.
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

// Builds a new library tree that the caller must free, or answers null with the reason in why.
// When a child fails, each level frees the container it was filling before it returns, so no
// partial tree is left behind.
plist_t toPlist(const Value& v, int depth, QString* why) {
  switch (v.type()) {
    case Value::Type::Number: {
      const Number& n = *v.numberValue();
      if (n.code == 'c' || n.code == 'B') return plist_new_bool(n.i != 0);
      if (n.isFloating()) return plist_new_real(n.d);
      // fromPlist reads integers as signed, so 9223372036854775808 would come back negative.
      if (n.isUnsigned() && n.u > uint64_t(std::numeric_limits<int64_t>::max())) {
        *why = QStringLiteral("the number %1 is too large").arg(n.u);
        return nullptr;
      }
      return plist_new_uint(n.isUnsigned() ? n.u : uint64_t(n.i));
    }
    case Value::Type::String: {
      // plist_new_string takes NUL-terminated text and would cut the string at the first NUL.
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
      // Rounding down keeps the fraction positive: -1.25 becomes -2 whole seconds and 750000
      // microseconds.
      double whole = std::floor(seconds);
      // NaN fails neither range comparison, so it needs the isfinite test; the range is checked
      // before the casts to int32_t, which are undefined outside it.
      if (!std::isfinite(seconds) || whole < std::numeric_limits<int32_t>::min() ||
          whole > std::numeric_limits<int32_t>::max()) {
        *why = QStringLiteral("a date is out of range");
        return nullptr;
      }
      int64_t usec = std::llround((seconds - whole) * 1e6);
      // Rounding can reach a full second: 1.9999999 gives 1 and 1000000, which carries to 2 and 0.
      // At the largest int32_t second there is no room to carry, and the fraction is capped at
      // 999999 below.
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
          // Failures inside toPlist set a reason, so an empty one here means the key was refused
          // before its item was converted.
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

// Answers nil in every case, so a caller can record the error and return in one statement.
Value readFailure(Ref<Error>* error, const QString& why, int64_t code = PropertyListReadCorruptError) {
  setError(error, serializationError(code, QStringLiteral("The data couldn’t be read because %1.").arg(why)));
  return {};
}

Value tooManyKeys(Ref<Error>* error) {
  return readFailure(error, QStringLiteral("a dictionary in it holds more than %1 keys").arg(MaximumPropertyListDictionaryKeys),
                     PropertyListReadTooLargeError);
}

}  // namespace

Value PropertyListSerialization::propertyListWithData(const QByteArray& data, PropertyListFormat* format,
                                                      Ref<Error>* error) {
  if (data.isEmpty()) return readFailure(error, QStringLiteral("it is empty"));
  // The library takes lengths as 32-bit numbers, so a larger size would be cut down by the cast
  // below.
  if (uint64_t(data.size()) > std::numeric_limits<uint32_t>::max()) return readFailure(error, QStringLiteral("it is too large"));
  const auto length = uint32_t(data.size());
  const bool binary = plist_is_binary(data.constData(), length) != 0;
  // Refused before the library reads it: the library recurses per level and copies a
  // shared object for each reference to it. XML text shares nothing, so it builds no
  // more values than it has bytes.
  if (binary) {
    const PropertyListBudget budget = propertyListBudgetForSize(length);
    switch (scanBinaryPropertyList(data, MaximumSerializationDepth, budget)) {
      case BinaryPropertyListShape::Readable: break;
      case BinaryPropertyListShape::TooDeep: return readFailure(error, QStringLiteral("it is nested too deeply"));
      case BinaryPropertyListShape::TooManyValues:
        return readFailure(error, QStringLiteral("its shared objects would expand to more than %1 values").arg(budget.values),
                           PropertyListReadTooLargeError);
      case BinaryPropertyListShape::TooManyBytes:
        return readFailure(error,
                           QStringLiteral("its shared strings and data would expand to more than %1 bytes").arg(budget.bytes),
                           PropertyListReadTooLargeError);
      case BinaryPropertyListShape::TooManyKeys: return tooManyKeys(error);
      case BinaryPropertyListShape::Malformed: return readFailure(error, QStringLiteral("it isn’t in the correct format"));
    }
  } else {
    // The two extra levels are the plist element around the root and a plain value inside the
    // deepest container. One container too many can still pass here when it is empty, and
    // fromPlist then refuses it.
    switch (xmlShape(data, MaximumSerializationDepth + 2)) {
      case XMLShape::Readable: break;
      case XMLShape::TooDeep: return readFailure(error, QStringLiteral("it is nested too deeply"));
      case XMLShape::TooManyKeys: return tooManyKeys(error);
    }
  }
  plist_t root = nullptr;
  if (binary) plist_from_bin(data.constData(), length, &root);
  else plist_from_xml(data.constData(), length, &root);
  PlistHolder holder(root);
  // A failed parse is recognised by the missing root, whichever of the two parsers ran.
  if (!root) return readFailure(error, QStringLiteral("it isn’t in the correct format"));
  QString why;
  Value value = fromPlist(root, 0, &why);
  if (value.isNil()) return readFailure(error, why);
  // Written only on success; after a failure the caller's format keeps its old value.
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
  // Does the full conversion and throws the tree away, so it applies the same rules as
  // dataWithPropertyList but also costs the building of a whole tree.
  PlistHolder root(toPlist(value, 0, &why));
  return root != nullptr;
}

}  // namespace vg
