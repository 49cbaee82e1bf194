/*
 * Expands a printf-style format over a list of arguments already converted to FormatArg. Plain
 * text and object descriptions are appended directly, while numbers and pointers go through
 * snprintf with a specification rebuilt to match the stored type.
 */
#include "Platform/Foundation/StringFormat.h"

#include <cstdio>
#include <cstring>

namespace vg {

// Walks the format; each conversion takes the next argument. Length modifiers are
// accepted and ignored: arguments carry their own width.
QString formatWithArgs(const char* format, const std::vector<FormatArg>& args) {
  QString out;
  size_t next = 0;
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      const char* start = p;
      while (*p && *p != '%') ++p;
      // The run is decoded in one piece; a '%' byte cannot occur inside a multi-byte UTF-8
      // character, so none is split.
      out += QString::fromUtf8(start, p - start);
      continue;
    }
    const char* specStart = p++;
    if (*p == '%') { out += u'%'; ++p; continue; }
    std::string flags;  // flags, width and precision, kept for numbers
    while (*p && std::strchr("-+ #0123456789.*", *p)) flags += *p++;
    while (*p && std::strchr("hlLqjzt", *p)) ++p;
    char conv = *p ? *p++ : '\0';
    if (next >= args.size()) {
      // With the arguments used up, the conversion is printed as written: "%d %d" with the single
      // argument 5 gives "5 %d".
      out += QString::fromUtf8(specStart, p - specStart);
      continue;
    }
    const FormatArg& a = args[next++];
    char buf[128];
    auto num = [&](const char* length, auto value, char c) {
      // The format's own length modifier was dropped, so the one fitting the cast value goes in:
      // "%05ld" becomes "%05lld".
      std::string spec = "%" + flags + length + c;
      std::snprintf(buf, sizeof buf, spec.c_str(), value);
      out += QString::fromUtf8(buf);
    };
    auto asInt = [&]() -> int64_t {
      // A floating argument under an integer conversion loses its fraction: 3.9 prints as 3.
      return a.kind == FormatArg::Kind::Unsigned ? int64_t(a.u) : a.kind == FormatArg::Kind::Floating ? int64_t(a.d) : a.i;
    };
    switch (conv) {
      case '@':
        out += a.kind == FormatArg::Kind::CString ? QString::fromUtf8(a.cstr ? a.cstr : "(null)") : a.text;
        break;
      case 's':
        if (a.kind == FormatArg::Kind::CString) out += QString::fromUtf8(a.cstr ? a.cstr : "(null)");
        else out += a.text;
        break;
      case 'd': case 'i': num("ll", (long long)asInt(), 'd'); break;
      case 'u': case 'x': case 'X': case 'o':
        num("ll", (unsigned long long)(a.kind == FormatArg::Kind::Unsigned ? a.u : uint64_t(asInt())), conv);
        break;
      case 'c': out += QChar(char16_t(asInt())); break;
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        num("", a.kind == FormatArg::Kind::Floating ? a.d : double(asInt()), conv);
        break;
      case 'p': std::snprintf(buf, sizeof buf, "%p", a.ptr); out += QString::fromUtf8(buf); break;
      // An unknown conversion is copied as written, yet it has used up its argument.
      default: out += QString::fromUtf8(specStart, p - specStart); break;
    }
  }
  return out;
}

}  // namespace vg
