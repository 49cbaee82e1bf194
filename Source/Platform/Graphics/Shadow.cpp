/*
 * Holds an offset, a blur radius and a colour, and hands them to a drawing context when set.
 */
#include "Platform/Graphics/Shadow.h"

#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

VG_DEFINE_CLASS(Shadow)

Shadow::Shadow() : m_color(defaultShadowColor()) {}

Shadow::~Shadow() = default;

Ref<Color> Shadow::defaultShadowColor() {
  static const Ref<Color> color = Color::calibratedWhite(0, 1.0 / 3.0);
  return color;
}

void Shadow::set() const {
  if (GraphicsContext* context = GraphicsContext::current()) set(*context);
}

void Shadow::set(GraphicsContext& context) const {
  // A missing colour is passed on as a null pointer, not replaced by the default.
  if (!m_color) {
    context.setShadowWithColor(m_offset, m_blurRadius, nullptr);
    return;
  }
  RGBAColor color = m_color->rgba();
  context.setShadowWithColor(m_offset, m_blurRadius, &color);
}

bool Shadow::isEqual(const Object* other) const {
  if (other == this) return true;
  // The cast gives null for a null or non-shadow object, which is then unequal.
  auto* o = dynamic_cast<const Shadow*>(other);
  if (!o || o->m_offset != m_offset || o->m_blurRadius != m_blurRadius) return false;
  return m_color ? m_color->isEqual(o->m_color.get()) : !o->m_color;
}

size_t Shadow::hash() const {
  // Covers the same fields as isEqual; without the shifts, equal width and height would cancel
  // out.
  return std::hash<double>()(m_offset.width) ^ (std::hash<double>()(m_offset.height) << 1) ^
         (std::hash<double>()(m_blurRadius) << 2) ^ (m_color ? m_color->hash() : 0);
}

QString Shadow::description() const {
  return QStringLiteral("<Shadow offset {%1, %2} blur %3 color %4>")
      .arg(m_offset.width)
      .arg(m_offset.height)
      .arg(m_blurRadius)
      .arg(m_color ? m_color->description() : QStringLiteral("none"));
}

Ref<Object> Shadow::copy() const {
  Ref<Shadow> s = make<Shadow>();
  s->m_offset = m_offset;
  s->m_blurRadius = m_blurRadius;
  // The copy shares the colour object.
  s->m_color = m_color;
  return s;
}

}  // namespace vg
