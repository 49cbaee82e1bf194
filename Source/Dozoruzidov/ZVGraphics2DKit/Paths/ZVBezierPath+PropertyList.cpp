// The property-list form, value equality and hashing, orientation and the
// direction-free comparison of strokes.
#include <QStringList>
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPathPrivate.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

namespace {

// The writer and the reader below share these keys, so a new spelling would leave lists saved
// earlier unreadable.
const QString kElements = QStringLiteral("elements");
const QString kElement = QStringLiteral("element");
const QString kPoint = QStringLiteral("point");
const QString kControl1 = QStringLiteral("control1");
const QString kControl2 = QStringLiteral("control2");

// The platform's text form of a point, "{x, y}".
QString stringFromPoint(Point p) { return Value(p).description(); }

// Reads "{x, y}" as the platform's point scanner does: numbers that are missing or
// unreadable are 0.
Point pointFromString(const QString& text) {
  // "{12, 34}" loses its braces, splits at the comma and gives (12, 34). "{7}" gives (7, 0), and
  // parts past the second are ignored.
  QString inner = text.trimmed();
  if (inner.startsWith(u'{')) inner.remove(0, 1);
  if (inner.endsWith(u'}')) inner.chop(1);
  QStringList parts = inner.split(u',');
  double coordinates[2] = {0, 0};
  for (int i = 0; i < 2 && i < parts.size(); ++i) {
    bool ok = false;
    double v = parts[i].trimmed().toDouble(&ok);
    coordinates[i] = ok ? v : 0;
  }
  return {coordinates[0], coordinates[1]};
}

// The point stored under the key, when it is there as a string.
bool pointForKey(const Dictionary& entry, const QString& key, Point* out) {
  const Value* value = entry.find(key);
  if (!value || !value->isString()) return false;
  *out = pointFromString(value->string());
  return true;
}

uint64_t rotl(uint64_t h, int n) { return std::rotl(h, n); }

// The first decimal digit of |x| + |y| (in single precision), in three bits.
uint64_t leadingDigit(Point p) {
  double m = detail::roundToFloat(std::fabs(p.x) + std::fabs(p.y));
  if (m == 0 || !std::isfinite(m)) return 0;
  // For (30, 55), m is 85 and its logarithm floors to 1, so the quotient is 8.5. The cast cuts it
  // to 8, whose low three bits are 0; a first digit of 9 gives 1.
  double digit = m / std::pow(10.0, std::floor(std::log10(m)));
  if (!std::isfinite(digit) || digit < 0 || digit >= 16) return 0;
  return uint64_t(digit) & 7;
}

}  // namespace

// ---- Property list --------------------------------------------------------------------

DictionaryPtr ZVBezierPath::propertyListRepresentation() const {
  // Writes the geometry in drawing order and leaves out line width, dashes and the other stroke
  // settings.
  ValueArray elements;
  elements.reserve(size_t(m_elementsCount));
  for (uint64_t i = 0; i < m_elementsCount; ++i) {
    const ZVBezierPathElementStruct& e = m_elements[i];
    DictionaryPtr entry = makeDictionary();
    switch (e.type) {
      case ZVMoveToBezierPathElement:
        entry->set(kElement, QStringLiteral("MOVETO"));
        entry->set(kPoint, stringFromPoint(e.points[0]));
        break;
      case ZVLineToBezierPathElement:
        entry->set(kElement, QStringLiteral("LINETO"));
        entry->set(kPoint, stringFromPoint(e.points[0]));
        break;
      case ZVCurveToBezierPathElement:
        entry->set(kElement, QStringLiteral("CURVETO"));
        // A curve keeps its end in slot 2, behind the controls, but the end goes under the same
        // key as the point of a move or line.
        entry->set(kPoint, stringFromPoint(e.points[2]));
        entry->set(kControl1, stringFromPoint(e.points[0]));
        entry->set(kControl2, stringFromPoint(e.points[1]));
        break;
      case ZVClosePathBezierPathElement:
        // No point is written, because closePath finds the start again from the latest move when
        // the list is loaded.
        entry->set(kElement, QStringLiteral("CLOSE"));
        break;
      default:
        break;
    }
    elements.push_back(entry);
  }
  return makeDictionary({{kElements, makeArray(std::move(elements))}});
}

// Adds to whatever the path already holds; nothing is cleared first. Items that are not
// dictionaries, unknown kinds and elements lacking a point are passed over, and loading goes on
// with the next item.
void ZVBezierPath::loadPropertyListRepresentation(const DictionaryPtr& representation) {
  if (!representation) return;
  ArrayPtr elements = representation->get(kElements).array();
  if (!elements) return;
  for (const Value& item : *elements) {
    DictionaryPtr entry = item.dictionary();
    if (!entry) continue;
    const QString kind = entry->get(kElement).string();
    Point point, control1, control2;
    if (kind == QLatin1String("CURVETO")) {
      if (pointForKey(*entry, kPoint, &point) && pointForKey(*entry, kControl1, &control1) &&
          pointForKey(*entry, kControl2, &control2))
        curveToPointControlPoint1ControlPoint2(point, control1, control2);
    } else if (kind == QLatin1String("LINETO")) {
      if (pointForKey(*entry, kPoint, &point)) lineToPoint(point);
    } else if (kind == QLatin1String("MOVETO")) {
      if (pointForKey(*entry, kPoint, &point)) moveToPoint(point);
    } else if (kind == QLatin1String("CLOSE")) {
      closePath();
    }
  }
}

// ---- Equality and hashing ------------------------------------------------------------------

bool ZVBezierPath::isEqual(const Object* other) const {
  if (other == this) return true;
  // The class test makes the cast below valid. An instance of a subclass is unequal to a plain
  // path whichever side asks, and stroke settings play no part.
  if (!other || &other->objectClass() != &objectClass()) return false;
  const auto* path = static_cast<const ZVBezierPath*>(other);
  if (path->m_elementsCount != m_elementsCount) return false;
  for (uint64_t i = 0; i < m_elementsCount; ++i) {
    const ZVBezierPathElementStruct &a = m_elements[i], &b = path->m_elements[i];
    if (a.type != b.type) return false;
    switch (a.type) {
      case ZVMoveToBezierPathElement:
      case ZVLineToBezierPathElement:
        if (!(a.points[0] == b.points[0])) return false;
        break;
      case ZVCurveToBezierPathElement:
        if (!(a.points[0] == b.points[0] && a.points[1] == b.points[1] && a.points[2] == b.points[2])) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

// Equal paths must hash alike, so this reads nothing that isEqual ignores. A move to (0,0) leaves
// h at 0; a line to (3,4) then makes it 1, shifts it to 8 and mixes in 7, giving 15. Different
// paths with the same leading digits collide, and isEqual has to tell them apart.
size_t ZVBezierPath::hash() const {
  uint64_t h = 0;
  for (uint64_t i = 0; i < m_elementsCount; ++i) {
    const ZVBezierPathElementStruct& e = m_elements[i];
    switch (e.type) {
      case ZVMoveToBezierPathElement:
        // Five bits per move: two for the kind, which is 0 here, and three for the digit. Lines
        // use kind 1, curves 2 and closes 3.
        h = rotl(h, 5) ^ leadingDigit(e.points[0]);
        break;
      case ZVLineToBezierPathElement:
        h = rotl(rotl(h, 2) ^ 1, 3) ^ leadingDigit(e.points[0]);
        break;
      case ZVCurveToBezierPathElement:
        h = rotl(rotl(h, 2) ^ 2, 3);
        h = rotl(h ^ leadingDigit(e.points[0]), 3);
        h = rotl(h ^ leadingDigit(e.points[1]), 3);
        h = h ^ leadingDigit(e.points[2]);
        break;
      case ZVClosePathBezierPathElement:
        h = rotl(h, 2) ^ 3;
        break;
      default:
        break;
    }
  }
  return size_t(h);
}

// ---- Orientation -------------------------------------------------------------------------

int compareFloat(const float* a, const float* b) {
  if (*a > *b) return 1;
  if (*a < *b) return -1;
  return 0;
}

namespace {

// The leftmost meeting of the horizontal line y = level with the first subpath
// (closed implicitly), as its x and whether the outline runs upwards there.
// Answers false when there is none. Allocates nothing.
bool leftmostCrossing(const ZVBezierPathElementStruct* elements, int64_t count, double level, double* x,
                      bool* upwards) {
  if (count < 2 || elements[0].type != ZVMoveToBezierPathElement) return false;
  bool found = false;
  auto take = [&](double cx, bool up) {
    if (!found || cx < *x) {
      *x = cx;
      *upwards = up;
      found = true;
    }
  };
  auto line = [&](Point a, Point b) {
    // A horizontal edge runs neither up nor down, and the division below would be by zero.
    if (a.y == b.y) return;
    // The edge from (0,0) to (4,8) meets level 2 at x = 0 + 2 * 4 / 8 = 1, running upwards.
    if ((a.y <= level && level <= b.y) || (b.y <= level && level <= a.y))
      take(a.x + (level - a.y) * (b.x - a.x) / (b.y - a.y), b.y > a.y);
  };
  auto curve = [&](Point p0, Point p1, Point p2, Point p3) {
    auto coord = [](double t, double v0, double v1, double v2, double v3) {
      double u = 1 - t;
      return u * u * u * v0 + 3 * u * u * t * v1 + 3 * u * t * t * v2 + t * t * t * v3;
    };
    // y-monotone pieces between the roots of dy/dt.
    double a = -p0.y + 3 * p1.y - 3 * p2.y + p3.y, b = 2 * (p0.y - 2 * p1.y + p2.y), c = p1.y - p0.y;
    // Room for two turning points between the ends 0 and 1. n counts the pieces, and piece i runs
    // from cuts[i] to cuts[i + 1].
    double cuts[4] = {0, 1, 1, 1};
    int n = 1;
    if (a != 0) {
      double disc = b * b - 4 * a * c;
      if (disc >= 0) {
        for (double t : {(-b - std::sqrt(disc)) / (2 * a), (-b + std::sqrt(disc)) / (2 * a)})
          if (t > 0 && t < 1) cuts[n++] = t;
      }
    } else if (b != 0) {
      // Heights 0, 2, 2, 0 make a zero, b -4 and c 2, so the curve turns at t = 0.5.
      double t = -c / b;
      if (t > 0 && t < 1) cuts[n++] = t;
    }
    // A negative a yields the larger root first, and the pieces need rising bounds.
    if (n == 3 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
    cuts[n] = 1;
    for (int i = 0; i < n; ++i) {
      double lo = cuts[i], hi = cuts[i + 1];
      double ylo = coord(lo, p0.y, p1.y, p2.y, p3.y), yhi = coord(hi, p0.y, p1.y, p2.y, p3.y);
      // Within one piece y runs one way, so a level between its end heights is met once and
      // halving the interval finds it.
      if (ylo == yhi || level < std::min(ylo, yhi) || level > std::max(ylo, yhi)) continue;
      bool rising = yhi > ylo;
      // Stops as soon as mid can no longer be told from an end in double precision; 80 is an upper
      // bound.
      for (int k = 0; k < 80; ++k) {
        double mid = 0.5 * (lo + hi);
        if (mid <= lo || mid >= hi) break;
        // On a rising piece a point below the level lies before the crossing, on a falling piece
        // after it.
        if ((coord(mid, p0.y, p1.y, p2.y, p3.y) < level) == rising) lo = mid;
        else hi = mid;
      }
      take(coord(0.5 * (lo + hi), p0.x, p1.x, p2.x, p3.x), rising);
    }
  };
  Point start = elements[0].points[0], current = start;
  for (int64_t i = 1; i < count; ++i) {
    const ZVBezierPathElementStruct& e = elements[i];
    if (e.type == ZVMoveToBezierPathElement) break;
    if (e.type == ZVLineToBezierPathElement) {
      line(current, e.points[0]);
      current = e.points[0];
    } else if (e.type == ZVCurveToBezierPathElement) {
      curve(current, e.points[0], e.points[1], e.points[2]);
      current = e.points[2];
    } else if (e.type == ZVClosePathBezierPathElement) {
      break;
    }
  }
  line(current, start);  // the implicit close
  return found;
}

}  // namespace

// With y upwards, an outline that climbs on its left side runs clockwise. The closed square (0,0),
// (10,0), (10,10), (0,10) has heights 0, 0, 10, 10, so the level is 5. The leftmost crossing there
// is the closing edge at x = 0, which goes down, and the answer is false. Without a usable level
// or crossing the answer is true.
bool ZVBezierPath::isClockwise() const {
  if (m_elementsCount == 0) return true;
  std::vector<float> levels;
  levels.reserve(size_t(m_elementsCount));
  for (uint64_t i = 0; i < m_elementsCount; ++i) {
    const ZVBezierPathElementStruct& e = m_elements[i];
    if (e.type == ZVMoveToBezierPathElement || e.type == ZVLineToBezierPathElement) levels.push_back(float(e.points[0].y));
    else if (e.type == ZVCurveToBezierPathElement) levels.push_back(float(e.points[2].y));
  }
  if (levels.size() < 2) return true;
  std::sort(levels.begin(), levels.end(), [](float a, float b) { return compareFloat(&a, &b) < 0; });
  size_t widest = 0;
  float gap = levels[1] - levels[0];
  for (size_t i = 1; i + 1 < levels.size(); ++i) {
    float g = levels[i + 1] - levels[i];
    if (g > gap) {
      gap = g;
      widest = i;
    }
  }
  if (!(gap > 0)) return true;
  // The middle of the widest gap stays clear of the end points, where two edges would meet the
  // level at once.
  float level = levels[widest] + gap / 2;
  double x = 0;
  bool upwards = true;
  if (!leftmostCrossing(elements(), elementCount(), level, &x, &upwards)) return true;
  return upwards;
}

// ---- Stroke comparison ------------------------------------------------------------------

QString ZVBezierPath::_roundedStringForPoint(Point point) { return stringWithFormat("{%.5f,%.5f}", point.x, point.y); }

// The keys are point texts rounded to five decimals, so 1.000001 and 1.000004 both read 1.00000.
// Counting keeps a segment drawn twice apart from one drawn once.
QHash<QString, int> ZVBezierPath::countedSetOfEncodedStrokeSegments() const {
  static constexpr Point kUnset{-10275847.33894, -10275847.33894};
  QHash<QString, int> set;
  Point current{0, 0}, start = kUnset;
  auto addLine = [&](Point from, Point to) {
    if (from == to) return;
    QString a = _roundedStringForPoint(from), b = _roundedStringForPoint(to);
    set[a.compare(b) <= 0 ? a + b : b + a] += 1;
  };
  for (uint64_t i = 0; i < m_elementsCount; ++i) {
    const ZVBezierPathElementStruct& e = m_elements[i];
    switch (e.type) {
      case ZVMoveToBezierPathElement:
        current = e.points[0];
        if (start == kUnset) start = current;
        break;
      case ZVLineToBezierPathElement:
        addLine(current, e.points[0]);
        current = e.points[0];
        break;
      case ZVClosePathBezierPathElement:
        addLine(current, start);
        current = start;
        break;
      case ZVCurveToBezierPathElement: {
        QString s0 = _roundedStringForPoint(current), s1 = _roundedStringForPoint(e.points[0]),
                s2 = _roundedStringForPoint(e.points[1]), s3 = _roundedStringForPoint(e.points[2]);
        // Drawn the other way, a curve has its four points in reverse, so the smaller end text
        // goes first. When both ends read the same, as in a loop, the controls decide.
        int order = s0.compare(s3);
        bool backwards = order > 0 || (order == 0 && s1.compare(s2) > 0);
        set[backwards ? s3 + s2 + s1 + s0 : s0 + s1 + s2 + s3] += 1;
        current = e.points[2];
        break;
      }
      default:
        break;
    }
  }
  return set;
}

// The order of the segments, their direction and the line settings do not matter: move A, line B,
// line C matches move C, line B, line A. A null path matches nothing.
bool ZVBezierPath::strokesSimilarlyIgnoringEndcapsToPath(const ZVBezierPath* other) const {
  if (!other) return false;
  return countedSetOfEncodedStrokeSegments() == other->countedSetOfEncodedStrokeSegments();
}

}  // namespace vg
