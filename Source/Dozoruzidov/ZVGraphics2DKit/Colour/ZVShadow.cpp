/*
 * Holds a shadow's offset, blur radius and colour, and applies them to the current graphics
 * context on request. A new shadow is opaque black, while one read from an archive has a colour
 * only if one was stored. A missing colour is a valid state that drawing, comparing and hashing
 * each handle.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVShadow.h"

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVValueHash.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGraphicsContextQueries.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

VG_DEFINE_CLASS(ZVShadow)

ZVShadow::ZVShadow() : m_shadowColor(Color::calibratedWhite(0, 1)) {}

ZVShadow::~ZVShadow() = default;

void ZVShadow::set() const {
  GraphicsContext* context = ZVGetCurrentGraphicsContext();
  if (!context) return;
  if (!m_shadowColor) {
    // The missing colour is passed on as a null pointer, not replaced by the default black.
    context->setShadowWithColor(m_shadowOffset, m_shadowBlurRadius, nullptr);
    return;
  }
  RGBAColor color = m_shadowColor->rgba();
  context->setShadowWithColor(m_shadowOffset, m_shadowBlurRadius, &color);
}

void ZVShadow::encodeWithCoder(Coder& coder) const {
  // The radius is written as a float: 2.5 comes back exactly, while a double 0.1 would come back
  // as about 0.1000000015.
  coder.encodeFloatForKey(float(m_shadowBlurRadius), QStringLiteral("shadowBlurRadius"));
  coder.encodeObjectForKey(Value(m_shadowColor), QStringLiteral("shadowColor"));
  coder.encodeSizeForKey(m_shadowOffset, QStringLiteral("shadowOffset"));
}

Ref<Object> ZVShadow::initWithCoder(Coder& coder) {
  // A read shadow starts empty: no colour unless one is stored.
  m_shadowOffset = {};
  m_shadowBlurRadius = 0;
  // Needed because the constructor has already set black, which would otherwise stay when the
  // archive holds no colour.
  m_shadowColor = nullptr;
  if (coder.containsValueForKey(QStringLiteral("shadowBlurRadius")))
    m_shadowBlurRadius = coder.decodeFloatForKey(QStringLiteral("shadowBlurRadius"));
  if (coder.containsValueForKey(QStringLiteral("shadowColor")))
    m_shadowColor = coder.decodeObjectForKey(QStringLiteral("shadowColor")).asRef<Color>();
  if (coder.containsValueForKey(QStringLiteral("shadowOffset")))
    m_shadowOffset = coder.decodeSizeForKey(QStringLiteral("shadowOffset"));
  return Ref<Object>(this);
}

Ref<Object> ZVShadow::copy() const {
  Ref<ZVShadow> s = make<ZVShadow>();
  s->m_shadowOffset = m_shadowOffset;
  s->m_shadowBlurRadius = m_shadowBlurRadius;
  // The colour reference is shared, and a missing colour replaces the default black of the new
  // shadow.
  s->m_shadowColor = m_shadowColor;
  return s;
}

bool ZVShadow::isEqual(const Object* other) const {
  if (other == this) return true;
  auto* o = dynamic_cast<const ZVShadow*>(other);
  // Offset and radius are compared exactly, with no tolerance.
  if (!o || o->m_shadowOffset != m_shadowOffset || o->m_shadowBlurRadius != m_shadowBlurRadius) return false;
  return m_shadowColor ? m_shadowColor->isEqual(o->m_shadowColor.get()) : !o->m_shadowColor;
}

size_t ZVShadow::hash() const {
  // The shifts make width and height count differently, so that swapping them, as in 3 by 5 and 5
  // by 3, normally changes the hash.
  return size_t(zvHashDouble(m_shadowOffset.width) ^ (zvHashDouble(m_shadowOffset.height) << 1) ^
                (zvHashDouble(m_shadowBlurRadius) << 2)) ^
         (m_shadowColor ? m_shadowColor->hash() : 0);
}

}  // namespace vg
