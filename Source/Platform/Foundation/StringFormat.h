// printf-style formatting with the platform's "%@" for objects and values.
#pragma once
#include <QString>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Platform/Foundation/Value.h"

namespace vg {

// One formatting argument, converted from whatever the caller passed.
struct FormatArg {
  // Names the field that holds the argument's main value. A numeric kind may carry text as well,
  // which "%@" prints.
  enum class Kind { Signed, Unsigned, Floating, CString, Text, Pointer };
  Kind kind = Kind::Signed;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  const char* cstr = nullptr;
  QString text;  // "%@" text: descriptions of values and objects
  const void* ptr = nullptr;

  // The order of the tests matters: bool would otherwise count as an unsigned integer, and strings
  // and objects must be caught before the general pointer case. A string literal arrives as a char
  // array and matches through its conversion to const char*. Only that pointer is kept, so the
  // characters must outlive the formatting.
  template <class T>
  static FormatArg from(const T& v) {
    FormatArg a;
    if constexpr (std::is_same_v<T, bool>) a.i = v;
    else if constexpr (std::is_enum_v<T>) a.i = int64_t(v);
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) a.i = v;
    else if constexpr (std::is_integral_v<T>) { a.kind = Kind::Unsigned; a.u = v; }
    else if constexpr (std::is_floating_point_v<T>) { a.kind = Kind::Floating; a.d = v; }
    else if constexpr (std::is_convertible_v<T, const char*>) { a.kind = Kind::CString; a.cstr = v; }
    else if constexpr (std::is_same_v<T, QString>) { a.kind = Kind::Text; a.text = v; }
    else if constexpr (std::is_same_v<T, Value>) a = fromValue(v);
    else if constexpr (std::is_base_of_v<Object, std::remove_pointer_t<T>> && std::is_pointer_v<T>) {
      a.kind = Kind::Text; a.text = v ? v->description() : QStringLiteral("(null)"); a.ptr = v;
    } else if constexpr (requires { v.get(); v->description(); }) {
      // Takes smart pointers: whatever has get() and reaches description() through the arrow. The
      // address is kept for "%p".
      a.kind = Kind::Text; a.text = v ? v->description() : QStringLiteral("(null)"); a.ptr = v.get();
    } else if constexpr (std::is_pointer_v<T>) { a.kind = Kind::Pointer; a.ptr = v; }
    else a = FormatArg::fromValue(Value(v));
    return a;
  }
  // A value prints its description under "%@" and, when it is a number, the number
  // under the numeric conversions.
  static FormatArg fromValue(const Value& v) {
    FormatArg a;
    a.kind = Kind::Text;
    a.text = v.description();
    if (v.isNumber()) {
      // The type code picks the numeric field, with signed as the fallback. A value of code 'd'
      // holding 2.5 prints 2.5 under "%.1f" and its description under "%@", because the text stays
      // set beside the number.
      const char code = v.numberType();
      if (code == 'f' || code == 'd') {
        a.kind = Kind::Floating;
        a.d = v.toDouble();
      } else if (code == 'C' || code == 'S' || code == 'I' || code == 'L' || code == 'Q') {
        a.kind = Kind::Unsigned;
        a.u = v.toUInt64();
      } else {
        a.kind = Kind::Signed;
        a.i = v.toInt64();
      }
    }
    return a;
  }
};

QString formatWithArgs(const char* format, const std::vector<FormatArg>& args);

template <class... Args>
QString stringWithFormat(const char* format, const Args&... args) {
  // A braced list is evaluated left to right, so arguments keep the caller's order. The pointers
  // borrowed from them stay valid because the arguments live until this call returns.
  return formatWithArgs(format, std::vector<FormatArg>{FormatArg::from(args)...});
}

}  // namespace vg
