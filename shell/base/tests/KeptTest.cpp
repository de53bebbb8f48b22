/*
 * Checks that a keeper destroys what it holds in reverse order of keeping, both on `clear` and
 * when it goes itself. Each kept object writes its name into a shared vector as it dies, so the
 * vector shows the order of destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/base/Kept.hpp"

namespace velmora::base {
namespace {

struct Noted {
  Noted(std::vector<std::string>& gone, std::string name) : gone(gone), name(std::move(name)) {}
  ~Noted() { gone.push_back(name); }
  std::vector<std::string>& gone;
  std::string name;
};

TEST(KeptTest, WhatWasKeptLastGoesFirstWhenClearedAndWhenTheKeeperGoes) {
  // Outside the block, because `kept` still writes to it while being destroyed.
  std::vector<std::string> gone;
  {
    Kept kept;
    Noted& first = kept.keep(std::make_unique<Noted>(gone, "first"));
    kept.keep(std::make_unique<Noted>(gone, "second"));
    EXPECT_EQ(first.name, "first");
    kept.clear();
    EXPECT_EQ(gone, (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(kept.empty());
    kept.keep(std::make_unique<Noted>(gone, "third"));
    kept.keep(std::make_unique<Noted>(gone, "fourth"));
  }
  EXPECT_EQ(gone, (std::vector<std::string>{"second", "first", "fourth", "third"}));
}

}  // namespace
}  // namespace velmora::base
