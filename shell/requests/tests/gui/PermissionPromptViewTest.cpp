/*
 * Checks the camera and microphone prompt as a widget on its own. Each test builds a request, gets
 * its words from the core and hands both to `show`, then reads the view back. The first test moves
 * a manual clock by hand and gathers answers through `onAnswer`; the others compare the symbol,
 * the card's size against `cardHeight`, and the Tab order inside a real window.
 */
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "shell/interface/CoreOperations.hpp"
#include "shell/requests/PermissionPromptView.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"

namespace velmora::requests {
namespace {

using namespace std::chrono_literals;

class PermissionPromptViewTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, as no widget can be made until GTK has a display.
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
  // Only 400 ms after the card appeared, so the press is dropped, not kept for later: after the
  // second press there is still just one answer.
  view.press(browser::PermissionAnswer::allow);
  EXPECT_TRUE(answers.empty());
  view.rememberBox().set_active(true);
  // The same request again keeps the box and the guard.
  EXPECT_FALSE(view.show(prompt));
  // Now 600 ms since the first `show` but 200 ms since the second. Had the repeat restarted the
  // guard, this press would be dropped like the one at 400 ms.
  clock.advance(200ms);
  view.press(browser::PermissionAnswer::allow);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::pair(browser::PermissionAnswer::allow, browser::RememberChoice::forSite));
  // Another request restarts both; Escape denies at once.
  auto other = std::make_shared<browser::PermissionRequest>("https://a.example", kinds, [](auto) {});
  // The number and the words are unchanged; a different request object is enough to count as new.
  EXPECT_TRUE(view.show({1, other, prompt.words}));
  EXPECT_FALSE(view.rememberBox().get_active());
  // No time has passed since this `show`, so the guard does not hold Escape back.
  view.escape();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], std::pair(browser::PermissionAnswer::deny, browser::RememberChoice::thisPage));
}

// The card's height for a sentence of so many lines: 140 for one, 153 for two, 18 more each further line.
double cardHeight(int lines) { return std::max(18.0 * lines + 5, 28.0) + 112; }

std::shared_ptr<browser::PermissionRequest> requestFor(std::vector<browser::PermissionKind> kinds) {
  auto request = std::make_shared<browser::PermissionRequest>("https://a.example", kinds, [](auto) {});
  request->prompting = kinds;
  return request;
}

TEST_F(PermissionPromptViewTest, TheSymbolFollowsWhatIsAskedFor) {
  base::ManualClock clock;
  PermissionPromptView view(clock);
  using K = browser::PermissionKind;
  // With both asked for, the camera's symbol wins.
  const std::pair<std::vector<K>, std::string> cases[] = {
      {{K::microphone}, "mic"}, {{K::camera}, "video"}, {{K::camera, K::microphone}, "video"}};
  for (const auto& [kinds, symbol] : cases) {
    const auto words = velmora::core::promptWords(kinds, "https://a.example");
    view.show({1, requestFor(kinds), words});
    EXPECT_EQ(view.symbolName(), symbol) << kinds.size();
  }
}

TEST_F(PermissionPromptViewTest, TheCardIs320WideAndGrowsWithTheSentencesLines) {
  base::ManualClock clock;
  PermissionPromptView view(clock);
  const std::vector<browser::PermissionKind> kinds{browser::PermissionKind::camera};
  auto words = velmora::core::promptWords(kinds, "https://a.example");
  view.show({1, requestFor(kinds), words});
  const int shortLines = view.headingLines();
  // Without this, a count of zero would pass below, since `cardHeight(0)` is 140 as well.
  ASSERT_GE(shortLines, 1);
  EXPECT_EQ(view.frames().card.width, 320);
  EXPECT_EQ(view.frames().card.height, cardHeight(shortLines));
  int minimum = 0, natural = 0, minBase = 0, natBase = 0;
  // A width of -1 asks for the height with no width given.
  view.measure(Gtk::Orientation::VERTICAL, -1, minimum, natural, minBase, natBase);
  EXPECT_EQ(natural, cardHeight(shortLines));
  // A long site name wraps the sentence onto more lines, and the card grows with them.
  words.host = std::string(40, 'w') + ".example";
  view.show({1, requestFor(kinds), words});
  const int lines = view.headingLines();
  EXPECT_GT(lines, shortLines);
  EXPECT_EQ(view.frames().card.height, cardHeight(lines));
  EXPECT_EQ(view.frames().heading.height, 18 * lines);
  // The page's words stay plain text.
  EXPECT_FALSE(view.sentence().get_use_markup());
  EXPECT_EQ(std::string(view.sentence().get_text()), words.host + " " + words.request);
  EXPECT_EQ(view.denyButton().get_name(), "permission.deny");
  EXPECT_EQ(view.allowButton().get_name(), "permission.allow");
  EXPECT_EQ(view.allowButton().title(), words.allow);
  EXPECT_EQ(gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(view.gobj())), GTK_ACCESSIBLE_ROLE_GROUP);
}

TEST_F(PermissionPromptViewTest, TabGoesRoundTheCardWhenNothingElseInTheWindowTakesIt) {
  base::ManualClock clock;
  Gtk::Window window;
  PermissionPromptView card(clock);
  auto* view = &card;
  window.set_child(card);
  const std::vector<browser::PermissionKind> kinds{browser::PermissionKind::camera};
  view->show({1, requestFor(kinds), velmora::core::promptWords(kinds, "https://a.example")});
  window.present();
  ASSERT_TRUE(testsupport::spinUntil([&] { return view->get_mapped(); }));
  view->allowButton().grab_focus();
  ASSERT_TRUE(view->allowButton().has_focus());
  // The argument is true for going backwards. The ring is remember box, deny, allow, then the box
  // again, so forward from allow and backward from deny both end on the box.
  view->allowButton().onTab(false);
  EXPECT_TRUE(testsupport::spinUntil([&] { return view->rememberBox().has_focus(); }));
  view->denyButton().grab_focus();
  view->denyButton().onTab(true);
  EXPECT_TRUE(testsupport::spinUntil([&] { return view->rememberBox().has_focus(); }));
  // The focus is on the box by now, but the step starts from the button it is called on: deny
  // leads to allow.
  view->denyButton().onTab(false);
  EXPECT_TRUE(testsupport::spinUntil([&] { return view->allowButton().has_focus(); }));
  // Lets go of the card while both it and the window still exist.
  window.unset_child();
}

}  // namespace
}  // namespace velmora::requests
