// One stop of a gradient: a colour at an offset along it.
#pragma once
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/Color.h"

namespace vg {

class ZVGradient;

class ZVColorStop : public Object {
  VG_OBJECT(ZVColorStop, Object)

 public:
  ZVColorStop();
  ~ZVColorStop() override;
  static Ref<ZVColorStop> create(const Ref<Color>& color, float offset);
  Ref<ZVColorStop> initWithColorOffset(const Ref<Color>& color, float offset);

  const Ref<Color>& color() const { return m_color; }
  // A different colour or offset also drops the owning gradient's cached shading.
  void setColor(const Ref<Color>& color);
  float offset() const { return m_offset; }
  void setOffset(float offset);
  // The gradient that holds the stop (not owned).
  Ref<ZVGradient> gradient() const;
  void setGradient(ZVGradient* gradient);

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;
  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  QString description() const override;


 private:
  Ref<Color> m_color;
  float m_offset = 0;
  WeakRef<Object> m_gradient;
};

}  // namespace vg
