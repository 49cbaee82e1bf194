/*
 * Turns numbers, strings and names into the text an XML archive holds and reads the numbers and
 * strings back, without depending on the locale. The formatters all end in one helper that
 * terminates the text. The number parsers skip leading white space and an accepted sign, then stop
 * at the first character that cannot belong to the number, so trailing text does not make them
 * fail. Strings travel as percent-encoded UTF-8, and decoding checks the bytes before building a
 * string. A parser or decoder that returns false leaves its output argument unchanged.
 */
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverFormat.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vg::zvxml {

namespace {

// Callers hand to_chars a range one short of the array, which keeps a place for the terminator
// written here.
NumberText finish(std::to_chars_result r, NumberText& t) {
  *r.ptr = '\0';
  return t;
}

const char* skipSpace(const char* p) {
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
  return p;
}

// Digits after an optional sign; false without digits or on overflow.
bool parseMagnitude(const char*& p, uint64_t& out) {
  // The sign must already be consumed: a second sign, or a space after the sign, fails here.
  if (*p < '0' || *p > '9') return false;
  uint64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    unsigned d = unsigned(*p - '0');
    // Tests before multiplying, so v never wraps. With v = 1844674407370955161, a next digit 5
    // gives exactly the 64-bit maximum and passes, while 6 lowers the limit to 1844674407370955160
    // and fails.
    if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) return false;
    v = v * 10 + d;
  }
  out = v;
  return true;
}

// Characters a URL query allows unescaped.
constexpr bool isQueryAllowed(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // '%' is absent from the list, so a literal percent sign is written as "%25" and cannot be
  // mistaken for an escape when decoding.
  switch (c) {
    case '-': case '.': case '_': case '~':
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
    case ':': case '@': case '/': case '?':
      return true;
    default:
      return false;
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool isValidUtf8(const unsigned char* s, size_t n) {
  size_t i = 0;
  while (i < n) {
    unsigned char c = s[i];
    if (c < 0x80) { ++i; continue; }
    size_t len;
    uint32_t cp;
    // 0xC0 and 0xC1 could only begin overlong two-byte forms, so they are refused as lead bytes.
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    else return false;
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms show only once the value is assembled: E0 80 80 yields 0, below 0x800, and is
    // refused.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    i += len;
  }
  return true;
}

void appendByte(std::string& out, unsigned char b) {
  static const char hex[] = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(hex[b >> 4]);
  out.push_back(hex[b & 0xF]);
}

}  // namespace

NumberText formatInt64(int64_t value) {
  NumberText t;
  return finish(std::to_chars(t.text, t.text + sizeof t.text - 1, value), t);
}

NumberText formatUInt64(uint64_t value) {
  NumberText t;
  return finish(std::to_chars(t.text, t.text + sizeof t.text - 1, value), t);
}

NumberText formatDouble(double value) {
  NumberText t;
  // Seventeen significant digits identify every finite double, so 0.1 is written as
  // 0.10000000000000001 and reads back to the same bits.
  return finish(std::to_chars(t.text, t.text + sizeof t.text - 1, value, std::chars_format::general, 17), t);
}

NumberText formatFloat(float value) {
  NumberText t;
  // Nine digits do the same for a float; widening to double is exact and adds no error.
  return finish(std::to_chars(t.text, t.text + sizeof t.text - 1, double(value), std::chars_format::general, 9), t);
}

NumberText formatShortestDouble(double value) {
  NumberText t;
  return finish(std::to_chars(t.text, t.text + sizeof t.text - 1, value), t);
}

NumberText formatShortestFloat(float value) {
  NumberText t;
  // Uses the float overload: 0.1f gives "0.1", whereas widening first would give
  // 0.10000000149011612.
  return finish(std::to_chars(t.text, t.text + sizeof t.text - 1, value), t);
}

bool parseInt64(const char* text, int64_t& out) {
  if (!text) return false;
  const char* p = skipSpace(text);
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  uint64_t magnitude;
  if (!parseMagnitude(p, magnitude)) return false;
  if (negative) {
    if (magnitude > uint64_t(std::numeric_limits<int64_t>::max()) + 1) return false;
    // The magnitude 9223372036854775808 has no positive int64_t counterpart, so the minimum is
    // assigned directly instead of by negation.
    out = magnitude == uint64_t(std::numeric_limits<int64_t>::max()) + 1 ? std::numeric_limits<int64_t>::min()
                                                                         : -int64_t(magnitude);
  } else {
    if (magnitude > uint64_t(std::numeric_limits<int64_t>::max())) return false;
    out = int64_t(magnitude);
  }
  return true;
}

bool parseInt32(const char* text, int32_t& out) {
  int64_t v;
  if (!parseInt64(text, v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return false;
  out = int32_t(v);
  return true;
}

bool parseUInt64(const char* text, uint64_t& out) {
  if (!text) return false;
  const char* p = skipSpace(text);
  // Only '+' is skipped, so "-1" fails at the minus sign rather than wrapping to a huge value.
  if (*p == '+') ++p;
  return parseMagnitude(p, out);
}

bool parseUInt32(const char* text, uint32_t& out) {
  uint64_t v;
  if (!parseUInt64(text, v) || v > std::numeric_limits<uint32_t>::max()) return false;
  out = uint32_t(v);
  return true;
}

bool parseDouble(const char* text, double& out) {
  if (!text) return false;
  const char* p = skipSpace(text);
  // from_chars accepts neither leading white space nor '+', so both are passed over first.
  if (*p == '+') ++p;
  const char* end = p;
  while (*end) ++end;
  double v = 0;
  auto r = std::from_chars(p, end, v);
  if (r.ec != std::errc()) return false;
  out = v;
  return true;
}

bool parseFloat(const char* text, float& out) {
  if (!text) return false;
  const char* p = skipSpace(text);
  if (*p == '+') ++p;
  const char* end = p;
  while (*end) ++end;
  float v = 0;
  auto r = std::from_chars(p, end, v);
  if (r.ec != std::errc()) return false;
  out = v;
  return true;
}

void appendPercentEncoded(const QString& string, std::string& out) {
  const QChar* s = string.constData();
  const qsizetype n = string.size();
  out.reserve(out.size() + size_t(n));
  for (qsizetype i = 0; i < n; ++i) {
    char16_t c = s[i].unicode();
    if (c < 0x80) {
      if (isQueryAllowed(static_cast<unsigned char>(c))) out.push_back(char(c));
      else appendByte(out, static_cast<unsigned char>(c));
      continue;
    }
    uint32_t cp = c;
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
      cp = QChar::surrogateToUcs4(c, s[i + 1].unicode());
      // The low half is consumed together with the high one: D83D DE00 becomes U+1F600, written as
      // "%F0%9F%98%80".
      ++i;
    } else if (QChar::isSurrogate(c)) {
      cp = 0xFFFD;  // an unpaired half has no UTF-8 form
    }
    if (cp < 0x800) {
      appendByte(out, static_cast<unsigned char>(0xC0 | (cp >> 6)));
      appendByte(out, static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      appendByte(out, static_cast<unsigned char>(0xE0 | (cp >> 12)));
      appendByte(out, static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
      appendByte(out, static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    } else {
      appendByte(out, static_cast<unsigned char>(0xF0 | (cp >> 18)));
      appendByte(out, static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F)));
      appendByte(out, static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
      appendByte(out, static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    }
  }
}

bool percentDecode(const char* text, QString& out) {
  if (!text) return false;
  bool plain = true;
  size_t n = 0;
  for (const char* p = text; *p; ++p, ++n)
    if (*p == '%' || static_cast<unsigned char>(*p) >= 0x80) plain = false;
  // Pure ASCII without escapes is identical in Latin-1 and UTF-8, so it needs neither a byte
  // buffer nor validation.
  if (plain) {
    out = QString::fromLatin1(text, qsizetype(n));
    return true;
  }
  std::string bytes;
  bytes.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (text[i] != '%') {
      bytes.push_back(text[i]);
      continue;
    }
    int hi = i + 1 < n ? hexValue(text[i + 1]) : -1;
    int lo = i + 2 < n ? hexValue(text[i + 2]) : -1;
    // An escape cut short by the end of the text, such as "%4", fails like one with a non-hex
    // digit.
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(char((hi << 4) | lo));
    i += 2;
  }
  // Checked only after all escapes are undone, because one character may span several of them, as
  // in "%C3%A9". Without the check, fromUtf8 would replace malformed bytes instead of reporting
  // failure.
  if (!isValidUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) return false;
  out = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
  return true;
}

bool isValidName(const char* name) {
  if (!name) return false;
  // Names are tested byte by byte; the unsigned view keeps bytes from 0x80 up from turning
  // negative where char is signed.
  const auto* p = reinterpret_cast<const unsigned char*>(name);
  if (!isNameStartChar(*p)) return false;
  for (++p; *p; ++p)
    if (!isNameChar(*p)) return false;
  return true;
}

}  // namespace vg::zvxml
