// Releases fontconfig's process-wide caches after the tests, so that the leak
// checker of the sanitizer build sees only our own allocations.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace {

class FontCacheCleanup : public ::testing::Environment {
 public:
  void TearDown() override { FcFini(); }
};

[[maybe_unused]] ::testing::Environment* const gCleanup = ::testing::AddGlobalTestEnvironment(new FontCacheCleanup);

}  // namespace
