/*
 * Turns JSON text into values and values into JSON text. Reading runs the parser over a builder
 * that keeps a stack of open containers, so no intermediate JSON tree is made; the finished root
 * is checked for its kind only after the whole text has parsed. Writing goes the other way through
 * a recursive conversion into an ordered JSON tree, which is then dumped as text. Both directions
 * stop at the same depth limit and pass a reason back to the public method, which wraps it in an
 * error.
 */
#include "Platform/Foundation/JSON.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace vg {

namespace {

using Json = nlohmann::ordered_json;

// Builds values straight from the parser's events; duplicate keys keep their first
// place and their last value.
class ValueBuilder : public nlohmann::json_sax<Json> {
 public:
  Value root;
  QString why;

  bool null() override { return add(Value::null()); }
  bool boolean(bool b) override { return add(Value(b)); }
  bool number_integer(number_integer_t v) override { return add(Value::number(v, 'q')); }
  // The parser reports non-negative integers here, so 5 also arrives as unsigned and is brought
  // back to 'q'. Only values from 9223372036854775808 up keep the unsigned type.
  bool number_unsigned(number_unsigned_t u) override {
    if (u > uint64_t(std::numeric_limits<int64_t>::max())) return add(Value::unsignedNumber(u, 'Q'));
    return add(Value::number(int64_t(u), 'q'));
  }
  bool number_float(number_float_t d, const string_t&) override { return add(Value::floating(d, 'd')); }
  bool string(string_t& s) override { return add(Value(QString::fromUtf8(s.data(), qsizetype(s.size())))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(Value(std::make_shared<Dictionary>())); }
  bool key(string_t& k) override {
    m_key = QString::fromUtf8(k.data(), qsizetype(k.size()));
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Value(std::make_shared<ValueArray>())); }
  bool end_array() override { return close(); }
  // Returning false ends the parse; the reason stays in `why` for the caller to report.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    why = QStringLiteral("it isn’t valid JSON (%1)").arg(QString::fromUtf8(e.what()));
    return false;
  }

 private:
  struct Open {
    Value container;
    QString key;  // the key this container is stored under in its parent
  };
  // With no container open the value is the root; otherwise it goes into the innermost one. The
  // container is reached through its shared pointer, so the stack entry itself needs no update.
  bool add(const Value& v) {
    if (m_stack.empty()) root = v;
    else if (auto array = m_stack.back().container.array()) array->push_back(v);
    else m_stack.back().container.dictionary()->set(m_key, v);
    return true;
  }
  // The current key is saved with the container because keys read inside it overwrite m_key. The
  // container joins its parent only when it closes.
  bool open(const Value& container) {
    if (m_stack.size() >= size_t(MaximumSerializationDepth)) {
      why = QStringLiteral("it is nested too deeply");
      return false;
    }
    m_stack.push_back({container, m_key});
    return true;
  }
  // Popping comes before add, so that the container lands in its parent and not in itself. For
  // {"a":[1]}, the array is pushed with key "a", takes 1, and on closing restores "a" and is set
  // under it; closing the object then finds an empty stack and makes it the root.
  bool close() {
    Open top = std::move(m_stack.back());
    m_stack.pop_back();
    m_key = top.key;
    return add(top.container);
  }
  std::vector<Open> m_stack;
  QString m_key;
};

// A float keeps its shortest decimal form: 0.1f is written as 0.1.
double widenFloat(double d) {
  char buf[32];
  // The cast selects the shortest text that identifies the float. As a double, 0.1f is about
  // 0.10000000149; its float text is "0.1", which reads back as the double 0.1.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, float(d));
  if (ec != std::errc()) return d;
  double wide = d;
  std::from_chars(buf, end, wide);
  return wide;
}

// Converts one value and its children, with depth 0 at the top. On false, `why` is set and `out`
// may be half built, so callers must discard it.
bool toJson(const Value& v, Json* out, unsigned options, int depth, QString* why) {
  switch (v.type()) {
    case Value::Type::Null: *out = nullptr; return true;
    case Value::Type::Number: {
      const Number& n = *v.numberValue();
      // Tested before the numeric kinds, since booleans are stored as numbers and would otherwise
      // be written as 1 or 0.
      if (n.code == 'c' || n.code == 'B') *out = n.i != 0;
      else if (n.isFloating()) {
        // JSON has no form for infinities or NaN.
        if (!std::isfinite(n.d)) {
          *why = QStringLiteral("a number is not finite");
          return false;
        }
        *out = n.code == 'f' ? widenFloat(n.d) : n.d;
      } else if (n.isUnsigned()) *out = n.u;
      else *out = n.i;
      return true;
    }
    case Value::Type::String: *out = v.string().toStdString(); return true;
    case Value::Type::Array: {
      // Leaves the switch for the shared "nested too deeply" failure at the end.
      if (depth >= MaximumSerializationDepth) break;
      *out = Json::array();
      for (const Value& item : *v.array()) {
        Json child;
        if (!toJson(item, &child, options, depth + 1, why)) return false;
        out->push_back(std::move(child));
      }
      return true;
    }
    case Value::Type::Dictionary: {
      if (depth >= MaximumSerializationDepth) break;
      *out = Json::object();
      // Pointers are sorted rather than entries, which leaves the source dictionary's order alone
      // and copies no values.
      std::vector<const std::pair<QString, Value>*> entries;
      for (const auto& entry : *v.dictionary()) entries.push_back(&entry);
      if (options & JSONWritingSortedKeys)
        std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
      for (const auto* entry : entries) {
        Json child;
        if (!toJson(entry->second, &child, options, depth + 1, why)) return false;
        // Keys are unique already: append without the ordered map's linear search.
        static_cast<Json::object_t::Container&>(out->get_ref<Json::object_t&>())
            .emplace_back(entry->first.toStdString(), std::move(child));
      }
      return true;
    }
    default:
      *why = QStringLiteral("JSON cannot hold a value of kind %1").arg(QString::fromUtf8(v.typeName()));
      return false;
  }
  *why = QStringLiteral("it is nested too deeply");
  return false;
}

bool isContainer(const Value& v) { return v.isArray() || v.isDictionary(); }

}  // namespace

Value JSONSerialization::JSONObjectWithData(const QByteArray& data, unsigned options, Ref<Error>* error) {
  auto fail = [&](const QString& why) {
    setError(error, serializationError(PropertyListReadCorruptError,
                                       QStringLiteral("The data couldn’t be read because %1.").arg(why)));
    return Value();
  };
  ValueBuilder builder;
  bool parsed = false;
  try {
    parsed = Json::sax_parse(data.constBegin(), data.constEnd(), &builder);
  } catch (const Json::exception& e) {
    return fail(QStringLiteral("it isn’t valid JSON (%1)").arg(QString::fromUtf8(e.what())));
  }
  // A builder callback can stop the parse without giving a reason, hence the general message.
  if (!parsed || builder.root.isNil()) return fail(builder.why.isEmpty() ? QStringLiteral("it isn’t valid JSON") : builder.why);
  if (!(options & JSONReadingFragmentsAllowed) && !isContainer(builder.root))
    return fail(QStringLiteral("its top level is not an array or object"));
  return builder.root;
}

QByteArray JSONSerialization::dataWithJSONObject(const Value& value, unsigned options, Ref<Error>* error) {
  auto fail = [&](const QString& why) {
    setError(error, serializationError(PropertyListWriteInvalidError, QStringLiteral("Invalid JSON value: %1.").arg(why)));
    return QByteArray();
  };
  if (!(options & JSONWritingFragmentsAllowed) && !isContainer(value))
    return fail(QStringLiteral("the top level is not an array or dictionary"));
  Json json;
  QString why;
  if (!toJson(value, &json, options, 0, &why)) return fail(why);
  // An indent of 2 spreads the text over lines; -1 puts it all on one line.
  std::string text = json.dump((options & JSONWritingPrettyPrinted) ? 2 : -1);
  return QByteArray(text.data(), qsizetype(text.size()));
}

// Runs the same conversion as a write and throws the tree away, so the two agree on what is valid,
// at nearly the cost of a write. Sorting is left off because key order cannot change the answer.
bool JSONSerialization::isValidJSONObject(const Value& value) {
  Json json;
  QString why;
  return isContainer(value) && toJson(value, &json, 0, 0, &why);
}

}  // namespace vg
