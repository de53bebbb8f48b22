/*
 * Checks the rules for moving between nests, deleting and naming them, and summing their tabs'
 * memory. Each test holds a local table of inputs and expected results, and one loop passes each
 * row to a function under `nests`. The rows share nothing, so their order is free and a new case
 * is one more line. Absent values travel as `std::nullopt`, both for "no current nest" going in
 * and "no answer" coming out.
 */
#include <gtest/gtest.h>

#include "core/rules/nests/NestRules.hpp"

namespace nests = velmora_core::nests;
using velmora_interface::TabStep;
using NestIds = std::vector<std::string>;
using Opt = std::optional<std::string>;

// Ids match exactly, so "a" is as unknown as "Z" here. An unknown or absent current id starts from
// an end picked by the step: the first nest for next, the last for previous.
TEST(NestRules, AdjacentNestWrapsAndFallsBackToTheEnds) {
  const NestIds abc{"A", "B", "C"};
  struct Case {
    NestIds ids;
    Opt current;
    TabStep step;
    Opt expected;
  };
  const Case cases[] = {
      {abc, "C", TabStep::next, "A"},
      {abc, "A", TabStep::previous, "C"},
      {abc, "B", TabStep::next, "C"},
      {abc, std::nullopt, TabStep::next, "A"},
      {abc, std::nullopt, TabStep::previous, "C"},
      {abc, "Z", TabStep::next, "A"},
      {abc, "a", TabStep::previous, "C"},
      {{}, "A", TabStep::next, std::nullopt},
      {{"A"}, "A", TabStep::next, "A"},
      {{"A"}, "A", TabStep::previous, "A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nests::adjacent_nest(c.ids, c.current, c.step), c.expected)
        << c.current.value_or("none") << " " << static_cast<int>(c.step);
  }
}

TEST(NestRules, NestAfterDelete) {
  const NestIds abc{"A", "B", "C"};
  struct Case {
    NestIds ids;
    Opt current;
    std::string deleting;
    Opt expected;
  };
  // Deleting the current nest selects the one after it, or the one before when it was last: C
  // gives B. Deleting another nest keeps the current one, and so does an id that is not in the
  // list.
  const Case cases[] = {
      {abc, "B", "B", "C"}, {abc, "C", "C", "B"},
      {abc, "A", "A", "B"}, {{"A"}, "A", "A", std::nullopt},
      {abc, "A", "B", "A"}, {abc, std::nullopt, "A", std::nullopt},
      {abc, "Z", "Z", "Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nests::nest_after_delete(c.ids, c.current, c.deleting), c.expected) << c.deleting;
  }
}

TEST(NestRules, CleanNameTrimsCutsAndTrimsAgain) {
  struct Case {
    std::string typed;
    Opt expected;
  };
  // Whitespace includes Unicode spaces such as U+00A0 and U+3000. A name left empty becomes
  // nullopt rather than an empty string.
  const Case cases[] = {
      {"  Work \t", "Work"},
      {"\u00A0\u3000\u2028 ", std::nullopt},
      {"", std::nullopt},
      {std::string(45, 'x'), std::string(40, 'x')},
      // The cut leaves a space at the end, which goes too.
      {std::string(39, 'x') + "  yz", std::string(39, 'x')},
      // Characters, not bytes, are counted.
      {[] {
         std::string s;
         for (int i = 0; i < 41; ++i) s += "é";
         return s;
       }(),
       [] {
         std::string s;
         for (int i = 0; i < 40; ++i) s += "é";
         return s;
       }()},
  };
  for (const Case& c : cases) EXPECT_EQ(nests::clean_name(c.typed), c.expected) << c.typed;
}

TEST(NestRules, NestNameRefusesClashesInAnyCase) {
  // The others are trimmed before comparing, so "WORK" clashes with "  Work ". The Greek pair
  // needs case folding: the capital sigma must match the final form of the small letter, which
  // plain lowercasing of single letters misses.
  const NestIds others{"  Work ", "ΟΔΟΣ"};
  struct Case {
    std::string input;
    NestIds others;
    Opt expected;
  };
  const Case cases[] = {
      {"   ", others, std::nullopt},
      {"WORK", others, std::nullopt},
      {"οδος", others, std::nullopt},
      {"Home", others, "Home"},
      // Renaming to a new case of its own name: the former name is not among the others.
      {"  HOME  ", {"Work"}, "HOME"},
      {std::string(45, 'n'), {}, std::string(40, 'n')},
  };
  for (const Case& c : cases) EXPECT_EQ(nests::nest_name(c.input, c.others), c.expected) << c.input;
}

TEST(NestRules, TabsFigure) {
  using velmora_interface::NestTabUse;
  using velmora_interface::TabRest;
  using Tabs = std::vector<NestTabUse>;
  struct Case {
    Tabs tabs;
    Opt expected;
  };
  // Resting tabs add no bytes: 1 GB awake beside 5 GB resting gives "1.00 GB", while waking tabs
  // do count. The last row expects 2^64 / 2^30 = 17179869184, not the doubled figure a full sum
  // would give.
  const Case cases[] = {
      {{}, std::nullopt},
      {{{10, TabRest::resting}, {std::nullopt, TabRest::resting}}, "resting"},
      {{{std::nullopt, TabRest::resting}, {std::nullopt, TabRest::awake}}, std::nullopt},
      {{{1073741824, TabRest::awake}, {5 * 1073741824ull, TabRest::resting}}, "1.00 GB"},
      {{{300 * 1048576ull, TabRest::waking}, {12 * 1048576ull, TabRest::awake}}, "312 MB"},
      {{{UINT64_MAX, TabRest::awake}, {UINT64_MAX, TabRest::awake}}, "17179869184.00 GB"},
  };
  for (const Case& c : cases) EXPECT_EQ(nests::tabs_figure(c.tabs), c.expected) << c.expected.value_or("none");
}
