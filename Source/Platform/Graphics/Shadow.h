// The platform's shadow value: offset, blur radius and colour, applied to the
// current drawing context with `set`.
#pragma once
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/Color.h"

namespace vg {

class GraphicsContext;

class Shadow : public Object {
  VG_OBJECT(Shadow, Object)

 public:
  // Offset (0, 0), blur radius 0 and the default shadow colour.
  Shadow();
  ~Shadow() override;
  static Ref<Shadow> shadow() { return make<Shadow>(); }
  // Black with a third of full alpha.
  static Ref<Color> defaultShadowColor();

  Size shadowOffset() const { return m_offset; }
  void setShadowOffset(Size offset) { m_offset = offset; }
  double shadowBlurRadius() const { return m_blurRadius; }
  void setShadowBlurRadius(double radius) { m_blurRadius = radius; }
  // May be none: such a shadow draws nothing.
  const Ref<Color>& shadowColor() const { return m_color; }
  void setShadowColor(const Ref<Color>& color) { m_color = color; }

  // Makes this the shadow of the current (or the given) context's later drawing.
  void set() const;
  void set(GraphicsContext& context) const;

  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  QString description() const override;
  Ref<Object> copy() const override;

 private:
  Size m_offset;
  double m_blurRadius = 0;
  Ref<Color> m_color;
};

}  // namespace vg
