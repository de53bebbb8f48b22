#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "shell/privacy/FilterListConverter.hpp"

namespace velmora::privacy {
namespace {

// The lists Debian ships (installed by scripts/setup) convert into rule lists the engine accepts in
// size: well under its limit of 150,000 rules per list, pure ASCII, and most filters kept.
TEST(ShippedFilterListsTest, EasyListAndEasyPrivacyConvert) {
  for (const char* name : {"easylist", "easyprivacy"}) {
    SCOPED_TRACE(name);
    std::ifstream input(std::string(VELMORA_FILTER_LISTS_DIR) + "/" + name + ".txt", std::ios::binary);
    ASSERT_TRUE(input) << "the filter lists are missing; run scripts/setup as root";
    std::ostringstream text;
    text << input.rdbuf();
    auto result = convert_filter_list(text.str());
    EXPECT_GT(result.rules(), 20000u);
    EXPECT_LT(result.rules(), 150000u);
    EXPECT_LT(result.skippedOptions + result.skippedSyntax + result.refusedNotAscii, result.rules() / 10);
    EXPECT_TRUE(std::all_of(result.json.begin(), result.json.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    auto rules = nlohmann::json::parse(result.json);
    ASSERT_TRUE(rules.is_array());
    EXPECT_EQ(rules.size(), result.rules());
    EXPECT_EQ(rules.back()["action"]["type"], "ignore-previous-rules");
  }
}

}  // namespace
}  // namespace velmora::privacy
