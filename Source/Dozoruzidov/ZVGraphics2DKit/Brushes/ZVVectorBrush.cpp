/*
 * Reads a small part of SVG (groups, paths, polylines and polygons) into a list of outlines with
 * one colour each, and draws them either where they lie or bent along a target path. Loading walks
 * the elements recursively and ends in addPathWithColor, which grows m_paths and m_colors
 * together; the drawing methods rely on equal indexes in both. Warping takes the bounds of the
 * whole art as its reference, so the parts keep their places relative to each other, and adds
 * m_width and m_startOffset. Drawing goes through strokeOrFill, which needs a current graphics
 * context.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Brushes/ZVVectorBrush.h"

#include <tinyxml2.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVWarningTally.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierPath+BezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Brushes/ZVColorPortability.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

VG_DEFINE_CLASS(ZVVectorBrush)

namespace {

constexpr RGBAColor kBlack{0, 0, 0, 1};

// A scanner over C text that skips a set of characters before each scan.
class Scanner {
 public:
  // Keeps the pointers without copying, so both strings must outlive the scanner. Null text is
  // read as empty.
  Scanner(const char* text, const char* skip) : m_text(text ? text : ""), m_skip(skip) {}

  // strchr also finds the terminating zero of the set, so the text's own end must be tested first,
  // or the scan would run past it.
  void skipSkippable() {
    while (m_text[m_pos] && std::strchr(m_skip, m_text[m_pos])) ++m_pos;
  }
  bool isAtEnd() {
    size_t saved = m_pos;
    skipSkippable();
    bool atEnd = m_text[m_pos] == '\0';
    m_pos = saved;
    return atEnd;
  }
  char current() const { return m_text[m_pos]; }
  void advance() {
    if (m_text[m_pos]) ++m_pos;
  }
  // A run of characters from the set; empty (and nothing consumed) when none is there.
  std::string scanCharactersFromSet(const char* set) {
    // Skippable characters are passed over before the run but end it, so "zM" is one run and "z M"
    // takes two calls.
    size_t saved = m_pos;
    skipSkippable();
    size_t start = m_pos;
    while (m_text[m_pos] && std::strchr(set, m_text[m_pos])) ++m_pos;
    std::string run(m_text + start, m_pos - start);
    if (run.empty()) m_pos = saved;
    return run;
  }
  // A decimal number with optional sign, fraction and exponent; none consumes nothing.
  std::optional<float> scanFloat() {
    // Stops where the number stops, so values may touch: "10-5" gives 10 and then -5, and "1.5.5"
    // gives 1.5 and then .5.
    size_t saved = m_pos;
    skipSkippable();
    size_t p = m_pos;
    if (m_text[p] == '+' || m_text[p] == '-') ++p;
    size_t digits = 0;
    while (isDigit(m_text[p])) ++p, ++digits;
    if (m_text[p] == '.') {
      ++p;
      while (isDigit(m_text[p])) ++p, ++digits;
    }
    if (digits == 0) {
      m_pos = saved;
      return std::nullopt;
    }
    // An e without digits after it is not part of the number: "2em" reads 2 and leaves "em".
    if (m_text[p] == 'e' || m_text[p] == 'E') {
      size_t q = p + 1;
      if (m_text[q] == '+' || m_text[q] == '-') ++q;
      if (isDigit(m_text[q])) {
        while (isDigit(m_text[q])) ++q;
        p = q;
      }
    }
    // strtod gets a copy of just the checked characters, so it cannot read on into forms such as
    // hexadecimal.
    std::string token(m_text + m_pos, p - m_pos);
    m_pos = p;
    return float(std::strtod(token.c_str(), nullptr));
  }

 private:
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  const char* m_text;
  const char* m_skip;
  size_t m_pos = 0;
};

// A colour attribute replaces the colour when it can be read.
void applyColorAttribute(const tinyxml2::XMLElement* element, const char* name, RGBAColor& color) {
  if (const char* value = element->Attribute(name)) {
    if (auto parsed = ZVVectorBrush::deSerializeColor(value)) color = *parsed;
  }
}

// An absent attribute leaves the alpha as it was; one that does not begin with a number sets it to
// 0.
void applyOpacityAttribute(const tinyxml2::XMLElement* element, const char* name, RGBAColor& color) {
  if (const char* value = element->Attribute(name)) {
    Scanner scanner(value, " \t\n");
    color.alpha = double(scanner.scanFloat().value_or(0));
  }
}

// Later attributes win over earlier ones, so color beats stroke and stroke beats fill. Opacity
// must come last because a parsed colour arrives with alpha 1 and would wipe it out.
void applyPaint(const tinyxml2::XMLElement* element, RGBAColor& color) {
  applyColorAttribute(element, "fill", color);
  applyColorAttribute(element, "stroke", color);
  applyColorAttribute(element, "color", color);
  applyOpacityAttribute(element, "opacity", color);
}

// The integer strtol reads, clamped to int; none without digits.
std::optional<int> scanInt(const char*& p) {
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(p, &end, 10);
  if (end == p) return std::nullopt;
  p = end;
  return int(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// Saving and restoring the state keeps the colour from leaking into later drawing. Without a
// current context nothing is drawn.
void strokeOrFill(const ZVBezierPath& path, const RGBAColor& color, bool fill) {
  GraphicsContext* context = GraphicsContext::current();
  if (!context) return;
  context->saveGState();
  if (fill) {
    context->setFillColor(color);
    path.fill();
  } else {
    context->setStrokeColor(color);
    path.stroke();
  }
  context->restoreGState();
}

RGBAColor withAlpha(RGBAColor color, double alpha) {
  color.alpha = alpha;
  return color;
}

}  // namespace

// ---- Reading -----------------------------------------------------------------------

Ref<ZVVectorBrush> ZVVectorBrush::vectorBrushWithSVGFile(const QString& path) {
  Ref<ZVVectorBrush> brush = make<ZVVectorBrush>();
  brush->initWithSVGFile(path);
  return brush;
}

// A file that cannot be loaded, or one with no svg element at the top, leaves the brush without
// new paths; the caller gets the brush either way.
ZVVectorBrush& ZVVectorBrush::initWithSVGFile(const QString& path) {
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  QByteArray fileName = path.toLocal8Bit();
  if (path.isEmpty() || document.LoadFile(fileName.constData()) != tinyxml2::XML_SUCCESS) {
    std::fputs("XML document can't be opened\n", stderr);
    return *this;
  }
  const tinyxml2::XMLElement* svg = document.FirstChildElement("svg");
  if (!svg) return *this;
  for (const tinyxml2::XMLElement* child = svg->FirstChildElement(); child; child = child->NextSiblingElement()) {
    parseXMLElementWithColor(child, kBlack);
  }
  return *this;
}

// The colour comes by value, so what one element sets does not reach its siblings. Elements with
// other names are skipped together with their children.
void ZVVectorBrush::parseXMLElementWithColor(const tinyxml2::XMLElement* element, RGBAColor color) {
  const char* name = element->Name();
  if (std::strcmp(name, "g") == 0) {
    RGBAColor groupColor = kBlack;
    applyColorAttribute(element, "fill", groupColor);
    applyColorAttribute(element, "stroke", groupColor);
    applyColorAttribute(element, "color", groupColor);
    applyOpacityAttribute(element, "opacity", groupColor);
    applyOpacityAttribute(element, "fill-opacity", groupColor);
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
      parseXMLElementWithColor(child, groupColor);
    }
  } else if (std::strcmp(name, "path") == 0) {
    const char* data = element->Attribute("d");
    if (!data) return;
    Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
    appendPathData(*path, data);
    applyPaint(element, color);
    addPathWithColor(path.get(), color);
  } else if (std::strcmp(name, "polyline") == 0 || std::strcmp(name, "polygon") == 0) {
    const char* points = element->Attribute("points");
    if (!points) return;
    Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
    Scanner scanner(points, " ,\t\n");
    bool first = true;
    while (!scanner.isAtEnd()) {
      std::optional<float> x = scanner.scanFloat();
      std::optional<float> y = x ? scanner.scanFloat() : std::nullopt;
      // Keeps the points read so far: "0,0 10,0 5" gives two, and the lone 5 is dropped. Without
      // the break, text that is no number would never be consumed and the loop would not end.
      if (!x || !y) break;
      Point p{double(*x), double(*y)};
      if (first) path->moveToPoint(p);
      else path->lineToPoint(p);
      first = false;
    }
    applyPaint(element, color);
    if (std::strcmp(name, "polygon") == 0) path->closePath();
    addPathWithColor(path.get(), color);
  }
}

// Tracks the current point and the last control point itself, in absolute coordinates, because
// relative commands and smooth curves are worked out from them. Relative commands pass the raw
// offsets on to the path, so both sides must advance alike.
void ZVVectorBrush::appendPathData(ZVBezierPath& path, const char* text) {
  Scanner scanner(text, ", \n\t");
  Point current, lastControl;
  // A missing number counts as 0, so "M 10" moves to (10, 0).
  auto number = [&]() { return double(scanner.scanFloat().value_or(0)); };
  auto add = [](Point a, Point b) { return Point{a.x + b.x, a.y + b.y}; };
  ZVWarningTally warnings;
  while (!scanner.isAtEnd()) {
    std::string commands = scanner.scanCharactersFromSet("MmLlCcSsHhVvZz");
    if (commands.empty()) {
      // One character is passed over each time, so unexpected text cannot stall the loop; the
      // warnings are gathered and logged together at the end.
      scanner.skipSkippable();
      warnings.add(stringWithFormat("Unexpected char '%c' found", scanner.current()));
      scanner.advance();
      continue;
    }
    for (char command : commands) {
      switch (command) {
        case 'M':
        case 'm':
        case 'L':
        case 'l': {
          // Declared one after the other so that x is read before y; as arguments of one call the
          // two reads could happen in either order.
          double x = number(), y = number();
          bool relative = command == 'm' || command == 'l';
          Point p = relative ? add(current, {x, y}) : Point{x, y};
          if (command == 'M') path.moveToPoint(p);
          else if (command == 'm') path.relativeMoveToPoint({x, y});
          else if (command == 'L') path.lineToPoint(p);
          else path.relativeLineToPoint({x, y});
          // With the control point on the current point, a following S starts with its first
          // control point there too, as there is no curve to reflect.
          current = lastControl = p;
          break;
        }
        case 'H':
        case 'h': {
          double x = number();
          if (command == 'H') {
            current = {x, current.y};
            path.lineToPoint(current);
          } else {
            current = add(current, {x, 0});
            path.relativeLineToPoint({x, 0});
          }
          lastControl = current;
          break;
        }
        case 'V':
        case 'v': {
          double y = number();
          if (command == 'V') {
            current = {current.x, y};
            path.lineToPoint(current);
          } else {
            current = add(current, {0, y});
            path.relativeLineToPoint({0, y});
          }
          lastControl = current;
          break;
        }
        case 'C':
        case 'c': {
          double x1 = number(), y1 = number(), x2 = number(), y2 = number(), x = number(), y = number();
          if (command == 'C') {
            path.curveToPointControlPoint1ControlPoint2({x, y}, {x1, y1}, {x2, y2});
            lastControl = {x2, y2};
            current = {x, y};
          } else {
            path.relativeCurveToPointControlPoint1ControlPoint2({x, y}, {x1, y1}, {x2, y2});
            // The second control point is relative to the curve's start, so this must run before
            // current moves to the end.
            lastControl = add(current, {x2, y2});
            current = add(current, {x, y});
          }
          break;
        }
        case 'S':
        case 's': {
          double x2 = number(), y2 = number(), x = number(), y = number();
          if (command == 'S') {
            // Mirrors the last control point through the current one: from (10, 0) with (8, 3) the
            // new one is (12, -3). The relative form below passes the same point as the offset (2,
            // -3).
            Point reflected{2 * current.x - lastControl.x, 2 * current.y - lastControl.y};
            path.curveToPointControlPoint1ControlPoint2({x, y}, reflected, {x2, y2});
            lastControl = {x2, y2};
            current = {x, y};
          } else {
            Point reflected{current.x - lastControl.x, current.y - lastControl.y};
            path.relativeCurveToPointControlPoint1ControlPoint2({x, y}, reflected, {x2, y2});
            lastControl = add(current, {x2, y2});
            current = add(current, {x, y});
          }
          break;
        }
        default:  // Z, z
          path.closePath();
          break;
      }
    }
  }
  ZVLogWarnTally(warnings);
}

// Reads "rgb(r,g,b)" or a # with hexadecimal digits, divides each part by 255 and answers with
// alpha 1. Text that fails after "rgb(" falls through and is refused there, as it does not start
// with #.
std::optional<RGBAColor> ZVVectorBrush::deSerializeColor(const char* text) {
  if (!text) return std::nullopt;
  int components[3];
  const char* p = text;
  bool isRGB = std::strncmp(p, "rgb(", 4) == 0;
  if (isRGB) {
    p += 4;
    for (int i = 0; i < 3 && isRGB; ++i) {
      if (i > 0) {
        if (*p != ',') isRGB = false;
        else ++p;
      }
      std::optional<int> value = isRGB ? scanInt(p) : std::nullopt;
      if (!value) isRGB = false;
      else components[i] = *value;
    }
  }
  if (!isRGB) {
    if (text[0] != '#') return std::nullopt;
    const char* digits = text + 1;
    char* end = nullptr;
    unsigned long long parsed = std::strtoull(digits, &end, 16);
    if (end == digits) return std::nullopt;
    unsigned value = unsigned(parsed);
    components[0] = int((value >> 16) & 255u);
    components[1] = int((value >> 8) & 255u);
    components[2] = int(value & 255u);
  }
  return rgbaColorWithCalibratedRedGreenBlueAlpha(components[0] / 255.0, components[1] / 255.0, components[2] / 255.0,
                                                1);
}

// ---- The art -----------------------------------------------------------------------

void ZVVectorBrush::addPathWithColor(ZVBezierPath* path, const RGBAColor& color) {
  if (!path) return;
  // Holds the path itself, not a copy, so later transforms change the caller's path too.
  m_paths.emplace_back(path);
  m_colors.push_back(color);
}

Rect ZVVectorBrush::bounds() const {
  if (m_paths.empty()) return RectNull;
  Rect result = m_paths.front()->bounds();
  for (size_t i = 1; i < m_paths.size(); ++i) result = RectUnion(result, m_paths[i]->bounds());
  return result;
}

void ZVVectorBrush::transformUsingAffineTransform(const ZVAffineTransform* transform) {
  if (!transform) return;
  for (const Ref<ZVBezierPath>& path : m_paths) path->transformUsingAffineTransform(transform->transformStruct());
}

void ZVVectorBrush::center() {
  if (m_paths.empty()) return;
  Rect b = bounds();
  if (RectIsNull(b)) return;
  Ref<ZVAffineTransform> shift = ZVAffineTransform::transform();
  // Puts the left edge on x = 0 and the middle of the height on y = 0: for x from 10 to 30 and y
  // from 4 to 8 the shift is (-10, -6), which leaves y from -2 to 2.
  shift->translateXByYBy(-RectGetMinX(b), -RectGetMinY(b) - (RectGetMaxY(b) - RectGetMinY(b)) / 2);
  transformUsingAffineTransform(shift.get());
}

Ref<Object> ZVVectorBrush::copy() const { return copyBrush(); }

Ref<ZVVectorBrush> ZVVectorBrush::copyBrush() const {
  Ref<ZVVectorBrush> brush = make<ZVVectorBrush>();
  // Paths are copied because transforms change them in place; sharing them would move both
  // brushes' art.
  for (size_t i = 0; i < m_paths.size(); ++i) brush->addPathWithColor(m_paths[i]->copyPath().get(), m_colors[i]);
  return brush;
}

// ---- Drawing along a path ----------------------------------------------------------

namespace {

// The art's extent along and across the path, from its bounds.
std::pair<float, float> referenceSizes(const Rect& art) {
  return {float(RectGetMaxX(art) - RectGetMinX(art)), float(RectGetMaxY(art) - RectGetMinY(art))};
}

}  // namespace

Ref<ZVBezierPath> ZVVectorBrush::warpedArt(size_t index, const ZVBezierPath* target) const {
  auto [length, across] = referenceSizes(bounds());
  return m_paths[index]->bezierPathWarpedOnPathReferenceLengthReferenceWidthWidthOffset(target, length, across,
                                                                                         m_width, m_startOffset);
}

void ZVVectorBrush::fillPathWithColor(const ZVBezierPath* target, const RGBAColor& color) const {
  fillWarpedPathsWithColor(warpedPathsAlong(target), color);
}

// Gives one warped path per art path, in the same order, which fillWarpedPathsWithColor needs to
// find each path's alpha. A null target or an empty brush gives an empty list.
std::vector<Ref<ZVBezierPath>> ZVVectorBrush::warpedPathsAlong(const ZVBezierPath* target) const {
  std::vector<Ref<ZVBezierPath>> warped;
  if (!target || m_paths.empty()) return warped;
  auto [length, across] = referenceSizes(bounds());
  std::vector<ZVBezierSubpathRecord> subpaths = bezierSubpaths(target);  // read once for every art path
  warped.reserve(m_paths.size());
  for (const Ref<ZVBezierPath>& art : m_paths)
    warped.push_back(art->bezierPathWarpedOnSubPathsReferenceLengthReferenceWidthWidthOffset(subpaths, length, across,
                                                                                              m_width, m_startOffset));
  return warped;
}

void ZVVectorBrush::fillWarpedPathsWithColor(const std::vector<Ref<ZVBezierPath>>& warped,
                                             const RGBAColor& color) const {
  // Stops at the shorter list, as the warped paths come from the caller. The given colour's own
  // alpha is replaced by the art's.
  for (size_t i = 0; i < warped.size() && i < m_colors.size(); ++i)
    strokeOrFill(*warped[i], withAlpha(color, zvAlphaComponent(m_colors[i])), true);
}

void ZVVectorBrush::fillPath(const ZVBezierPath* target) const {
  if (!target || m_paths.empty()) return;
  Ref<ZVBezierPath> gathered;
  RGBAColor gatheredColor;
  for (size_t i = 0; i < m_paths.size(); ++i) {
    Ref<ZVBezierPath> warped = warpedArt(i, target);
    // Neighbours of equal colour and winding rule 0 are joined into one fill. Only neighbours are,
    // so the painting order holds: red, red, blue, red makes three fills. gatheredColor is
    // compared only once gathered is set.
    if (gathered && gathered->windingRule() == 0 && warped->windingRule() == 0 && gatheredColor == m_colors[i]) {
      gathered->appendBezierPath(warped.get());
      continue;
    }
    if (gathered) strokeOrFill(*gathered, gatheredColor, true);
    gathered = warped;
    gatheredColor = m_colors[i];
  }
  if (gathered) strokeOrFill(*gathered, gatheredColor, true);
}

void ZVVectorBrush::strokePathWithColor(const ZVBezierPath* target, const RGBAColor& color) const {
  if (!target) return;
  for (size_t i = 0; i < m_paths.size(); ++i)
    strokeOrFill(*warpedArt(i, target), withAlpha(color, zvAlphaComponent(m_colors[i])), false);
}

void ZVVectorBrush::strokePath(const ZVBezierPath* target) const {
  if (!target) return;
  for (size_t i = 0; i < m_paths.size(); ++i) strokeOrFill(*warpedArt(i, target), m_colors[i], false);
}

void ZVVectorBrush::fill() const {
  for (size_t i = 0; i < m_paths.size(); ++i) strokeOrFill(*m_paths[i], m_colors[i], true);
}

void ZVVectorBrush::fillWithColor(const RGBAColor& color) const {
  for (size_t i = 0; i < m_paths.size(); ++i) {
    strokeOrFill(*m_paths[i], withAlpha(color, zvAlphaComponent(m_colors[i])), true);
  }
}

// Strokes all paths in the first path's colour, unlike fill, which gives each its own. The empty
// check comes first because m_colors.front() needs an entry.
void ZVVectorBrush::stroke() const {
  if (m_paths.empty()) return;
  for (const Ref<ZVBezierPath>& path : m_paths) strokeOrFill(*path, m_colors.front(), false);
}

void ZVVectorBrush::strokeWithColor(const RGBAColor& color) const {
  if (m_paths.empty()) return;
  RGBAColor drawn = withAlpha(color, zvAlphaComponent(m_colors.front()));
  for (const Ref<ZVBezierPath>& path : m_paths) strokeOrFill(*path, drawn, false);
}

}  // namespace vg
