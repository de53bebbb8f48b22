#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "shell/base/RequiredHooks.hpp"

namespace velmora::base {
namespace {

TEST(RequiredHooks, NamesTheOwnerAndEveryUnsetHook) {
  EXPECT_NO_THROW(requireHooks("Owner", {{"first", true}, {"second", true}}));
  try {
    requireHooks("Owner", {{"first", false}, {"second", true}, {"third", false}});
    FAIL() << "an unset hook passed";
  } catch (const std::invalid_argument& error) {
    EXPECT_EQ(std::string(error.what()), "Owner: required hooks unset: first, third");
  }
}

// A required hook is declared without a default, so the owner that leaves it out is caught; one
// declared with a do-nothing default would pass unnoticed, which is why required hooks have none.
TEST(RequiredHooks, AHookLeftAtItsDefaultFailsOnlyWhenItHasNoDefault) {
  struct Hooks {
    std::function<void(const std::string&)> announce;
    std::function<void(const std::string&)> defaulted = [](const std::string&) {};
  };
  const Hooks leftOut;
  EXPECT_THROW(requireHooks("Owner", {{"announce", bool(leftOut.announce)}}), std::invalid_argument);
  EXPECT_NO_THROW(requireHooks("Owner", {{"defaulted", bool(leftOut.defaulted)}}));
}

}  // namespace
}  // namespace velmora::base
