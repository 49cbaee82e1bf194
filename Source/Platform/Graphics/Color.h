// Immutable colours: a colour space, its components and alpha (or a catalogue
// name), with conversion between spaces through cached colour transforms.
#pragma once
#include <QString>
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/ColorSpace.h"
#include "Platform/Graphics/GraphicsTypes.h"

namespace vg {

class Color final : public Object {
  VG_OBJECT(Color, Object)

 public:
  ~Color() override;

  // A colour from the space's components followed by alpha; none when there is no
  // space or the count is not the space's components plus one. NaN components read as 0.
  static Ref<Color> withColorSpace(const Ref<ColorSpace>& space, const std::vector<double>& components);
  static Ref<Color> withColorSpace(const Ref<ColorSpace>& space, const double* components, size_t count);

  static Ref<Color> calibratedRGB(double red, double green, double blue, double alpha = 1);
  static Ref<Color> deviceRGB(double red, double green, double blue, double alpha = 1);
  static Ref<Color> calibratedWhite(double white, double alpha = 1);
  static Ref<Color> deviceWhite(double white, double alpha = 1);
  static Ref<Color> deviceCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
  static Ref<Color> genericCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
  // A drawing-layer colour as calibrated RGB.
  static Ref<Color> fromRGBA(const RGBAColor& color);
  // A catalogue colour: no colour space; it draws as `appearance` (opaque black when none).
  static Ref<Color> named(const QString& catalogName, const QString& colorName, const Ref<Color>& appearance = nullptr);

  // Shared constants in the calibrated grey space.
  static Ref<Color> white();
  static Ref<Color> black();
  static Ref<Color> clear();

  // None for catalogue colours.
  const Ref<ColorSpace>& colorSpace() const { return m_space; }
  ColorSpaceModel colorSpaceModel() const;
  // Components including alpha (alpha last).
  size_t numberOfComponents() const { return m_components.size(); }
  const std::vector<double>& components() const { return m_components; }
  double component(size_t index) const { return index < m_components.size() ? m_components[index] : 0; }
  double alpha() const { return m_components.empty() ? 1 : m_components.back(); }

  bool isCatalogColor() const { return !m_space; }
  const QString& catalogName() const { return m_catalogName; }
  const QString& colorName() const { return m_colorName; }

  Ref<Color> colorWithAlphaComponent(double alpha) const;
  // The colour matched into the space; none when it cannot be converted (catalogue colours).
  Ref<Color> colorUsingColorSpace(const Ref<ColorSpace>& space, RenderingIntent intent = RenderingIntent::Default) const;
  // The colour in sRGB for drawing; catalogue colours give their appearance.
  RGBAColor rgba() const;

  // Same space and the same components; catalogue colours by their names.
  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  QString description() const override;
  // Colours are immutable: a copy is the colour itself.
  Ref<Object> copy() const override;

 private:
  Color() = default;
  Ref<ColorSpace> m_space;
  std::vector<double> m_components;
  QString m_catalogName;
  QString m_colorName;
  RGBAColor m_rgba;  // the sRGB appearance, worked out once
};

}  // namespace vg
