// Letterings for the tests: the default lettering style (its display face at 48
// points), one with another font, and a look at every number of a lettering.
#pragma once
#include <cmath>

#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "ModelTestSupport.h"
#include "Platform/Graphics/Font.h"

namespace vg::test {

inline Ref<StyleDef> letteringStyle() { return defaultStyleForType(QStringLiteral("Lettering")); }

// Replaces only the font entry; the other values stay those of the default lettering style.
inline Ref<StyleDef> letteringStyleWithFont(const QString& face, double size) {
  Ref<StyleDef> style = letteringStyle();
  style->changeValueForKey(Value(Font::fontWithNameSize(face, size)), StyleFontFont);
  return style;
}

// Without a style the lettering gets the default one. Letterings given the same style follow it
// together, so a later change concerns them all. The local reference keeps the style alive while
// create works with the bare pointer.
inline Ref<Lettering> shapeLettering(const QString& text, Size size = {200, 80}, StyleDef* style = nullptr) {
  Ref<StyleDef> own = style ? Ref<StyleDef>(style) : letteringStyle();
  return Lettering::create(size, own.get(), text);
}

inline bool finitePoint(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
inline bool finiteRect(const Rect& r) { return finitePoint(r.origin) && std::isfinite(r.size.width) && std::isfinite(r.size.height); }

// A missing path counts as finite. One infinite or NaN coordinate in an element's points is enough
// to fail.
inline bool finitePath(const ZVBezierPath* path) {
  if (!path) return true;
  for (int64_t i = 0; i < path->elementCount(); ++i)
    for (const Point& p : path->elements()[i].points)
      if (!finitePoint(p)) return false;
  return true;
}

// The tolerance is an absolute bound on each number, and the four checks report separately, so a
// wrong origin does not hide a wrong size.
inline void expectRectNear(const Rect& r, double x, double y, double w, double h, double tolerance = 1e-3) {
  EXPECT_NEAR(r.origin.x, x, tolerance);
  EXPECT_NEAR(r.origin.y, y, tolerance);
  EXPECT_NEAR(r.size.width, w, tolerance);
  EXPECT_NEAR(r.size.height, h, tolerance);
}

}  // namespace vg::test
