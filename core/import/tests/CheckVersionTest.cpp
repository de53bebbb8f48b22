/*
 * Runs check_version over documents that hold the version member in many forms, with 1 as the
 * accepted version. No message means accepted.
 */
#include <gtest/gtest.h>

#include "core/import/json/CheckVersion.hpp"

// The written form decides: 1e0 and -0 are refused as not whole. 18446744073709551615 is the
// largest 64-bit value, and one more no longer counts as whole. The trailing comma shows that a
// good version doesn't end the reading early.
TEST(CheckVersion, WordsEveryFormOfTheVersionMember) {
  const struct {
    const char* document;
    std::optional<std::string> message;
  } cases[] = {
      {R"({"version": 1})", std::nullopt},
      {R"({"other": [1, 2], "version": 1})", std::nullopt},
      {R"({"version": 2})", "version 2"},
      {R"({"version": 0})", "version 0"},
      {R"({})", "no version"},
      {R"({"version": null})", "no version"},
      {R"({"version": "1"})", "version isn't a number"},
      {R"({"version": true})", "version isn't a number"},
      {R"({"version": [1]})", "version isn't a number"},
      {R"({"version": 1.5})", "version isn't a whole number"},
      {R"({"version": 1e0})", "version isn't a whole number"},
      {R"({"version": -1})", "version isn't a whole number"},
      {R"({"version": -0})", "version isn't a whole number"},
      {R"({"version": 18446744073709551616})", "version isn't a whole number"},
      {R"({"version": 18446744073709551615})", "version 18446744073709551615"},
      {"{\"version\": 1,\n\"version\": 1}", "unexpected shape (line 2, column 9)"},
      {R"({"version": 1,})", "not JSON (line 1, column 15)"},
  };
  for (const auto& c : cases) EXPECT_EQ(velmora_import::json::check_version(c.document, 1), c.message) << c.document;
}
