#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "shell/base/RequiredHooks.hpp"

namespace velmora::base {
namespace {

TEST(RequiredHooks, NamesTheOwnerAndEveryUnsetHook) {
  const std::function<void()> set = [] {};
  const std::function<void()> unset;
  EXPECT_NO_THROW(requireHooks("Owner", {{"first", bool(set)}, {"second", bool(set)}}));
  try {
    requireHooks("Owner", {{"first", bool(unset)}, {"second", bool(set)}, {"third", bool(unset)}});
    FAIL() << "an unset hook passed";
  } catch (const std::invalid_argument& error) {
    EXPECT_EQ(std::string(error.what()), "Owner: required hooks unset: first, third");
  }
}

}  // namespace
}  // namespace velmora::base
