// Helpers of the composed filters: running a filter by name, a kernel with margins,
// and reading inputs.
#pragma once
#include <initializer_list>
#include <utility>

#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilter.h"

namespace vg {

using ZVFilterInputs = std::initializer_list<std::pair<QString, Value>>;

// The output of the filter of that name with its defaults and then these inputs; none
// when the name is unknown or the filter gives nothing.
Ref<FilterImage> ZVApplyFilterNamed(const QString& name, const Ref<FilterImage>& image, ZVFilterInputs inputs = {});
// A kernel of the library over the extent; image argument i reads its destination
// rect grown by margins[i] (0 past the list), clipped to the extent. None when the
// kernel is missing or the arguments do not fit.
Ref<FilterImage> ZVApplyKernelNamed(const QString& function, const Rect& extent, std::vector<double> margins,
                                    const ValueArray& arguments);
// Multiply blend: the image over the background ("ZVCIMultiply").
Ref<FilterImage> ZVMultiply(const Ref<FilterImage>& image, const Ref<FilterImage>& background);
// A count from a number input, clamped to 0..limit (a missing value answers the fallback).
long ZVCountForKey(const Filter& filter, const QString& key, long fallback, long limit);
bool ZVBoolForKey(const Filter& filter, const QString& key, bool fallback);

}  // namespace vg
