// Errors of the property-list and JSON readers and writers.
#pragma once
#include "Platform/Foundation/Error.h"

namespace vg {

inline const QString CocoaErrorDomain = QStringLiteral("NSCocoaErrorDomain");

enum SerializationErrorCode : int64_t {
  PropertyListReadCorruptError = 3840,
  // Refused unread: what the data would expand to is beyond what a reader may build.
  PropertyListReadTooLargeError = 3843,
  PropertyListWriteInvalidError = 3851,
};

// An error in CocoaErrorDomain whose description and failure reason are `reason`.
Ref<Error> serializationError(int64_t code, const QString& reason);

// Containers nest at most this deep in what the readers accept and the writers write.
constexpr int MaximumSerializationDepth = 512;

}  // namespace vg
