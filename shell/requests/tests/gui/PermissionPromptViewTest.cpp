#include <gtest/gtest.h>

#include "shell/interface/CoreOperations.hpp"
#include "shell/requests/PermissionPromptView.hpp"
#include "tests/support/Display.hpp"

namespace velmora::requests {
namespace {

using namespace std::chrono_literals;

class PermissionPromptViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(testsupport::ensureGtk()) << "no display"; }
};

TEST_F(PermissionPromptViewTest, GuardsAgainstEarlyPressesAndReportsTheAnswer) {
  base::ManualClock clock(0, 10s);
  PermissionPromptView view(clock);
  std::vector<std::pair<browser::PermissionAnswer, browser::RememberChoice>> answers;
  view.onAnswer = [&](const auto&, browser::PermissionAnswer a, browser::RememberChoice r) {
    answers.emplace_back(a, r);
  };
  const std::vector<browser::PermissionKind> kinds{browser::PermissionKind::camera};
  auto request = std::make_shared<browser::PermissionRequest>("https://a.example", kinds, [](auto) {});
  const browser::PermissionPrompt prompt{1, request, velmora::core::promptWords(kinds, "https://a.example")};
  EXPECT_TRUE(view.show(prompt));
  EXPECT_NE(std::string(view.sentence().get_text()).find(prompt.words.host), std::string::npos);
  clock.advance(400ms);
  view.press(browser::PermissionAnswer::allow);
  EXPECT_TRUE(answers.empty());
  view.rememberBox().set_active(true);
  // The same request again keeps the box and the guard.
  EXPECT_FALSE(view.show(prompt));
  clock.advance(200ms);
  view.press(browser::PermissionAnswer::allow);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::pair(browser::PermissionAnswer::allow, browser::RememberChoice::forSite));
  // Another request restarts both; Escape denies at once.
  auto other = std::make_shared<browser::PermissionRequest>("https://a.example", kinds, [](auto) {});
  EXPECT_TRUE(view.show({1, other, prompt.words}));
  EXPECT_FALSE(view.rememberBox().get_active());
  view.escape();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], std::pair(browser::PermissionAnswer::deny, browser::RememberChoice::thisPage));
}

}  // namespace
}  // namespace velmora::requests
