// The text form in which documents store paths: one command letter per element
// followed by its coordinates, every token followed by one space:
// "M x y ", "L x y ", "C c1x c1y c2x c2y x y ", "Z ". Coordinates are truncated
// toward zero to the requested decimals and printed with six.
#pragma once
#include <QString>
#include <cstdint>

#include "Platform/Foundation/Ref.h"

namespace vg {

class ZVBezierPath;

// The path's text with coordinates truncated to `accuracy` decimals; empty for an
// empty path or none.
QString NSStringFromZVBezierPathWithAccuracy(const ZVBezierPath* path, uint64_t accuracy);
// The same with 5 decimals.
QString NSStringFromZVBezierPath(const ZVBezierPath* path);
// A new path read from the text. Never fails: unusable text is logged and skipped.
// The reader also takes relative commands (m, l, c, z), command runs ("ZM"),
// commas, tabs and line feeds as separators, signs and exponents; numbers are read
// in single precision.
Ref<ZVBezierPath> ZVBezierPathFromString(const QString& string);

}  // namespace vg
