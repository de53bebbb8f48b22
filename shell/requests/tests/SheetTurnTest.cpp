/*
 * Checks the two decisions made before a sheet shows: whether it shows, waits or is given up, and
 * whether the question before sending a form again may be asked. Both depend only on the facts
 * passed in, so plain values stand for the windows and tabs.
 */
#include <gtest/gtest.h>

#include "shell/requests/SheetTurn.hpp"

namespace velmora::requests {
namespace {

TEST(SheetTurn, OneSheetAtATimeAndWhatWaitsForWhat) {
  struct Case {
    SheetKind kind;
    SheetWindow window;
    SheetTurn turn;
  };
  const SheetWindow free{.inWindow = true, .hasSheet = false};
  const SheetWindow busy{.inWindow = true, .hasSheet = true};
  const SheetWindow away{.inWindow = false, .hasSheet = false};
  // Each of the four kinds meets a free, a busy and an absent window. A page's dialog and a file
  // panel differ only at the busy window, where the dialog waits and the panel is refused.
  const Case cases[] = {
      {SheetKind::pageDialog, free, SheetTurn::show},       {SheetKind::pageDialog, busy, SheetTurn::wait},
      {SheetKind::pageDialog, away, SheetTurn::wait},       {SheetKind::filePanel, free, SheetTurn::show},
      {SheetKind::filePanel, busy, SheetTurn::refuse},      {SheetKind::filePanel, away, SheetTurn::wait},
      {SheetKind::resendQuestion, free, SheetTurn::show},   {SheetKind::resendQuestion, busy, SheetTurn::refuse},
      {SheetKind::resendQuestion, away, SheetTurn::refuse}, {SheetKind::certificate, free, SheetTurn::show},
      {SheetKind::certificate, busy, SheetTurn::refuse},    {SheetKind::certificate, away, SheetTurn::refuse},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(sheetTurn(each.kind, each.window), each.turn)
        << static_cast<int>(each.kind) << " in window " << each.window.inWindow << " busy " << each.window.hasSheet;
  }
}

TEST(SheetTurn, TheFormQuestionIsAskedOnlyOfTheActiveAwakeTabOfAFreeWindow) {
  // Everything here favours asking; each refused row below changes just one of these facts, so
  // each fact is shown to be enough to refuse by itself.
  const ResendFacts asks{
      .windowExists = true, .tabIsActive = true, .tabIsAwake = true, .window = {.inWindow = true, .hasSheet = false}};
  EXPECT_TRUE(asksToResend(asks));
  // The values go by position: window exists, tab active, tab awake, then in the inner braces on
  // screen and has a sheet. Reordering the fields of the struct would change what these rows mean.
  const std::pair<const char*, ResendFacts> refused[] = {
      {"window gone", {false, true, true, {true, false}}},
      {"background tab", {true, false, true, {true, false}}},
      {"resting or waking tab", {true, true, false, {true, false}}},
      {"not on screen", {true, true, true, {false, false}}},
      {"another sheet", {true, true, true, {true, true}}},
  };
  for (const auto& [why, facts] : refused) EXPECT_FALSE(asksToResend(facts)) << why;
}

}  // namespace
}  // namespace velmora::requests
