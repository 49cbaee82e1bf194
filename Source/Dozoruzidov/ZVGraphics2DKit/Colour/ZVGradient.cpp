/*
 * Keeps an ordered list of colour stops with a type, an angle and a centre offset, and paints them
 * into paths and rectangles. Painting goes through a shading engine that gradient() builds from
 * the stops and caches. The setters and stop edits here clear that cache, and a stop clears it
 * through its link back when its own colour or offset changes. The same data can be saved as a
 * property list dictionary or through a coder; neither form includes the cache.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <cerrno>

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVValueHash.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGraphicsContextQueries.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RegularFile.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

VG_DEFINE_CLASS(ZVGradient)

namespace {

// Used for change notices and as the archive key alike, so changing the text would lose the stops
// of stored archives.
const QString ColorStopsKey = QStringLiteral("colorStops");
// Preset files larger than this are not read.
constexpr qint64 MaxPresetBytes = 4 * 1024 * 1024;

// Writes a form that pointFromText reads back, such as "{0.25, -0.5}". %g keeps six significant
// digits, so longer fractions are rounded.
QString pointText(Point p) { return QString::asprintf("{%g, %g}", p.x, p.y); }

// The platform's lenient point reader: the first two numbers in the text, else zero.
Point pointFromText(const QString& text) {
  // Accepts forms such as "-0.5", ".5", "3." and "1e-3"; braces, commas and blanks are passed
  // over.
  static const QRegularExpression number(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
  double v[2] = {0, 0};
  int n = 0;
  for (auto it = number.globalMatch(text); it.hasNext() && n < 2;) v[n++] = it.next().captured().toDouble();
  // A single number is not used as x alone: "{0.25}" gives the zero point.
  return n == 2 ? Point{v[0], v[1]} : Point{};
}

}  // namespace

ZVGradient::ZVGradient() = default;
ZVGradient::~ZVGradient() = default;

// One stop is enough, as fillPathAlpha paints a single stop as a flat colour.
Ref<ZVGradient> ZVGradient::gradientWithSingleColor(const Ref<Color>& color) {
  Ref<ZVGradient> g = make<ZVGradient>();
  g->addColorStopWithColorAtOffset(color, 0);
  return g;
}

Ref<ZVGradient> ZVGradient::gradientWithStartingColorEndingColor(const Ref<Color>& start, const Ref<Color>& end) {
  Ref<ZVGradient> g = make<ZVGradient>();
  g->addColorStopWithColorAtOffset(start, 0);
  g->addColorStopWithColorAtOffset(end, 1);
  return g;
}

Ref<ZVGradient> ZVGradient::gradientWithColorsAndLocations(const std::vector<std::pair<Ref<Color>, double>>& stops) {
  Ref<ZVGradient> g = make<ZVGradient>();
  for (const auto& [color, location] : stops) {
    if (!color) break;  // the list ends at the first missing colour
    g->addColorStopWithColorAtOffset(color, float(location));
  }
  return g;
}

Ref<ZVGradient> ZVGradient::gradientWithDictionary(const DictionaryPtr& dictionary) {
  Ref<ZVGradient> g = make<ZVGradient>();
  // No dictionary gives an empty gradient, not none. The fields below are set directly because
  // nothing has been cached yet.
  if (!dictionary) return g;
  g->m_type = dictionary->get(QStringLiteral("GradientType")).toInt();
  g->m_angle = dictionary->get(QStringLiteral("GradientAngle")).toFloat();
  g->m_offset = pointFromText(dictionary->get(QStringLiteral("GradientOffset")).string());
  if (ArrayPtr stops = dictionary->get(QStringLiteral("GradientColorStops")).array()) {
    for (const Value& item : *stops) {
      DictionaryPtr stop = item.dictionary();
      if (!stop) continue;
      g->addColorStopWithColorAtOffset(ZVColorFromString(stop->get(QStringLiteral("ColorStopColor")).string()),
                                       stop->get(QStringLiteral("ColorStopOffset")).toFloat());
    }
  }
  return g;
}

Ref<ZVGradient> ZVGradient::gradientWithContentsOfFile(const QString& path, Ref<Error>* error) {
  // Only a regular file of bounded size is read: never a pipe or a device.
  std::optional<QByteArray> data = readRegularFileAtMost(QFile::encodeName(path), MaxPresetBytes, FinalLink::Follow);
  if (!data) {
    // errno has to be read here, before another call can overwrite it.
    if (error) *error = Error::posix(errno, path);
    return nullptr;
  }
  Value plist = PropertyListSerialization::propertyListWithData(*data, nullptr, error);
  if (!plist.isDictionary()) {
    // Text that parses but whose root is not a dictionary leaves no parser error, so one is made
    // here. An error already set by the parser is kept.
    if (error && !*error) *error = Error::posix(EINVAL, path);
    return nullptr;
  }
  return gradientWithDictionary(plist.dictionary());
}

bool ZVGradient::writeToFile(const QString& path, Ref<Error>* error) const {
  QByteArray data = PropertyListSerialization::dataWithPropertyList(Value(dictionary()), PropertyListFormat::XML, error);
  if (data.isNull()) return false;
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
  // leaves an existing preset as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
    if (error) *error = Error::posix(failedWriteCode(path), path);
    return false;
  }
  return true;
}

DictionaryPtr ZVGradient::dictionary() const {
  auto stops = makeArray();
  for (const Ref<ZVColorStop>& stop : m_colorStops) {
    stops->push_back(makeDictionary({
        {QStringLiteral("ColorStopOffset"), Value::floating(stop->offset(), 'f')},
        {QStringLiteral("ColorStopColor"), stop->color() ? ZVStringFromColor(*stop->color()) : QString()},
    }));
  }
  return makeDictionary({
      {QStringLiteral("GradientType"), Value(m_type)},
      {QStringLiteral("GradientAngle"), Value::floating(m_angle, 'f')},
      {QStringLiteral("GradientOffset"), pointText(m_offset)},
      {QStringLiteral("GradientColorStops"), Value(stops)},
  });
}

Ref<ZVGradient> ZVGradient::gradientWithAlphaComponent(float alpha) const {
  // copy() makes new stops, so the colour changes below do not reach this gradient's own stops.
  Ref<ZVGradient> g = dynamicCast<ZVGradient>(copy());
  for (const Ref<ZVColorStop>& stop : g->m_colorStops)
    if (stop->color()) stop->setColor(stop->color()->colorWithAlphaComponent(alpha));
  return g;
}

void ZVGradient::setType(int32_t type) {
  // Returning early for an equal value keeps the shading that is already built.
  if (type == m_type) return;
  m_type = type;
  clearCachedGradient();
}

void ZVGradient::setAngle(float angle) {
  if (angle == m_angle) return;
  m_angle = angle;
  clearCachedGradient();
}

void ZVGradient::setOffset(Point offset) {
  if (offset == m_offset) return;
  m_offset = offset;
  clearCachedGradient();
}

void ZVGradient::addColorStopWithColorAtOffset(const Ref<Color>& color, float offset) {
  // Passing the current count as index appends, and gives the new stop its link, notices and cache
  // clearing in one place.
  insertObjectInColorStopsAtIndex(ZVColorStop::create(color, offset), m_colorStops.size());
}

void ZVGradient::insertObjectInColorStopsAtIndex(const Ref<ZVColorStop>& stop, size_t index) {
  // An index equal to the count is allowed and appends: with three stops, 3 is accepted and 4 is
  // ignored.
  if (!stop || index > m_colorStops.size()) return;
  willChangeAtIndexesForKey(ChangeKind::Insertion, {index}, ColorStopsKey);
  // Without this link, later changes to the stop would leave the cached shading out of date.
  stop->setGradient(this);
  m_colorStops.insert(m_colorStops.begin() + ptrdiff_t(index), stop);
  clearCachedGradient();
  didChangeAtIndexesForKey(ChangeKind::Insertion, {index}, ColorStopsKey);
}

void ZVGradient::removeObjectFromColorStopsAtIndex(size_t index) {
  if (index >= m_colorStops.size()) return;
  willChangeAtIndexesForKey(ChangeKind::Removal, {index}, ColorStopsKey);
  // The stop's link is not reset, so if it is still held elsewhere, changing it goes on clearing
  // this gradient's cache.
  m_colorStops.erase(m_colorStops.begin() + ptrdiff_t(index));
  clearCachedGradient();
  didChangeAtIndexesForKey(ChangeKind::Removal, {index}, ColorStopsKey);
}

Ref<ZVCTGradient> ZVGradient::gradient() const {
  // Without stops the cache is empty too, so this returns none; callers have to check the stops or
  // the result before drawing.
  if (m_cachedGradient || m_colorStops.empty()) return m_cachedGradient;
  Ref<ZVCTGradient> engine = make<ZVCTGradient>();
  for (const Ref<ZVColorStop>& stop : m_colorStops) {
    // Components 0 to 2 are red, green and blue only after this conversion. If it fails, the
    // colour's own rgba() is used, and a stop without a colour becomes transparent black.
    Ref<Color> rgb = stop->color() ? zvColorInCalibratedRGBColorspace(*stop->color()) : nullptr;
    RGBAColor c = rgb ? RGBAColor{rgb->component(0), rgb->component(1), rgb->component(2), rgb->alpha()}
                      : (stop->color() ? stop->color()->rgba() : RGBAColor{0, 0, 0, 0});
    engine->addElement({c.red, c.green, c.blue, c.alpha, stop->offset()});
  }
  m_cachedGradient = engine;
  return engine;
}

void ZVGradient::clearCachedGradient() { m_cachedGradient = nullptr; }

void ZVGradient::fillPathAlpha(const ZVBezierPath* path, float alpha, GraphicsContext* context) const {
  GraphicsContext* cx = context ? context : ZVGetCurrentGraphicsContext();
  if (!cx || !path || m_colorStops.empty()) return;
  // A single stop is a flat fill whatever the type, so no shading is built.
  if (m_colorStops.size() == 1) {
    const Ref<Color>& color = m_colorStops.front()->color();
    RGBAColor c = color ? color->rgba() : RGBAColor{0, 0, 0, 0};
    // The fill's alpha multiplies the colour's own: 0.5 on a colour of alpha 0.5 fills at 0.25.
    c.alpha *= alpha;
    RGBAColor saved = cx->fillColor();
    cx->setFillColor(c);
    cx->beginPath();
    cx->addPath(path->nativeBezierPath());
    cx->fillPath(path->fillRule());
    cx->setFillColor(saved);
    return;
  }
  // The alpha applies to the whole shading through the context, so the state is saved around it.
  // At 1 or more both steps are skipped, and the two conditions have to match to keep save and
  // restore paired.
  if (alpha < 1) {
    cx->saveGState();
    cx->setAlpha(alpha);
  }
  // Bitmaps and PDF both take translucent shadings, so no raster fallback is needed.
  Ref<ZVCTGradient> shading = gradient();
  // A type other than linear or radial draws nothing.
  if (m_type == Radial) shading->drawInBezierPathRelativeCenterPosition(path, m_offset, cx);
  else if (m_type == Linear) shading->drawInBezierPathAngle(path, m_angle, cx);
  if (alpha < 1) cx->restoreGState();
}

// The angle given here replaces the stored one for linear gradients; radial ones ignore it and use
// the stored offset. Unlike fillPathAlpha, this hands a missing context on to the engine as it is.
void ZVGradient::fillRectAngle(const Rect& rect, float angle, GraphicsContext* context) const {
  Ref<ZVCTGradient> shading = gradient();
  if (!shading) return;
  if (m_type == Radial) shading->radialFillRectRelativeCenterPosition(rect, m_offset, context);
  else if (m_type == Linear) shading->fillRectAngle(rect, angle, context);
}

void ZVGradient::encodeWithCoder(Coder& coder) const {
  coder.encodeFloatForKey(m_angle, QStringLiteral("angle"));
  auto stops = makeArray();
  for (const Ref<ZVColorStop>& stop : m_colorStops) stops->push_back(Value(stop));
  coder.encodeObjectForKey(Value(stops), ColorStopsKey);
  coder.encodeInt32ForKey(m_type, QStringLiteral("type"));
  coder.encodePointForKey(m_offset, QStringLiteral("offset"));
}

Ref<Object> ZVGradient::initWithCoder(Coder& coder) {
  m_angle = coder.decodeFloatForKey(QStringLiteral("angle"));
  m_colorStops.clear();
  if (ArrayPtr stops = coder.decodeObjectForKey(ColorStopsKey).array()) {
    for (const Value& item : *stops)
      if (Ref<ZVColorStop> stop = item.asRef<ZVColorStop>()) {
        // Stops are added directly, without change notices, so the link that insertion would set
        // must be set here.
        stop->setGradient(this);
        m_colorStops.push_back(stop);
      }
  }
  m_type = coder.decodeInt32ForKey(QStringLiteral("type"));
  m_offset = coder.decodePointForKey(QStringLiteral("offset"));
  clearCachedGradient();
  return Ref<Object>(this);
}

Ref<Object> ZVGradient::copy() const {
  Ref<ZVGradient> g = make<ZVGradient>();
  // Builds new stops around the same colour references. Inserting the original stops would turn
  // their links to the copy, and their changes would no longer clear this gradient's cache.
  for (const Ref<ZVColorStop>& stop : m_colorStops) g->addColorStopWithColorAtOffset(stop->color(), stop->offset());
  g->m_angle = m_angle;
  g->m_offset = m_offset;
  g->m_type = m_type;
  return g;
}

bool ZVGradient::isEqual(const Object* other) const {
  if (other == this) return true;
  auto* o = dynamic_cast<const ZVGradient*>(other);
  if (!o || o->m_type != m_type || o->m_colorStops.size() != m_colorStops.size()) return false;
  // Compares just the setting that the type uses: linear gradients with different offsets can be
  // equal, as can radial ones with different angles.
  if (m_type == Linear ? o->m_angle != m_angle : o->m_offset != m_offset) return false;
  for (size_t i = 0; i < m_colorStops.size(); ++i)
    if (!m_colorStops[i]->isEqual(o->m_colorStops[i].get())) return false;
  return true;
}

size_t ZVGradient::hash() const {
  // Follows isEqual by hashing the angle or the offset according to the type. Offsets {0.25, 0.5}
  // and {0.5, 0.25} both sum to 0.75 and hash alike; isEqual tells them apart.
  uint64_t h = m_type == Linear ? zvHashFloat(m_angle) : uint64_t(uint32_t(m_type)) ^ zvHashDouble(m_offset.x + m_offset.y);
  // XOR ignores order and two equal stops cancel out, so gradients that differ in these ways can
  // share a hash though isEqual separates them.
  for (const Ref<ZVColorStop>& stop : m_colorStops) h ^= stop->hash();
  return size_t(h);
}

}  // namespace vg
