/*
 * Turns paths into text and back. The writer walks the path's element array once, cuts each
 * coordinate down to the wanted decimals and prints it into a string that grows in place. The
 * reader puts a scanner over the text and alternates between two steps: take a run of command
 * letters, then let each letter of that run take its own coordinates from the same scanner. The
 * scan location is the state they share, so letters must be handled in text order. Problems go
 * into a tally that is logged once at the end.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathTextForm.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVWarningTally.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

// ---- Writing

namespace {

// v truncated toward zero to the decimals of `factor`; a truncated zero has no sign.
// Non-finite coordinates write as 0; values whose scaled form leaves the 64-bit range
// are already whole at that accuracy and are written as they stand.
double truncated(double v, double factor) {
  if (!std::isfinite(v)) return 0;
  double scaled = v * factor;
  // A large accuracy can make the factor infinite, and 0 times infinity is NaN; the finite test
  // catches both and hands v back unscaled.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9223372036854775808.0) return v;
  // With factor 100, -1.239 scales to -123.9, truncates to -123 and comes back as -1.23. Adding
  // 0.0 turns the -0.0 that -0.001 would give into plain 0.0.
  return std::trunc(scaled) / factor + 0.0;
}

// The text under construction, written straight into the string's UTF-16 storage.
class TextBuffer {
 public:
  // The string has its full length from the start but undefined contents; only the first m_used
  // units count until take() cuts off the rest.
  explicit TextBuffer(qsizetype estimate) : m_text(std::max<qsizetype>(estimate, 64), Qt::Uninitialized) {
    m_data = reinterpret_cast<char16_t*>(m_text.data());
  }
  void append(const char* ascii, size_t length) {
    reserve(length);
    for (size_t i = 0; i < length; ++i) m_data[m_used++] = char16_t(ascii[i]);
  }
  void appendNumber(double v) {
    char buffer[400];  // the widest double printed with six decimals fits, with the space
    auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, v, std::chars_format::fixed, 6);
    *result.ptr++ = ' ';
    append(buffer, size_t(result.ptr - buffer));
  }
  QString take() {
    m_text.truncate(m_used);
    return std::move(m_text);
  }

 private:
  void reserve(size_t length) {
    if (m_used + qsizetype(length) <= m_text.size()) return;
    // Doubling keeps regrowth rare, while the second bound covers a token larger than that: at
    // size 64 with 60 used, 318 more units need 378, not 128.
    m_text.resize(std::max(m_text.size() * 2, m_used + qsizetype(length)));
    // Resizing can move the storage, so the cached pointer has to be fetched again before the next
    // write.
    m_data = reinterpret_cast<char16_t*>(m_text.data());
  }

  QString m_text;
  char16_t* m_data = nullptr;
  qsizetype m_used = 0;
};

}  // namespace

QString NSStringFromZVBezierPathWithAccuracy(const ZVBezierPath* path, uint64_t accuracy) {
  if (!path || path->isEmpty()) return QString();
  const double factor = std::pow(10.0, double(accuracy));
  const ZVBezierPathElementStruct* elements = path->elements();
  const int64_t count = path->elementCount();
  // A curve of six one-digit coordinates without signs takes exactly 56 units, 2 for the letter
  // and 9 for each number with its space; longer numbers make the buffer grow.
  TextBuffer out(qsizetype(count) * 56);
  for (int64_t i = 0; i < count; ++i) {
    const ZVBezierPathElementStruct& e = elements[i];
    switch (e.type) {
      case ZVMoveToBezierPathElement:
      case ZVLineToBezierPathElement:
        out.append(e.type == ZVMoveToBezierPathElement ? "M " : "L ", 2);
        out.appendNumber(truncated(e.points[0].x, factor));
        out.appendNumber(truncated(e.points[0].y, factor));
        break;
      case ZVCurveToBezierPathElement:
        out.append("C ", 2);
        for (const Point& p : e.points) {
          out.appendNumber(truncated(p.x, factor));
          out.appendNumber(truncated(p.y, factor));
        }
        break;
      case ZVClosePathBezierPathElement:
        out.append("Z ", 2);
        break;
      default:
        break;
    }
  }
  return out.take();
}

QString NSStringFromZVBezierPath(const ZVBezierPath* path) { return NSStringFromZVBezierPathWithAccuracy(path, 5); }

// ---- Reading

namespace {

bool isSeparator(char16_t c) { return c == u' ' || c == u',' || c == u'\t' || c == u'\n'; }
// The reader's switch treats a letter it has no case for as a close, so a letter added here needs
// its own case there.
bool isCommand(char16_t c) {
  switch (c) {
    case u'M': case u'm': case u'L': case u'l': case u'C': case u'c': case u'Z': case u'z':
      return true;
    default:
      return false;
  }
}
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A scanner over the text that skips separators before every token.
class Scanner {
 public:
  // Holds a pointer into the text instead of a copy, and the views from scanCommands point there
  // too, so the string must stay alive and unchanged while either is in use.
  explicit Scanner(const QString& text) : m_text(reinterpret_cast<const char16_t*>(text.utf16())), m_length(text.size()) {}

  bool isAtEnd() {
    skipSeparators();
    return m_location >= m_length;
  }
  qsizetype location() const { return m_location; }
  char16_t current() const { return m_text[m_location]; }
  void advance() { ++m_location; }

  // The run of command letters at the scan location; empty when there is none.
  std::u16string_view scanCommands() {
    skipSeparators();
    qsizetype start = m_location;
    while (m_location < m_length && isCommand(m_text[m_location])) ++m_location;
    return {m_text + start, size_t(m_location - start)};
  }

  // A number in single precision; 0, consuming nothing, when none can be read.
  double scanFloat() {
    skipSeparators();
    qsizetype i = m_location;
    if (i < m_length && (m_text[i] == u'+' || m_text[i] == u'-')) ++i;
    qsizetype digits = 0;
    while (i < m_length && isDigit(m_text[i])) ++i, ++digits;
    if (i < m_length && m_text[i] == u'.') {
      ++i;
      while (i < m_length && isDigit(m_text[i])) ++i, ++digits;
    }
    // Nothing is consumed here, so in "M L 1 2" the move gets (0, 0) and the L is still there for
    // the next run.
    if (digits == 0) return 0;
    // An exponent counts only when a digit follows it: "1e5" is taken whole, while "1e" yields 1
    // and leaves the e unread.
    if (i < m_length && (m_text[i] == u'e' || m_text[i] == u'E')) {
      qsizetype j = i + 1;
      if (j < m_length && (m_text[j] == u'+' || m_text[j] == u'-')) ++j;
      if (j < m_length && isDigit(m_text[j])) {
        while (j < m_length && isDigit(m_text[j])) ++j;
        i = j;
      }
    }
    double value = parse(m_location, i);
    m_location = i;
    return value;
  }

 private:
  void skipSeparators() {
    while (m_location < m_length && isSeparator(m_text[m_location])) ++m_location;
  }

  // The token [from, to) rounded once to single precision; beyond its range,
  // overflow gives infinity and underflow zero, as the C library's reader does.
  double parse(qsizetype from, qsizetype to) const {
    if (m_text[from] == u'+') ++from;  // the parser takes a sign on the exponent only
    std::string token(size_t(to - from), '\0');
    for (qsizetype k = from; k < to; ++k) token[size_t(k - from)] = char(m_text[k]);
    const char* first = token.data();
    const char* last = first + token.size();
    float single = 0;
    // An out-of-range result leaves the value unset, hence the second attempt in double: 1e-50 is
    // read there and narrows to 0, while 1e50 exceeds the float range and ends as infinity below.
    if (std::from_chars(first, last, single).ec == std::errc()) return single;
    double wide = 0;
    if (std::from_chars(first, last, wide).ec == std::errc() && std::fabs(wide) <= std::numeric_limits<float>::max())
      return float(wide);
    bool tiny = token.find("e-") != std::string::npos || token.find("E-") != std::string::npos;
    double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    return token[0] == '-' ? -magnitude : magnitude;
  }

  const char16_t* m_text;
  qsizetype m_length;
  qsizetype m_location = 0;
};

}  // namespace

Ref<ZVBezierPath> ZVBezierPathFromString(const QString& string) {
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  Scanner scanner(string);
  ZVWarningTally warnings;
  // Every pass consumes something, either a run of letters or one unexpected character, so the
  // loop ends on any text.
  while (!scanner.isAtEnd()) {
    std::u16string_view run = scanner.scanCommands();
    if (run.empty()) {
      warnings.add(stringWithFormat("Unexpected char '%c' found", int(scanner.current())));
      scanner.advance();
      continue;
    }
    for (char16_t command : run) {
      const int letter = int(command);
      switch (command) {
        case u'M': case u'm': case u'L': case u'l': {
          if (scanner.isAtEnd()) {
            warnings.add(stringWithFormat("%c: expected point missing", letter));
            break;
          }
          double x = scanner.scanFloat();
          double y = scanner.scanFloat();
          if (command == u'M') path->moveToPoint({x, y});
          else if (command == u'm') path->relativeMoveToPoint({x, y});
          else if (command == u'L') path->lineToPoint({x, y});
          else path->relativeLineToPoint({x, y});
          break;
        }
        case u'C': case u'c': {
          Point points[3];
          static const char* const missing[3] = {"%c: expected tg1 point missing", "%c: expected tg2 point missing",
                                                 "%c: expected to point missing"};
          bool complete = true;
          // A curve needs all three points; when the text ends early, the message names the first
          // missing one and nothing is added to the path.
          for (int k = 0; k < 3 && complete; ++k) {
            if (scanner.isAtEnd()) {
              warnings.add(stringWithFormat(missing[k], letter));
              complete = false;
              break;
            }
            double x = scanner.scanFloat();
            double y = scanner.scanFloat();
            points[k] = {x, y};
          }
          if (!complete) break;
          // The text puts the end point last, but the path methods take it first and the two
          // control points after it.
          if (command == u'C') path->curveToPointControlPoint1ControlPoint2(points[2], points[0], points[1]);
          else path->relativeCurveToPointControlPoint1ControlPoint2(points[2], points[0], points[1]);
          break;
        }
        default:  // 'Z', 'z'
          path->closePath();
          break;
      }
    }
  }
  ZVLogWarnTally(warnings);
  return path;
}

}  // namespace vg
