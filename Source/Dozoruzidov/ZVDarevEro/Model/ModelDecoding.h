// Helpers of the model's readers: warnings to the reader, class-checked values and
// sane numbers from untrusted archives.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class Coder;

// Records a user-visible warning with the reader (when it collects warnings) and logs it.
void addDecodingWarning(Coder& coder, const QString& description);
// The object under the key when it is of the class (or a subclass); otherwise none,
// with a warning when something else was stored there.
Ref<Object> decodeObjectOfClassForKey(Coder& coder, const Class& cls, const QString& key);
// The value when finite and within [low, high]; else the nearest bound (low for NaN).
double clampedFinite(double value, double low, double high);

}  // namespace vg

namespace vg {

// The platform's text forms of points ("{x, y}") and rectangles ("{{x, y}, {w, h}}").
QString stringFromPoint(Point p);
QString stringFromRect(const Rect& r);
// The numbers of the text form, read leniently as the platform does; false when the
// text holds fewer numbers than the form needs or any is not finite.
bool pointFromString(const QString& text, Point* p);
bool rectFromString(const QString& text, Rect* r);
// Sizes in the point form "{w, h}".
inline QString stringFromSize(Size s) { return stringFromPoint({s.width, s.height}); }
inline bool sizeFromString(const QString& text, Size* s) {
  Point p;
  if (!pointFromString(text, &p)) return false;
  *s = {p.x, p.y};
  return true;
}

}  // namespace vg
