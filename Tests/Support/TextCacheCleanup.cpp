// Releases the text layer's Pango context after the tests. fontconfig is not
// finalised: Pango's font map initialises it on a thread of its own, and finalising
// while that holds caches aborts.
#include <gtest/gtest.h>

#include "Platform/Text/ParagraphShaper.h"

namespace {

class TextCacheCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    vg::releaseShapingCaches();
  }
};

[[maybe_unused]] ::testing::Environment* const gCleanup = ::testing::AddGlobalTestEnvironment(new TextCacheCleanup);

}  // namespace
