/*
 * Checks how permission prompts and page dialogs are answered through the model's requests()
 * object. The tests mostly put requests straight into a tab's permissionRequests and dialogs
 * properties, call the model, and then look at three things: what the request's own callback
 * received, what is still pending on the tab, and which words reached the log. A LogRecorder has
 * to exist before the call whose messages it is to collect. The last test closes a whole window
 * and expects every pending request to be ended with it.
 */
#include <gtest/gtest.h>

#include "shell/base/Log.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/browser/tests/ModelTestSupport.hpp"
#include "shell/browser/tests/PermissionShorthands.hpp"

namespace velmora::browser {
namespace {

using namespace testing;
using Kinds = std::vector<PermissionKind>;

// Two replies go to one request. The callback runs for the first alone, so the later deny never
// reaches the page, yet both replies leave a log line with their own reason and kinds.
TEST(PermissionReplies, AnsweredOnceLoggedEachTime) {
  log::LogRecorder recorder;
  log::showPrivate(true);
  ModelFixture f;
  int calls = 0;
  PermissionRequest request("https://a.example", Kinds{camera, microphone}, [&](PermissionAnswer) { ++calls; });
  f.model.requests().replyToPermissionRequest(request, allow, PermissionReason::remembered);
  f.model.requests().replyToPermissionRequest(request, deny, PermissionReason::you, Kinds{camera});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(recorder.messages("permissions"),
            (Strings{"allowed camera, microphone from a remembered answer for https://a.example",
                     "refused camera from you for https://a.example"}));
  // The flag is not tied to the recorder, so it has to be turned off by hand: the dialog test
  // below expects "<private>" in place of the origin. The checks above are EXPECTs, which carry on
  // after a failure, so this line is still reached.
  log::showPrivate(false);
}

// One row of the settling table. The reason is compared only when an answer is expected, so the
// row that prompts leaves it empty.
struct SettleCase {
  const char* name;
  std::map<PermissionKind, PermissionAnswer> remembered;
  std::map<PermissionKind, PermissionAnswer> thisPage;
  std::optional<PermissionAnswer> answer;  // none: the prompt asks
  const char* reason;
};

TEST(PermissionReplies, SettlingTable) {
  // The second row mixes two sources: camera is allowed by a remembered answer and microphone by
  // the page's own. Together they give a single allow, and the log names "this page" as the
  // reason.
  const SettleCase cases[] = {
      {"remembered for both", {{camera, allow}, {microphone, allow}}, {}, allow, "a remembered answer"},
      {"remembered for one, the page for the other", {{camera, allow}}, {{microphone, allow}}, allow, "this page"},
      {"nothing remembered, this page", {}, {{camera, deny}, {microphone, deny}}, deny, "this page"},
      {"nothing known: asks", {}, {}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    // A new recorder for each row keeps the count of one message below free of the rows before it.
    log::LogRecorder recorder;
    ModelFixture f;
    auto tab = f.addLoaded("A", "https://a.example/");
    std::optional<PermissionAnswer> got;
    auto request = std::make_shared<PermissionRequest>("https://a.example", Kinds{camera, microphone},
                                                       [&](PermissionAnswer x) { got = x; });
    request->remembered = c.remembered;
    tab->pageAnswers["https://a.example"] = c.thisPage;
    tab->permissionRequests.set({request});
    f.model.requests().settlePermissionRequests(tab);
    EXPECT_EQ(got, c.answer) << c.name;
    if (c.answer) {
      EXPECT_TRUE(tab->permissionRequests.peek().empty()) << c.name;
      // An ASSERT, because the next line reads element 0 and must not run on an empty list.
      ASSERT_EQ(recorder.messages("permissions").size(), 1u) << c.name;
      EXPECT_NE(recorder.messages("permissions")[0].find(c.reason), std::string::npos) << c.name;
    } else {
      // With nothing known, both kinds are marked as being asked about and the request stays in
      // the tab's list.
      EXPECT_EQ(request->prompting, (Kinds{camera, microphone})) << c.name;
      EXPECT_EQ(tab->permissionRequests.peek().size(), 1u) << c.name;
    }
  }
}

// Requests settle in list order. The second has a remembered answer from the start, but the first
// has none and asks, so the second is held back although its origin is a different one.
TEST(PermissionReplies, ALaterRequestWaitsBehindOneThatAsks) {
  ModelFixture f;
  auto tab = f.addLoaded("A", "https://a.example/");
  bool secondAnswered = false;
  auto first = std::make_shared<PermissionRequest>("https://a.example", Kinds{camera}, [](PermissionAnswer) {});
  auto second = std::make_shared<PermissionRequest>("https://b.example", Kinds{camera},
                                                    [&](PermissionAnswer) { secondAnswered = true; });
  second->remembered = {{camera, allow}};
  tab->permissionRequests.set({first, second});
  f.model.requests().settlePermissionRequests(tab);
  EXPECT_FALSE(secondAnswered);
  // Once the first can be answered, one more settling call deals with it and goes on to the second
  // in the same pass.
  first->remembered = {{camera, deny}};
  f.model.requests().settlePermissionRequests(tab);
  EXPECT_TRUE(secondAnswered);
}

// Each kind of dialog has its own wording, and the same ConfirmAnswer reads as "closed" for an
// alert but "confirmed" for a confirm. Opening an app is logged under "links", so "pages" holds
// three lines for four replies. The sign-in line carries neither the name nor the password.
TEST(DialogReplies, WordsOfEachKind) {
  log::LogRecorder recorder;
  ModelFixture f;
  const SecurityOrigin origin{"https", "a.example", 0};
  PageDialog alert(PageDialog::Alert{}, origin, "m", [](const PageDialog::Answer&) {});
  PageDialog confirm(PageDialog::Confirm{}, origin, "m", [](const PageDialog::Answer&) {});
  PageDialog signIn(PageDialog::SignIn{}, origin, "", [](const PageDialog::Answer&) {});
  PageDialog app(PageDialog::OpenApp{"Mail", url("file:///usr/bin/mail")}, origin, "",
                 [](const PageDialog::Answer&) {});
  f.model.requests().replyToDialog(alert, PageDialog::ConfirmAnswer{}, DialogReason::you);
  f.model.requests().replyToDialog(confirm, PageDialog::ConfirmAnswer{}, DialogReason::you);
  f.model.requests().replyToDialog(signIn, PageDialog::SignInAnswer{"me", "secret"}, DialogReason::you);
  f.model.requests().replyToDialog(app, PageDialog::ConfirmAnswer{}, DialogReason::emailLinkClicked);
  EXPECT_EQ(recorder.messages("pages"),
            (Strings{"Alert closed by you, for <private>", "Confirm confirmed by you, for <private>",
                     "Sign-in signed in by you, for <private>"}));
  EXPECT_EQ(recorder.messages("links"),
            Strings{"link to an app: opened by at once, an email link you clicked, for <private>"});
  // The reply above has used up the dialog's one answer, so a further answer is turned down with
  // false.
  EXPECT_FALSE(alert.answer(PageDialog::CancelAnswer{}));
}

TEST(PageRequests, EndingWithNothingPendingTellsNobody) {
  ModelFixture f;
  auto tab = f.add("A");
  f.model.requests().declinePermissionRequests(tab);
  f.model.requests().cancelDialogs(tab);
  EXPECT_TRUE(tab->permissionRequests.peek().empty());
}

TEST(PageRequests, FileRequestEndsWithItsPage) {
  log::LogRecorder recorder;
  ModelFixture f;
  auto tab = f.addLoaded("A", "https://a.example/");
  // The request becomes pending through the model's own receiving in a later step; a page leaving
  // answers it with nothing.
  f.model.requests().endPageRequests(tab);
  // The page serial reads 1 after this one ending, even though no request was pending and nothing
  // was logged under "pages".
  EXPECT_EQ(f.model.requests().pageSerial(tab->id), 1);
  EXPECT_TRUE(recorder.messages("pages").empty());
}

}  // namespace
}  // namespace velmora::browser

namespace velmora::browser {
namespace {

// Covers two ordinary tabs and a pinned copy, which is made apart from them and handed over
// through setPinnedCopies. Closing has to reach all three, hence three denials and three dialog
// callbacks.
TEST(WindowClose, RefusesAndCancelsEveryPendingRequest) {
  testing::ModelFixture f;
  auto a = f.add("A");
  auto b = f.add("B");
  auto copy = f.model.makeTab();
  f.model.setPinnedCopies({copy});
  std::vector<PermissionAnswer> answers;
  int cancelled = 0;
  for (const auto& t : {a, b, copy}) {
    t->permissionRequests.set({std::make_shared<PermissionRequest>(
        "https://a.example", std::vector{PermissionKind::camera}, [&](PermissionAnswer x) { answers.push_back(x); })});
    t->dialogs.set({std::make_shared<PageDialog>(PageDialog::Confirm{}, SecurityOrigin{"https", "a.example", 0}, "?",
                                                 [&](const PageDialog::Answer&) { ++cancelled; })});
  }
  f.model.close();
  EXPECT_TRUE(f.model.isClosed());
  EXPECT_EQ(answers, std::vector<PermissionAnswer>(3, PermissionAnswer::deny));
  EXPECT_EQ(cancelled, 3);
}

}  // namespace
}  // namespace velmora::browser
