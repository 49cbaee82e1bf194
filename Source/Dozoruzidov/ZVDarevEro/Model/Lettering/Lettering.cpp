/*
 * Keeps the state of a lettering element (text, envelope, layout path, height profile, effect
 * values) and handles its creation, change tracking, coding, copying and comparing. Setters
 * announce a change under a key, and keyPathChangedFromValueToValue maps such keys to three stale
 * flags: glyphs, glyph bounds and cached path. Creation, decoding and copying write fields
 * directly instead, so they reset caches themselves. The layout mode is not stored here but read
 * from the effective style whenever it is needed.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathTextForm.h"
#include "Dozoruzidov/ZVGraphics3DKit/Extrusion/ZV3DPathRenderer.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Graphics/Font.h"

namespace vg {

VG_DEFINE_CLASS(Lettering)

const QString kZCKLetteringTransactionPath = QStringLiteral("kZCKLetteringTransactionPath");

namespace {
const QString StringKey = QStringLiteral("string"), PathKey = QStringLiteral("path"),
              LayoutPathKey = QStringLiteral("layoutPath"), ScalePointsKey = QStringLiteral("scalePoints"),
              SkewKey = QStringLiteral("skew"), SpreadKey = QStringLiteral("spread"),
              StaggerKey = QStringLiteral("stagger"), TiltKey = QStringLiteral("tilt"),
              VerticalSpreadKey = QStringLiteral("verticalSpread"), TopNodeKey = QStringLiteral("topNodeIsEdited"),
              BottomNodeKey = QStringLiteral("bottomNodeIsEdited"), StyleDefKey = QStringLiteral("styleDef"),
              SizeKey = QStringLiteral("size"), TextIsBeingEditedKey = QStringLiteral("textIsBeingEdited");

// Effect values and coordinates beyond these are not lettering anyone made.
constexpr double MaxEffect = 1e6;
constexpr double MaxCoordinate = 1e7;

float saneEffect(float v) { return float(clampedFinite(v, -MaxEffect, MaxEffect)); }

// The deform points of a plain frame of that size.
DeformPoints deformPointsOfSize(Size s) {
  // The frame is centred on the origin with y growing downwards: a 200 by 100 size gives corners
  // at (±100, ±50) and middles at (0, -50) and (0, 50). The order must stay that of DeformPoints.
  double w = s.width, h = s.height;
  return {Point{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}, {0, -h / 2}, {0, h / 2}};
}
}  // namespace

// A flat height profile: y is 1 at the start, middle and end, so no glyph is scaled differently
// from another.
std::vector<Point> defaultLetteringScalePoints() { return {{0, 1}, {0.5, 1}, {1, 1}}; }

void Lettering::describe(ClassBuilder<Lettering>& b) {
  // scalePoints is bound to the array-valued accessors, while C++ callers use the plain vector.
  // isLineMode has no setter because it is derived from the style.
  b.property("string", &Lettering::string, &Lettering::setString)
      .property("path", &Lettering::path, &Lettering::setPath)
      .property("layoutPath", &Lettering::layoutPath, &Lettering::setLayoutPath)
      .property("scalePoints", &Lettering::scalePointsValue, &Lettering::setScalePointsValue)
      .property("skew", &Lettering::skew, &Lettering::setSkew)
      .property("spread", &Lettering::spread, &Lettering::setSpread)
      .property("stagger", &Lettering::stagger, &Lettering::setStagger)
      .property("tilt", &Lettering::tilt, &Lettering::setTilt)
      .property("verticalSpread", &Lettering::verticalSpread, &Lettering::setVerticalSpread)
      .property("topNodeIsEdited", &Lettering::topNodeIsEdited, &Lettering::setTopNodeIsEdited)
      .property("bottomNodeIsEdited", &Lettering::bottomNodeIsEdited, &Lettering::setBottomNodeIsEdited)
      .property("textIsBeingEdited", &Lettering::textIsBeingEdited, &Lettering::setTextIsBeingEdited)
      .property("isLineMode", &Lettering::isLineMode);
  addElementClassMethods<Lettering>(b);
}

Lettering::Lettering() : m_scalePoints(defaultLetteringScalePoints()) {}
Lettering::~Lettering() = default;

const KeySet& Lettering::otherUndoableProperties() {
  // Built once, on first use. The geometry keys are merged in, so path, layoutPath and scalePoints
  // need no second mention; textIsBeingEdited is left out because it is transient.
  static const KeySet keys = Assembly::otherUndoableProperties() |
                             KeySet{SkewKey, SpreadKey, StaggerKey, TiltKey, VerticalSpreadKey, StringKey, TopNodeKey,
                                    BottomNodeKey} |
                             geometryProperties();
  return keys;
}

const KeySet& Lettering::geometryProperties() {
  static const KeySet keys = Assembly::geometryProperties() | KeySet{PathKey, LayoutPathKey, ScalePointsKey};
  return keys;
}

// Creation.

void Lettering::resetCaches() {
  // The cached-path flag is not touched here, so copy() has to set it separately.
  m_layoutPathBounds = RectNull;
  m_needsGlyphRebuild = true;
  m_needsGlyphsBoundsRebuild = true;
}

void Lettering::setNeedsFullRebuild() {
  // Unlike resetCaches(), this leaves the stored layout path bounds alone.
  m_needsGlyphRebuild = m_needsGlyphsBoundsRebuild = m_needsCachedPathRebuild = true;
}

Lettering& Lettering::initWithSizeStyleString(Size size, StyleDef* style, const QString& string) {
  initWithSizeStyle(size, style);
  // Written directly, without the announcement setString() would make, so the caches are reset by
  // hand on the next line.
  m_string = string;
  resetCaches();
  m_scalePoints = defaultLetteringScalePoints();
  // Has to follow initWithSizeStyle(), since the style given there decides the mode.
  int mode = effectiveStyleValue(StyleLetteringLayoutMode).toInt();
  // Mode 1 is line mode, the same test as in isLineMode(); any other value takes the envelope
  // branch.
  if (mode == 1) {
    // The envelope is kept in line mode too, ready for a switch back.
    m_path = envelopeFromDeformPoints(deformPointsOfSize(size));
    setSize(size);
    changeLayoutMode(mode);
  } else {
    setPathFromDeformPoints(deformPointsOfSize(size));
  }
  return *this;
}

Ref<Lettering> Lettering::create(Size size, StyleDef* style, const QString& string) {
  auto lettering = make<Lettering>();
  lettering->initWithSizeStyleString(size, style, string);
  return lettering;
}

Ref<Lettering> Lettering::letteringWithStyleAndText(StyleDef* style, const QString& text) {
  // A null style or a style without a font falls back to 48 points.
  Ref<Font> font = style ? style->valueForKey(StyleFontFont).asRef<Font>() : nullptr;
  float p = font ? float(font->pointSize()) : 48.0f;
  float n = float(text.size());
  // Each character counts as half the point size: five characters at 48 points give 120 by 48. One
  // character at 12 points would be 6 wide and is raised to the minimum of 10, as is an empty
  // text.
  float wide = n * p / 2;
  Size size{wide < 10 ? 10.0 : double(wide), std::max(double(p), 10.0)};
  return create(size, style, text);
}

// Accessors.

void Lettering::setString(const QString& string) { announce(StringKey, [&] { m_string = string; }); }

void Lettering::setPath(const Ref<Path>& path) {
  // A copy is kept, so later edits to the caller's path do not reach the element. Null clears the
  // envelope.
  announce(PathKey, [&] { m_path = path ? Ref<Path>(path->mutableCopyPath()) : nullptr; });
}

void Lettering::setLayoutPath(const Ref<ZVBezierPath>& path) {
  announce(LayoutPathKey, [&] { m_layoutPath = path ? path->copyPath() : nullptr; });
}

void Lettering::setScalePoints(const std::vector<Point>& points) { announce(ScalePointsKey, [&] { m_scalePoints = points; }); }

ArrayPtr Lettering::scalePointsValue() const {
  auto list = makeArray();
  for (Point p : m_scalePoints) list->push_back(Value(p));
  return list;
}

void Lettering::setScalePointsValue(const ArrayPtr& points) {
  // A null array yields an empty profile, not the default one. Going through setScalePoints()
  // keeps the change announced under the same key.
  std::vector<Point> list;
  if (points)
    for (const Value& v : *points) list.push_back(v.point());
  setScalePoints(list);
}

void Lettering::setSkew(float v) { announce(SkewKey, [&] { m_skew = v; }); }
void Lettering::setSpread(float v) { announce(SpreadKey, [&] { m_spread = v; }); }
void Lettering::setStagger(float v) { announce(StaggerKey, [&] { m_stagger = v; }); }
void Lettering::setTilt(float v) { announce(TiltKey, [&] { m_tilt = v; }); }
void Lettering::setVerticalSpread(float v) { announce(VerticalSpreadKey, [&] { m_verticalSpread = v; }); }
void Lettering::setTopNodeIsEdited(bool v) { announce(TopNodeKey, [&] { m_topNodeIsEdited = v; }); }
void Lettering::setBottomNodeIsEdited(bool v) { announce(BottomNodeKey, [&] { m_bottomNodeIsEdited = v; }); }

void Lettering::setTextIsBeingEdited(bool editing) {
  // The flag posts its own will and did notifications around the assignment instead of using
  // announce().
  postNotificationNameDetails(ElementWillChangeNotification, TextIsBeingEditedKey);
  m_textIsBeingEdited = editing;
  postNotificationNameDetails(ElementDidChangeNotification, TextIsBeingEditedKey);
}

// Changes.

void Lettering::changeString(const QString& string) {
  // An empty text is refused before anything changes, so the old string and size stay.
  if (string.isEmpty()) {
    ZVLogWarn("trying to set an empty string: %@", string);
    return;
  }
  // Length and width must be read before setString() replaces the text, or the width per character
  // would be computed from the new length.
  float oldLength = float(m_string.size());
  float width = float(size().width);
  setString(string);
  float newLength = float(string.size());
  // A lettering without characters has no width per character: size it as a new one.
  float perCharacter = oldLength > 0 ? width / oldLength : 0;
  // Keeps the average character width: four characters over 200 give 50 each, so six characters
  // make the element 300 wide.
  double newWidth = newLength * perCharacter;
  // Same sizing rule as letteringWithStyleAndText(), minimum width of 10 included, but the current
  // height is kept.
  if (oldLength == 0) {
    Ref<Font> f = font();
    float p = f ? float(f->pointSize()) : 48.0f;
    float wide = newLength * p / 2;
    newWidth = wide < 10 ? 10.0 : double(wide);
  }
  resizeToSize({newWidth, size().height});
}

bool Lettering::isLineMode() const { return effectiveStyleValue(StyleLetteringLayoutMode).toInt() == 1; }

Ref<MutablePath> Lettering::editingPath() const {
  if (!m_path) return nullptr;
  // Works on a copy, so changing node types here leaves the stored envelope as it is.
  Ref<MutablePath> editable = m_path->mutableCopyPath();
  const auto& nodes = editable->nodes();
  // Nodes 1 and 4 keep their own type; in a six-node envelope 0, 2, 3 and 5 become corners.
  for (size_t i = 0; i < nodes.size(); ++i)
    if (i != 1 && i != 4)
      if (auto* node = dynamic_cast<MutablePathNode*>(nodes[i].get())) node->setType(PathNodeCorner);
  return editable;
}

// Change tracking.

void Lettering::keyPathChangedFromValueToValue(const QString& k, const Value& oldValue, const Value& newValue) {
  if (k == StyleDefKey) {
    // A style swap makes the glyphs stale only if the font differs. The old font comes from the
    // old style object, the new one from the effective value; without an old style an empty value
    // is compared.
    auto* oldStyle = oldValue.as<StyleDef>();
    Value oldFont = oldStyle ? oldStyle->valueForKey(StyleFontFont) : Value();
    if (!oldFont.isEqual(effectiveStyleValue(StyleFontFont))) m_needsGlyphRebuild = true;
  } else if (k == StringKey || k == StyleFontFont) {
    m_needsGlyphRebuild = true;
  } else if (k == SizeKey || k == PathKey || k == LayoutPathKey || k == StyleLetteringLayoutAlignWithPath) {
    // These keys move or reshape the outlines without changing which glyphs exist, so the glyph
    // flag stays as it was.
    m_needsCachedPathRebuild = true;
  } else if (k == SkewKey || k == SpreadKey || k == StaggerKey || k == TiltKey || k == VerticalSpreadKey) {
    m_needsGlyphsBoundsRebuild = true;
  }
  // Looks at the flags themselves, not just at this key, so a flag still pending from an earlier
  // change also drops the renderer's path below.
  bool anyStale = m_needsGlyphRebuild || m_needsGlyphsBoundsRebuild || m_needsCachedPathRebuild;
  // Stroke keys set none of the flags here, yet they still have to invalidate the extrusion.
  if (m_threeDRenderer && (k.startsWith(QStringLiteral("stroke")) || anyStale)) {
    m_threeDRenderer->setPath(nullptr);
    m_threeDRenderer->invalidate();
  }
  // Called last, so that whatever the base class sets off already sees the updated flags.
  Assembly::keyPathChangedFromValueToValue(k, oldValue, newValue);
}

void Lettering::transactionDidEnd(const QString& name) {
  // Only the transaction with this name makes the cached path stale; others go straight to the
  // base class.
  if (name == kZCKLetteringTransactionPath) m_needsCachedPathRebuild = true;
  Assembly::transactionDidEnd(name);
}

// Coding.

void Lettering::encodeWithCoder(Coder& coder) const {
  Assembly::encodeWithCoder(coder);
  coder.encodeBoolForKey(m_topNodeIsEdited, TopNodeKey);
  coder.encodeBoolForKey(m_bottomNodeIsEdited, BottomNodeKey);
  coder.encodeObjectForKey(Value(m_path), PathKey);
  // Stored as a string, and left out when there is no path. initWithCoder() relies on the key's
  // presence to decide whether to read the scale points too.
  if (m_layoutPath) coder.encodeObjectForKey(Value(NSStringFromZVBezierPath(m_layoutPath.get())), LayoutPathKey);
  coder.encodeObjectForKey(Value(scalePointsValue()), ScalePointsKey);
  coder.encodeFloatForKey(m_skew, SkewKey);
  coder.encodeFloatForKey(m_spread, SpreadKey);
  coder.encodeFloatForKey(m_stagger, StaggerKey);
  coder.encodeFloatForKey(m_tilt, TiltKey);
  coder.encodeFloatForKey(m_verticalSpread, VerticalSpreadKey);
  coder.encodeObjectForKey(Value(m_string), StringKey);
}

Ref<Object> Lettering::initWithCoder(Coder& coder) {
  // The base class goes first, because the fallback envelope below is built from size().
  Assembly::initWithCoder(coder);
  m_spread = saneEffect(coder.decodeFloatForKey(SpreadKey));
  m_skew = saneEffect(coder.decodeFloatForKey(SkewKey));
  m_stagger = saneEffect(coder.decodeFloatForKey(StaggerKey));
  m_tilt = coder.containsValueForKey(TiltKey) ? saneEffect(coder.decodeFloatForKey(TiltKey)) : 0.0f;
  m_verticalSpread = saneEffect(coder.decodeFloatForKey(VerticalSpreadKey));
  m_string = coder.decodeObjectForKey(StringKey).string();
  // The fields above were set without announcements, so nothing else has marked the caches stale.
  resetCaches();
  if (coder.containsValueForKey(TopNodeKey)) m_topNodeIsEdited = coder.decodeBoolForKey(TopNodeKey);
  if (coder.containsValueForKey(BottomNodeKey)) m_bottomNodeIsEdited = coder.decodeBoolForKey(BottomNodeKey);

  Ref<Object> stored = coder.containsValueForKey(PathKey) ? decodeObjectOfClassForKey(coder, Path::staticClass(), PathKey)
                                                          : nullptr;
  auto* envelope = dynamic_cast<Path*>(stored.get());
  // Exactly six nodes are required. Otherwise the six separate points are tried, and failing those
  // the plain frame.
  if (envelope && envelope->nodes().size() == 6) {
    m_path = envelope->mutableCopyPath();
  } else if (!coder.containsValueForKey(QStringLiteral("point0"))) {
    // An envelope the mapping cannot use: the plain envelope of the frame takes its place.
    addDecodingWarning(coder, QStringLiteral("Lettering envelope without six nodes replaced"));
    setPathFromDeformPoints(deformPointsOfSize(size()));
  } else {
    // The separate points are absolute coordinates. Their bounding box supplies the element's
    // centre and size, and the points are then made relative to that centre.
    DeformPoints points;
    // Starting from opposite infinities lets the first point set all four bounds.
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < 6; ++i) {
      Point p = coder.decodePointForKey(QStringLiteral("point%1").arg(i));
      p = {clampedFinite(p.x, -MaxCoordinate, MaxCoordinate), clampedFinite(p.y, -MaxCoordinate, MaxCoordinate)};
      points[i] = p;
      minX = std::min(minX, float(p.x));
      minY = std::min(minY, float(p.y));
      maxX = std::max(maxX, float(p.x));
      maxY = std::max(maxY, float(p.y));
    }
    // For x from 100 to 300 and y from 50 to 150 the centre is (200, 100) and the size 200 by 100;
    // the point (100, 50) then becomes (-100, -50).
    Point c{(double(minX) + maxX) / 2, (double(minY) + maxY) / 2};
    // Centre and size must be in place before setPathFromDeformPoints(), since the envelope is
    // placed on the element's centre.
    setCenter(c);
    setSize({double(maxX) - minX, double(maxY) - minY});
    for (Point& p : points) p = {p.x - c.x, p.y - c.y};
    setPathFromDeformPoints(points);
  }

  m_layoutPath = nullptr;
  if (coder.containsValueForKey(LayoutPathKey)) {
    Value v = coder.decodeObjectForKey(LayoutPathKey);
    // Accepts either a path object or the string form written by encodeWithCoder().
    if (auto* object = v.as<ZVBezierPath>()) m_layoutPath = object->copyPath();
    else if (v.isString()) m_layoutPath = ZVBezierPathFromString(v.string());
    std::vector<Point> points;
    if (ArrayPtr list = coder.decodeObjectForKey(ScalePointsKey).array())
      for (const Value& p : *list)
        points.push_back({clampedFinite(p.point().x, -MaxCoordinate, MaxCoordinate),
                          clampedFinite(p.point().y, -MaxCoordinate, MaxCoordinate)});
    m_scalePoints = points;
  }
  // A height profile is kept only together with a usable layout path; a missing or empty path
  // brings back the default profile.
  if (!m_layoutPath || m_layoutPath->isEmpty()) {
    m_layoutPath = nullptr;
    m_scalePoints = defaultLetteringScalePoints();
  }
  return Ref<Object>(this);
}

Ref<Object> Lettering::copy() const {
  Ref<Object> made = Assembly::copy();
  if (auto* l = dynamic_cast<Lettering*>(made.get())) {
    l->m_string = m_string;
    // Both paths are duplicated rather than shared, so editing one element cannot alter the other.
    l->m_path = m_path ? Ref<Path>(m_path->mutableCopyPath()) : nullptr;
    l->m_layoutPath = m_layoutPath ? m_layoutPath->copyPath() : nullptr;
    l->m_scalePoints = m_scalePoints;
    l->m_skew = m_skew;
    l->m_spread = m_spread;
    l->m_stagger = m_stagger;
    l->m_tilt = m_tilt;
    l->m_verticalSpread = m_verticalSpread;
    l->m_topNodeIsEdited = m_topNodeIsEdited;
    l->m_bottomNodeIsEdited = m_bottomNodeIsEdited;
    l->resetCaches();
    // Needed besides resetCaches(), which does not set this flag.
    l->m_needsCachedPathRebuild = true;
  }
  return made;
}

bool Lettering::isEqualToElement(const Element* other) const {
  auto* o = dynamic_cast<const Lettering*>(other);
  // The cast alone would accept a subclass, so the classes must also match exactly.
  if (!o || &o->objectClass() != &objectClass() || !Assembly::isEqualToElement(other)) return false;
  // Float comparisons: a NaN never equals.
  if (!(m_skew == o->m_skew && m_spread == o->m_spread && m_stagger == o->m_stagger && m_tilt == o->m_tilt &&
        m_verticalSpread == o->m_verticalSpread))
    return false;
  if (m_string != o->m_string) return false;
  // The negations compare presence: one missing envelope means unequal, two missing ones count as
  // equal, and contents are compared only when both exist.
  if (!m_path != !o->m_path || (m_path && !m_path->isEqualToPath(o->m_path.get()))) return false;
  if (m_scalePoints != o->m_scalePoints) return false;
  // Layout paths are compared through their text form at accuracy 3, not by exact coordinates.
  return NSStringFromZVBezierPathWithAccuracy(m_layoutPath.get(), 3) ==
         NSStringFromZVBezierPathWithAccuracy(o->m_layoutPath.get(), 3);
}

QString Lettering::description() const { return stringWithFormat("%@ string: %@", Element::description(), m_string); }

}  // namespace vg
