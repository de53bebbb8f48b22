#include <gtest/gtest.h>

#include "shell/updates/engine/UpdateError.hpp"

namespace velmora::updates {
namespace {

// What a feed or an archive put in an error's message reaches the log cut short, at a character's
// start.
TEST(UpdateErrorTest, TheLoggedMessageIsCutShort) {
  EXPECT_EQ(UpdateError::engine(UpdateErrorCode::unsafeArchive, "short").loggable(), "short");
  const std::string host(30'000, 'h');
  const std::string logged = UpdateError::engine(UpdateErrorCode::downloadFailed, "no way to " + host).loggable();
  EXPECT_EQ(logged, "no way to " + std::string(290, 'h') + "\u2026");
  const std::string wide = std::string(299, 'a') + "\u00e9\u00e9";
  EXPECT_EQ(UpdateError::engine(UpdateErrorCode::unsafeArchive, wide).loggable(), std::string(299, 'a') + "\u2026");
}

}  // namespace
}  // namespace velmora::updates
