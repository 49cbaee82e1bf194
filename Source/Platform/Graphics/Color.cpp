/*
 * Builds colours and works out how each one draws. Every maker but named() and the catalogue
 * branch of colorWithAlphaComponent() ends in withColorSpace(), which keeps the components
 * unclamped and stores a clamped sRGB appearance in m_rgba, so rgba() only has to read it.
 * Changing the alpha or the space makes a new colour by the same route. Catalogue colours have no
 * space, only names, an appearance and a single component, their alpha.
 */
#include "Platform/Graphics/Color.h"

#include <algorithm>
#include <cmath>

#include "Platform/Graphics/ColorTransform.h"

namespace vg {

VG_DEFINE_CLASS(Color)

namespace {

// Infinities become 0 too, not the nearest limit, so an infinite red draws as no red.
double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }

// Whether the two spaces share a profile, so that matching changes nothing.
bool sameProfile(const ColorSpace& a, const ColorSpace& b) {
  // The generic and device spaces of one model share a handle and match here. With no handle on
  // either side, as for CMYK without its profile, the ICC bytes decide, and two empty arrays are
  // equal.
  return a.model() == b.model() && a.lcmsProfile() == b.lcmsProfile() &&
         (a.lcmsProfile() || a.iccData() == b.iccData());
}

// Converts the colour components (alpha excluded) between spaces; false when they cannot be.
bool convertComponents(const ColorSpace& from, const ColorSpace& to, RenderingIntent intent, const double* in,
                       double* out) {
  if (sameProfile(from, to)) {
    std::copy(in, in + from.numberOfComponents(), out);
    return true;
  }
  auto transform = ColorTransform::cached(from, to, intent, ColorTransform::Format::Double);
  // `out` is left as it was, which withColorSpace() relies on.
  if (!transform) return false;
  transform->convert(in, out, 1);
  return true;
}

RGBAColor clampedRGBA(double r, double g, double b, double a) {
  // The finite check comes first because std::clamp passes NaN through.
  auto c = [](double v) { return std::clamp(finiteOrZero(v), 0.0, 1.0); };
  return {c(r), c(g), c(b), c(a)};
}

}  // namespace

Color::~Color() = default;

Ref<Color> Color::withColorSpace(const Ref<ColorSpace>& space, const double* components, size_t count) {
  if (!space || space->numberOfComponents() == 0 || count != space->numberOfComponents() + 1) return nullptr;
  Ref<Color> color(new Color());
  color->m_space = space;
  color->m_components.reserve(count);
  for (size_t i = 0; i < count; ++i) color->m_components.push_back(finiteOrZero(components[i]));
  const double* c = color->m_components.data();
  double a = color->m_components.back();
  switch (space->model()) {
    case ColorSpaceModel::RGB:
      if (sameProfile(*space, *ColorSpace::genericRGB())) {
        color->m_rgba = clampedRGBA(c[0], c[1], c[2], a);
        return color;
      }
      break;
    case ColorSpaceModel::Monochrome:
      // The generic grey profile has the sRGB curve, so grey 0.5 is simply 0.5 in red, green and
      // blue, without a transform.
      if (sameProfile(*space, *ColorSpace::genericGray())) {
        color->m_rgba = clampedRGBA(c[0], c[0], c[0], a);
        return color;
      }
      break;
    default: break;
  }
  // Stays black if no transform can be made; the colour still exists, with its own components and
  // alpha.
  double rgb[3] = {0, 0, 0};
  convertComponents(*space, *ColorSpace::genericRGB(), RenderingIntent::Default, c, rgb);
  color->m_rgba = clampedRGBA(rgb[0], rgb[1], rgb[2], a);
  return color;
}

Ref<Color> Color::withColorSpace(const Ref<ColorSpace>& space, const std::vector<double>& components) {
  return withColorSpace(space, components.data(), components.size());
}

Ref<Color> Color::calibratedRGB(double red, double green, double blue, double alpha) {
  const double c[] = {red, green, blue, alpha};
  return withColorSpace(ColorSpace::genericRGB(), c, 4);
}
Ref<Color> Color::deviceRGB(double red, double green, double blue, double alpha) {
  const double c[] = {red, green, blue, alpha};
  // Draws like calibratedRGB() with the same numbers, but the spaces differ, so the two are not
  // equal.
  return withColorSpace(ColorSpace::deviceRGB(), c, 4);
}
Ref<Color> Color::calibratedWhite(double white, double alpha) {
  const double c[] = {white, alpha};
  return withColorSpace(ColorSpace::genericGray(), c, 2);
}
Ref<Color> Color::deviceWhite(double white, double alpha) {
  const double c[] = {white, alpha};
  return withColorSpace(ColorSpace::deviceGray(), c, 2);
}
Ref<Color> Color::deviceCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
  const double c[] = {cyan, magenta, yellow, black, alpha};
  return withColorSpace(ColorSpace::deviceCMYK(), c, 5);
}
Ref<Color> Color::genericCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
  const double c[] = {cyan, magenta, yellow, black, alpha};
  return withColorSpace(ColorSpace::genericCMYK(), c, 5);
}
Ref<Color> Color::fromRGBA(const RGBAColor& color) {
  return calibratedRGB(color.red, color.green, color.blue, color.alpha);
}

Ref<Color> Color::named(const QString& catalogName, const QString& colorName, const Ref<Color>& appearance) {
  Ref<Color> color(new Color());
  color->m_catalogName = catalogName;
  color->m_colorName = colorName;
  color->m_rgba = appearance ? appearance->rgba() : RGBAColor{0, 0, 0, 1};
  // Lets alpha() work without a colour space; component(0) is therefore the alpha.
  color->m_components = {color->m_rgba.alpha};
  return color;
}

Ref<Color> Color::white() {
  static const Ref<Color> c = calibratedWhite(1, 1);
  return c;
}
Ref<Color> Color::black() {
  static const Ref<Color> c = calibratedWhite(0, 1);
  return c;
}
Ref<Color> Color::clear() {
  static const Ref<Color> c = calibratedWhite(0, 0);
  return c;
}

ColorSpaceModel Color::colorSpaceModel() const { return m_space ? m_space->model() : ColorSpaceModel::Unknown; }

Ref<Color> Color::colorWithAlphaComponent(double alpha) const {
  // withColorSpace() would refuse a colour without a space, so the copy is built by hand, with the
  // alpha clamped here. In the other branch the component keeps a finite alpha as given and only
  // m_rgba clamps it.
  if (!m_space) {
    Ref<Color> copy(new Color());
    copy->m_catalogName = m_catalogName;
    copy->m_colorName = m_colorName;
    copy->m_rgba = m_rgba;
    copy->m_rgba.alpha = std::clamp(finiteOrZero(alpha), 0.0, 1.0);
    copy->m_components = {copy->m_rgba.alpha};
    return copy;
  }
  std::vector<double> c = m_components;
  c.back() = alpha;
  return withColorSpace(m_space, c);
}

Ref<Color> Color::colorUsingColorSpace(const Ref<ColorSpace>& space, RenderingIntent intent) const {
  if (!m_space || !space || space->numberOfComponents() == 0) return nullptr;
  if (space.get() == m_space.get()) return Ref<Color>(const_cast<Color*>(this));
  // One slot more for alpha, which no transform touches: CMYK to RGB reads four values, writes
  // three, and the alpha is put in the fourth.
  std::vector<double> out(space->numberOfComponents() + 1);
  if (!convertComponents(*m_space, *space, intent, m_components.data(), out.data())) return nullptr;
  out.back() = alpha();
  return withColorSpace(space, out);
}

RGBAColor Color::rgba() const { return m_rgba; }

bool Color::isEqual(const Object* other) const {
  if (other == this) return true;
  auto* o = dynamic_cast<const Color*>(other);
  if (!o) return false;
  // Catalogue colours compare by names alone, so copies that differ only in alpha are equal;
  // hash() uses the same names.
  if (!m_space || !o->m_space)
    return !m_space && !o->m_space && m_catalogName == o->m_catalogName && m_colorName == o->m_colorName;
  return m_components == o->m_components && m_space->isEqual(o->m_space.get());
}

size_t Color::hash() const {
  if (!m_space) return qHash(m_catalogName) ^ qHash(m_colorName);
  size_t h = m_space->hash();
  for (double c : m_components) h = h * 31 + std::hash<double>()(c);
  return h;
}

QString Color::description() const {
  if (!m_space) return QStringLiteral("<Color %1 %2>").arg(m_catalogName, m_colorName);
  QStringList parts;
  // Six significant digits, so colours that differ by less print alike.
  for (double c : m_components) parts << QString::number(c, 'g', 6);
  return QStringLiteral("<Color %1 %2>").arg(m_space->description(), parts.join(QLatin1Char(' ')));
}

Ref<Object> Color::copy() const { return Ref<Object>(const_cast<Color*>(this)); }

}  // namespace vg
