#include <gtest/gtest.h>

#include "core/rules/find/CountText.hpp"
#include "core/rules/find/FindLabel.hpp"

namespace find = velmora_core::find;

TEST(CountText, GroupsOfThreeFromTheRight) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {100, "100"},
      {999, "999"},
      {1000, "1,000"},
      {12345, "12,345"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {4294967295u, "4,294,967,295"},
      {18446744073709551615u, "18,446,744,073,709,551,615"},
  };
  for (const auto& [count, text] : cases) EXPECT_EQ(find::count_text(count), text);
}

TEST(FindLabel, Cases) {
  struct Case {
    bool found;
    std::optional<std::uint32_t> place;
    std::uint32_t total;
    bool overLimit;
    std::optional<std::string> label;
  };
  const Case cases[] = {
      {false, 1, 5, true, "No matches"},
      {false, std::nullopt, 0, false, "No matches"},
      {true, std::nullopt, 5, false, std::nullopt},
      {true, 0, 5, false, std::nullopt},
      {true, 6, 5, false, std::nullopt},
      {true, 1, 1, false, "1 of 1"},
      {true, 3, 12, false, "3 of 12"},
      {true, 1000, 1000, false, "1,000 of 1,000"},
      {true, 1024, 1500, false, "1,024 of 1,500"},
      {true, std::nullopt, 0, true, "More than 1,000"},
      {true, 7, 3, true, "More than 1,000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find::find_label(c.found, c.place, c.total, c.overLimit), c.label) << c.label.value_or("(none)");
  }
  EXPECT_EQ(find::find_count_limit(), 1000u);
}
