// Vector and colour values as graph ports carry them, and their text forms
// ("[x y z w]" and "r g b a").
#pragma once
#include <initializer_list>
#include <vector>

#include "Platform/Foundation/Runtime.h"

namespace vg {

// A vector of up to four components.
Value ZGKVectorValue(std::initializer_list<double> components);
Value ZGKVectorValue(const std::vector<double>& components);
// The components of a vector or colour value; empty for other values.
std::vector<double> ZGKVectorComponents(const Value& value);
// Numbers separated by blanks, optionally inside square brackets; at most four are
// kept. None when the text holds no number.
std::vector<double> ZGKParseNumberList(const QString& text);

// A colour from "r g b" or "r g b a" (alpha 1 when absent); none when unreadable.
Value ZGKColorValueFromString(const QString& text);
Value ZGKVectorValueFromString(const QString& text);
// Port values in graph files: vectors and colours as their text forms, images never.
Value ZGKArchivableValue(const Value& value);
Value ZGKValueFromArchive(const Value& value, int64_t valueType);

}  // namespace vg
