// Conversions between C++ property types and Value, with their type codes.
#pragma once
#include <type_traits>

#include "Platform/Foundation/Value.h"

namespace vg {

// The primary template is declared without a body, so using a property type that has no
// specialization fails to compile instead of converting badly. The second parameter leaves room
// for the enable_if conditions that pick out whole families, such as arithmetic types and enums.
template <class T, class = void>
struct ValueTraits;

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
  // The code follows size and signedness, not the type's spelling, so long and long long share "q"
  // where both have 8 bytes. The bool test must come first: bool is an unsigned one-byte
  // arithmetic type and would otherwise get "C".
  static const char* typeCode() {
    if constexpr (std::is_same_v<T, bool>) return "c";
    else if constexpr (std::is_floating_point_v<T>) return sizeof(T) == 4 ? "f" : "d";
    else if constexpr (sizeof(T) == 1) return std::is_signed_v<T> ? "c" : "C";
    else if constexpr (sizeof(T) == 2) return std::is_signed_v<T> ? "s" : "S";
    else if constexpr (sizeof(T) == 4) return std::is_signed_v<T> ? "i" : "I";
    else return std::is_signed_v<T> ? "q" : "Q";
  }
  // Passing the code explicitly keeps the declared width: a short holding 5 is stored with code
  // 's', where the plain int constructor would record 'i'.
  static Value toValue(T v) {
    if constexpr (std::is_same_v<T, bool>) return Value(v);
    else if constexpr (std::is_floating_point_v<T>) return Value::floating(double(v), typeCode()[0]);
    else if constexpr (std::is_signed_v<T>) return Value::number(int64_t(v), typeCode()[0]);
    else return Value::unsignedNumber(uint64_t(v), typeCode()[0]);
  }
  // Integers are read at 64 bits and then cut down to T with no range check, so 300 read into a
  // signed 8-bit type gives 44.
  static T fromValue(const Value& v) {
    if constexpr (std::is_same_v<T, bool>) return v.toBool();
    else if constexpr (std::is_floating_point_v<T>) return T(v.toDouble());
    else if constexpr (std::is_signed_v<T>) return T(v.toInt64());
    else return T(v.toUInt64());
  }
  static constexpr bool isScalar = true;
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static const char* typeCode() { return ValueTraits<U>::typeCode(); }
  static Value toValue(T v) { return ValueTraits<U>::toValue(U(v)); }
  // The number is cast without checking that it names an enumerator, so callers may receive a
  // value outside the declared set.
  static T fromValue(const Value& v) { return T(ValueTraits<U>::fromValue(v)); }
  static constexpr bool isScalar = true;
};

template <>
struct ValueTraits<QString> {
  static const char* typeCode() { return "@"; }
  static Value toValue(const QString& s) { return Value(s); }
  static QString fromValue(const Value& v) { return v.string(); }
  static constexpr bool isScalar = false;
};

template <>
struct ValueTraits<Value> {
  static const char* typeCode() { return "@"; }
  static Value toValue(const Value& v) { return v; }
  static Value fromValue(const Value& v) { return v; }
  static constexpr bool isScalar = false;
};

template <class T>
struct ValueTraits<Ref<T>> {
  static const char* typeCode() { return "@"; }
  static Value toValue(const Ref<T>& r) { return Value(r); }
  // The cast is dynamic: an object of another class, or a value that holds no object, gives a null
  // reference.
  static Ref<T> fromValue(const Value& v) { return v.asRef<T>(); }
  static constexpr bool isScalar = false;
};

template <>
struct ValueTraits<ArrayPtr> {
  static const char* typeCode() { return "@"; }
  // The array is shared, not copied, so later changes show on both sides. A null pointer becomes
  // nil.
  static Value toValue(const ArrayPtr& a) { return Value(a); }
  static ArrayPtr fromValue(const Value& v) { return v.array(); }
  static constexpr bool isScalar = false;
};

template <>
struct ValueTraits<DictionaryPtr> {
  static const char* typeCode() { return "@"; }
  static Value toValue(const DictionaryPtr& d) { return Value(d); }
  static DictionaryPtr fromValue(const Value& v) { return v.dictionary(); }
  static constexpr bool isScalar = false;
};

#define VG_STRUCT_VALUE_TRAITS(T, code, getter)                 \
  template <>                                                  \
  struct ValueTraits<T> {                                      \
    static const char* typeCode() { return code; }             \
    static Value toValue(const T& v) { return Value(v); }      \
    static T fromValue(const Value& v) { return v.getter(); }  \
    static constexpr bool isScalar = true;                     \
  };
// A value of another kind reads as a default-constructed struct.
VG_STRUCT_VALUE_TRAITS(Point, "{CGPoint=dd}", point)
VG_STRUCT_VALUE_TRAITS(Size, "{CGSize=dd}", size)
VG_STRUCT_VALUE_TRAITS(Rect, "{CGRect={CGPoint=dd}{CGSize=dd}}", rect)
VG_STRUCT_VALUE_TRAITS(Range, "{_NSRange=QQ}", range)
VG_STRUCT_VALUE_TRAITS(Date, "@", date)
#undef VG_STRUCT_VALUE_TRAITS

}  // namespace vg
