/*
 * Checks that requiring hooks passes when all are set, and otherwise throws one
 * `std::invalid_argument` that names the owner and the unset hooks in the order given.
 */
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velmora::base
