// A shadow of the document model: offset, blur radius and colour, applied to the
// current drawing context.
#pragma once
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/Color.h"

namespace vg {

class ZVShadow : public Object {
  VG_OBJECT(ZVShadow, Object)

 public:
  // Offset (0, 0), blur 0, opaque black.
  ZVShadow();
  ~ZVShadow() override;
  static Ref<ZVShadow> shadow() { return make<ZVShadow>(); }

  Size shadowOffset() const { return m_shadowOffset; }
  void setShadowOffset(Size offset) { m_shadowOffset = offset; }
  double shadowBlurRadius() const { return m_shadowBlurRadius; }
  void setShadowBlurRadius(double radius) { m_shadowBlurRadius = radius; }
  const Ref<Color>& shadowColor() const { return m_shadowColor; }
  void setShadowColor(const Ref<Color>& color) { m_shadowColor = color; }

  // Sets the shadow of the current context (none when there is no colour).
  void set() const;

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;
  bool isEqual(const Object* other) const override;
  size_t hash() const override;


 private:
  Size m_shadowOffset;
  double m_shadowBlurRadius = 0;
  Ref<Color> m_shadowColor;
};

}  // namespace vg
