#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "shell/kit/ControlTooltip.hpp"

namespace velmora::kit {
namespace {

TEST(ControlTooltipTest, NameThenItsKeyInBrackets) {
  struct Case {
    std::string_view name;
    std::optional<std::string_view> key;
    std::string expected;
  };
  const Case cases[] = {
      {"Back", "Alt+Left", "Back (Alt+Left)"},
      {"Reload page", "Ctrl+R", "Reload page (Ctrl+R)"},
      {"Close tab", std::nullopt, "Close tab"},
      {"Close tab", "", "Close tab"},
      // Without a name there is nothing to say, not a bare key.
      {"", "Ctrl+R", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(controlTooltip(c.name, c.key), c.expected) << c.name;
}

}  // namespace
}  // namespace velmora::kit
