// Boxing of points, sizes and rects in untyped values, forwarding to the
// value's own geometry storage.
#pragma once
#include "Platform/Foundation/Value.h"

namespace vg {

inline Value valueWithCGPoint(Point p) { return Value(p); }
inline Value valueWithCGSize(Size s) { return Value(s); }
inline Value valueWithCGRect(const Rect& r) { return Value(r); }
inline Point CGPointValue(const Value& v) { return v.point(); }
inline Size CGSizeValue(const Value& v) { return v.size(); }
inline Rect CGRectValue(const Value& v) { return v.rect(); }

}  // namespace vg
