// The kinds of value a graph port carries.
#pragma once
#include <cstdint>

namespace vg {

enum ZGKValueType : int64_t {
  ZGKValueTypeUnknown = -1,
  ZGKValueTypeNone = 0,
  ZGKValueTypeBool = 1,
  ZGKValueTypeInteger = 2,
  ZGKValueTypeScalar = 3,
  ZGKValueTypeString = 4,
  ZGKValueTypePosition = 5,
  ZGKValueTypeVector = 6,
  ZGKValueTypeColor = 7,
  ZGKValueTypeImage = 8,
};

}  // namespace vg
