/*
 * Checks that a choice button's name joins the label and the current choice with a colon and a
 * space, and that an empty part leaves the other alone, without a stray separator.
 */
#include <gtest/gtest.h>

#include "shell/kit/ChoiceButton.hpp"

namespace velmora::kit {
namespace {

TEST(ChoiceButtonName, IsTheLabelWithTheCurrentChoice) {
  struct Case {
    const char* label;
    const char* choice;
    const char* name;
  };
  const Case cases[] = {
      {"Clear", "the last hour", "Clear: the last hour"},
      {"Keep history for", "1 year", "Keep history for: 1 year"},
      {"Search with", "", "Search with"},
      {"", "Bing", "Bing"},
  };
  for (const Case& c : cases) EXPECT_EQ(choiceButtonName(c.label, c.choice), c.name) << c.label << " / " << c.choice;
}

}  // namespace
}  // namespace velmora::kit
