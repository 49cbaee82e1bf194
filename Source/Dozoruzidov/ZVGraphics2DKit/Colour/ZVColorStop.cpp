/*
 * Holds one colour and offset and tells the gradient that uses them when either changes. The
 * gradient owns its stops, so the link back is weak, which avoids a reference cycle. Both setters
 * store the value first and then clear the gradient's cached shading, which is rebuilt from the
 * stops on next use.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorStop.h"

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVValueHash.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(ZVColorStop)

ZVColorStop::ZVColorStop() = default;
ZVColorStop::~ZVColorStop() = default;

Ref<ZVColorStop> ZVColorStop::create(const Ref<Color>& color, float offset) {
  return make<ZVColorStop>()->initWithColorOffset(color, offset);
}

Ref<ZVColorStop> ZVColorStop::initWithColorOffset(const Ref<Color>& color, float offset) {
  m_color = color;
  m_offset = offset;
  return Ref<ZVColorStop>(this);
}

Ref<ZVGradient> ZVColorStop::gradient() const { return dynamicCast<ZVGradient>(m_gradient.lock()); }

void ZVColorStop::setGradient(ZVGradient* gradient) { m_gradient = WeakRef<Object>(gradient); }

void ZVColorStop::setColor(const Ref<Color>& color) {
  // Two missing colours count as the same, a single missing one as a change. The new reference is
  // stored even when equal; just the cache clearing is skipped.
  bool same = color == m_color || (color && m_color && color->isEqual(m_color.get()));
  m_color = color;
  if (!same)
    if (Ref<ZVGradient> g = gradient()) g->clearCachedGradient();
}

void ZVColorStop::setOffset(float offset) {
  bool same = offset == m_offset;
  m_offset = offset;
  if (!same)
    if (Ref<ZVGradient> g = gradient()) g->clearCachedGradient();
}

void ZVColorStop::encodeWithCoder(Coder& coder) const {
  coder.encodeFloatForKey(m_offset, QStringLiteral("offset"));
  coder.encodeObjectForKey(Value(m_color), QStringLiteral("color"));
  coder.encodeConditionalObjectForKey(Value(gradient()), QStringLiteral("gradient"));
}

Ref<Object> ZVColorStop::initWithCoder(Coder& coder) {
  m_offset = coder.decodeFloatForKey(QStringLiteral("offset"));
  m_color = coder.decodeObjectForKey(QStringLiteral("color")).asRef<Color>();
  // ZVGradient sets this link again when it loads its stops, so a stop archived without one still
  // gets it there.
  if (auto* g = coder.decodeObjectForKey(QStringLiteral("gradient")).as<ZVGradient>()) setGradient(g);
  return Ref<Object>(this);
}

// The copy points to the same gradient but is not added to its stop list.
Ref<Object> ZVColorStop::copy() const {
  Ref<ZVColorStop> stop = create(m_color, m_offset);
  stop->m_gradient = m_gradient;
  return stop;
}

// The gradient is left out, so stops of different gradients can be equal.
bool ZVColorStop::isEqual(const Object* other) const {
  if (other == this) return true;
  auto* o = dynamic_cast<const ZVColorStop*>(other);
  if (!o || o->m_offset != m_offset) return false;
  if (!m_color || !o->m_color) return !m_color && !o->m_color;
  return isEqualToValueOfObject(*m_color, o->m_color.get());
}

// Mixes the two fields that isEqual compares and has to stay in step with it.
size_t ZVColorStop::hash() const { return size_t(zvHashFloat(m_offset) << 32) ^ zvColorValueHash(m_color.get()); }

QString ZVColorStop::description() const {
  // A stop without a colour at 0.5 reads "c: (null) o: 0.500000".
  return QStringLiteral("c: %1 o: %2")
      .arg(m_color ? m_color->description() : QStringLiteral("(null)"))
      .arg(QString::asprintf("%f", double(m_offset)));
}

}  // namespace vg
