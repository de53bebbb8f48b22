/*
 * Checks sendsFormAgain against a table of navigation kinds and request methods. A resubmission
 * counts whatever its method, while a reload or a step through history counts only with POST; the
 * other kinds listed do not count even with POST.
 */
#include <gtest/gtest.h>

#include "shell/pages/FormResend.hpp"

namespace velmora::pages {
namespace {

TEST(FormResend, OnlyAResubmissionOrAStepOrReloadThatPostsAgainSendsTheForm) {
  struct Case {
    NavigationKind kind;
    const char* method;
    bool sends;
  };
  // "post" would fail a comparison that minds letter case, and "POSTED" would pass one that looks
  // at the prefix alone.
  const Case cases[] = {
      {NavigationKind::formResubmitted, "POST", true},
      {NavigationKind::formResubmitted, "GET", true},
      {NavigationKind::reload, "POST", true},
      {NavigationKind::reload, "post", true},
      {NavigationKind::backForward, "POST", true},
      {NavigationKind::reload, "GET", false},
      {NavigationKind::backForward, "GET", false},
      {NavigationKind::backForward, "", false},
      {NavigationKind::reload, "POSTED", false},
      // A form sent for the first time is the user's own doing, not a repeat.
      {NavigationKind::formSubmitted, "POST", false},
      {NavigationKind::linkClicked, "POST", false},
      {NavigationKind::other, "POST", false},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(sendsFormAgain(each.kind, each.method), each.sends) << static_cast<int>(each.kind) << " " << each.method;
  }
}

}  // namespace
}  // namespace velmora::pages
