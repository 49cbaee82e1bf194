/*
 * Stores, archives and copies the base guide and its grid, radial and perspective kinds. Each kind
 * layers its own fields on the base: encodeWithCoder(), initWithCoder() and copyFieldsTo() call
 * the ArtGuide version first and then handle what the kind adds. copy() is written once, in the
 * base, and reaches the kind's fields through the virtual copyFieldsTo(). A new field therefore
 * has to be added to encoding, decoding and copying alike, and to describe() and
 * undoableProperties() if it is to be a described, undoable property.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Pages/ArtGuide.h"

#include <cmath>
#include <numbers>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometryKeyedCoding.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(ArtGuide)
VG_DEFINE_CLASS(GridArtGuide)
VG_DEFINE_CLASS(RadialArtGuide)
VG_DEFINE_CLASS(PerspectiveArtGuide)

namespace {

// These strings name both the archive entries and the undoable properties, and match the names in
// describe(). Renaming one would leave the value in existing archives unread, because
// initWithCoder() skips keys it does not find.
const QString CenterKey = QStringLiteral("center");
const QString SizeKey = QStringLiteral("size");
const QString AngleKey = QStringLiteral("angle");
const QString TagKey = QStringLiteral("tag");
const QString LockedKey = QStringLiteral("locked");

}  // namespace

// ---- ArtGuide ------------------------------------------------------------------------

void ArtGuide::describe(ClassBuilder<ArtGuide>& b) {
  b.property("center", &ArtGuide::center, &ArtGuide::setCenter)
      .property("size", &ArtGuide::size, &ArtGuide::setSize)
      .property("angle", &ArtGuide::angle, &ArtGuide::setAngle)
      .property("tag", &ArtGuide::tag, &ArtGuide::setTag)
      .property("locked", &ArtGuide::locked, &ArtGuide::setLocked);
}

// A point has two coordinates, so the lock keeps a reader from seeing x from one write and y from
// another.
Point ArtGuide::center() const {
  std::lock_guard lock(m_geometryLock);
  return m_center;
}

void ArtGuide::setCenter(Point center) {
  std::lock_guard lock(m_geometryLock);
  m_center = center;
}

Size ArtGuide::size() const {
  std::lock_guard lock(m_geometryLock);
  return m_size;
}

void ArtGuide::setSize(Size size) {
  std::lock_guard lock(m_geometryLock);
  m_size = size;
}

// Both fields are read under one lock, directly rather than through center() and size(), since a
// std::mutex must not be locked twice by one thread. A centre of (50, 40) with a size of 20 by 10
// gives an origin of (40, 35).
Rect ArtGuide::frame() const {
  std::lock_guard lock(m_geometryLock);
  return {{m_center.x - m_size.width / 2, m_center.y - m_size.height / 2}, m_size};
}

bool ArtGuide::containsPoint(Point p) const { return RectContainsPoint(frame(), p); }

QStringList ArtGuide::undoableProperties() { return {CenterKey, SizeKey, AngleKey, TagKey, LockedKey}; }

void ArtGuide::encodeWithCoder(Coder& coder) const {
  encodeZVPointForKey(coder, center(), CenterKey);
  encodeZVSizeForKey(coder, size(), SizeKey);
  coder.encodeFloatForKey(m_angle, AngleKey);
  coder.encodeInt32ForKey(m_tag, TagKey);
  coder.encodeBoolForKey(m_locked, LockedKey);
}

// A missing key leaves the field as it was, so a freshly made guide keeps its default there.
Ref<Object> ArtGuide::initWithCoder(Coder& coder) {
  if (coder.containsValueForKey(CenterKey)) setCenter(decodeZVPointForKey(coder, CenterKey));
  if (coder.containsValueForKey(SizeKey)) setSize(decodeZVSizeForKey(coder, SizeKey));
  if (coder.containsValueForKey(AngleKey)) m_angle = coder.decodeFloatForKey(AngleKey);
  if (coder.containsValueForKey(TagKey)) m_tag = coder.decodeInt32ForKey(TagKey);
  if (coder.containsValueForKey(LockedKey)) m_locked = coder.decodeBoolForKey(LockedKey);
  return Ref<Object>(this);
}

// objectClass() gives the run-time class, so copying a GridArtGuide through a base pointer still
// yields a GridArtGuide.
Ref<Object> ArtGuide::copy() const {
  Ref<Object> fresh = objectClass().createInstance();
  auto* guide = dynamic_cast<ArtGuide*>(fresh.get());
  if (!guide) return nullptr;
  copyFieldsTo(*guide);
  return fresh;
}

void ArtGuide::copyFieldsTo(ArtGuide& target) const {
  // Going through the accessors holds one guide's geometry lock at a time, never both, so two
  // guides copied into each other cannot deadlock on them.
  target.setCenter(center());
  target.setSize(size());
  target.m_angle = m_angle;
  target.m_tag = m_tag;
  target.m_locked = m_locked;
}

// ---- GridArtGuide --------------------------------------------------------------------

void GridArtGuide::describe(ClassBuilder<GridArtGuide>& b) {
  b.property("majorSpacing", &GridArtGuide::majorSpacing, &GridArtGuide::setMajorSpacing)
      .property("minorDivisions", &GridArtGuide::minorDivisions, &GridArtGuide::setMinorDivisions);
}

QStringList GridArtGuide::undoableProperties() {
  // Static functions are not virtual, so the base's names are joined on by an explicit call.
  return QStringList{QStringLiteral("majorSpacing"), QStringLiteral("minorDivisions")} + ArtGuide::undoableProperties();
}

void GridArtGuide::encodeWithCoder(Coder& coder) const {
  ArtGuide::encodeWithCoder(coder);
  // The double is archived as a float, so 0.1 reads back as about 0.100000001.
  coder.encodeFloatForKey(float(m_majorSpacing), QStringLiteral("majorSpacing"));
  coder.encodeInt64ForKey(m_minorDivisions, QStringLiteral("minorDivisions"));
}

Ref<Object> GridArtGuide::initWithCoder(Coder& coder) {
  ArtGuide::initWithCoder(coder);
  if (coder.containsValueForKey(QStringLiteral("majorSpacing")))
    m_majorSpacing = coder.decodeFloatForKey(QStringLiteral("majorSpacing"));
  if (coder.containsValueForKey(QStringLiteral("minorDivisions")))
    m_minorDivisions = coder.decodeInt64ForKey(QStringLiteral("minorDivisions"));
  return Ref<Object>(this);
}

void GridArtGuide::copyFieldsTo(ArtGuide& target) const {
  ArtGuide::copyFieldsTo(target);
  // The target arrives as a base reference; the cast gives access to the grid fields, and a target
  // of another kind gets just the base fields.
  if (auto* grid = dynamic_cast<GridArtGuide*>(&target)) {
    grid->m_majorSpacing = m_majorSpacing;
    grid->m_minorDivisions = m_minorDivisions;
  }
}

// ---- RadialArtGuide ------------------------------------------------------------------

void RadialArtGuide::describe(ClassBuilder<RadialArtGuide>& b) {
  b.property("focus", &RadialArtGuide::focus, &RadialArtGuide::setFocus);
}

// The focus has a lock of its own, so reading it does not wait for centre or size changes.
Point RadialArtGuide::focus() const {
  std::lock_guard lock(m_focusLock);
  return m_focus;
}

void RadialArtGuide::setFocus(Point focus) {
  std::lock_guard lock(m_focusLock);
  m_focus = focus;
}

QStringList RadialArtGuide::undoableProperties() {
  return QStringList{QStringLiteral("focus")} + ArtGuide::undoableProperties();
}

void RadialArtGuide::encodeWithCoder(Coder& coder) const {
  ArtGuide::encodeWithCoder(coder);
  encodeZVPointForKey(coder, focus(), QStringLiteral("focus"));
}

Ref<Object> RadialArtGuide::initWithCoder(Coder& coder) {
  ArtGuide::initWithCoder(coder);
  // Without the key, a new guide's focus stays at its unset marker, (FLT_MAX, FLT_MAX).
  if (coder.containsValueForKey(QStringLiteral("focus"))) setFocus(decodeZVPointForKey(coder, QStringLiteral("focus")));
  return Ref<Object>(this);
}

void RadialArtGuide::copyFieldsTo(ArtGuide& target) const {
  ArtGuide::copyFieldsTo(target);
  if (auto* radial = dynamic_cast<RadialArtGuide*>(&target)) radial->setFocus(focus());
}

// ---- PerspectiveArtGuide -------------------------------------------------------------

void PerspectiveArtGuide::describe(ClassBuilder<PerspectiveArtGuide>& b) {
  b.property("xRot", &PerspectiveArtGuide::xRot, &PerspectiveArtGuide::setXRot)
      .property("yRot", &PerspectiveArtGuide::yRot, &PerspectiveArtGuide::setYRot)
      .property("zRot", &PerspectiveArtGuide::zRot, &PerspectiveArtGuide::setZRot)
      .property("offset", &PerspectiveArtGuide::offset, &PerspectiveArtGuide::setOffset)
      .property("fov", &PerspectiveArtGuide::fov, &PerspectiveArtGuide::setFov)
      .property("type", &PerspectiveArtGuide::type, &PerspectiveArtGuide::setType);
}

// Clears offset and rotations first, so each case sets only what differs; an unlisted type ends
// with zero rotations and a field of view of 53. Neither setType() nor initWithCoder() calls this,
// so changing the type alone keeps the old angles and a loaded guide keeps its archived ones.
void PerspectiveArtGuide::reset() {
  m_fov = 53.0f;
  m_offset = Point{};
  m_xRot = m_yRot = m_zRot = 0;
  switch (m_type) {
    case 1: m_yRot = 45; break;
    case 2:
      m_xRot = 45;
      m_yRot = 45;
      break;
    case 3:
      m_xRot = -45;
      m_yRot = 45;
      break;
    case 4:
      // The arctangent is about 35.26 degrees, which makes xRot about -144.74.
      m_xRot = float(std::atan(0.7071067811865476) * 180 / std::numbers::pi - 180);
      m_yRot = 45;
      m_fov = 0;
      break;
    default: break;
  }
}

QStringList PerspectiveArtGuide::undoableProperties() {
  return QStringList{QStringLiteral("xRot"), QStringLiteral("yRot"), QStringLiteral("zRot"),
                     QStringLiteral("offset"), QStringLiteral("fov"), QStringLiteral("type")} +
         ArtGuide::undoableProperties();
}

void PerspectiveArtGuide::encodeWithCoder(Coder& coder) const {
  ArtGuide::encodeWithCoder(coder);
  coder.encodeFloatForKey(m_xRot, QStringLiteral("xRot"));
  coder.encodeFloatForKey(m_yRot, QStringLiteral("yRot"));
  coder.encodeFloatForKey(m_zRot, QStringLiteral("zRot"));
  encodeZVPointForKey(coder, m_offset, QStringLiteral("offset"));
  coder.encodeFloatForKey(m_fov, QStringLiteral("fov"));
  coder.encodeInt32ForKey(m_type, QStringLiteral("type"));
}

Ref<Object> PerspectiveArtGuide::initWithCoder(Coder& coder) {
  ArtGuide::initWithCoder(coder);
  auto readFloat = [&](const char* key, float& field) {
    if (coder.containsValueForKey(QLatin1String(key))) field = coder.decodeFloatForKey(QLatin1String(key));
  };
  readFloat("xRot", m_xRot);
  readFloat("yRot", m_yRot);
  readFloat("zRot", m_zRot);
  if (coder.containsValueForKey(QStringLiteral("offset"))) m_offset = decodeZVPointForKey(coder, QStringLiteral("offset"));
  readFloat("fov", m_fov);
  if (coder.containsValueForKey(QStringLiteral("type"))) m_type = coder.decodeInt32ForKey(QStringLiteral("type"));
  return Ref<Object>(this);
}

void PerspectiveArtGuide::copyFieldsTo(ArtGuide& target) const {
  ArtGuide::copyFieldsTo(target);
  if (auto* p = dynamic_cast<PerspectiveArtGuide*>(&target)) {
    p->m_xRot = m_xRot;
    p->m_yRot = m_yRot;
    p->m_zRot = m_zRot;
    p->m_offset = m_offset;
    p->m_fov = m_fov;
    p->m_type = m_type;
  }
}

}  // namespace vg
