// Releases the text layer's Pango context and fontconfig's process-wide caches after
// the tests, so that the leak checker of the sanitizer build sees only our own allocations.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "Platform/Text/ParagraphShaper.h"

namespace {

class TextCacheCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    vg::releaseShapingCaches();
    FcFini();
  }
};

[[maybe_unused]] ::testing::Environment* const gCleanup = ::testing::AddGlobalTestEnvironment(new TextCacheCleanup);

}  // namespace
