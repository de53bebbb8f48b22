#include <glibmm/main.h>
#include <gmock/gmock.h>
#include <gtkmm/window.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shell/base/Completion.hpp"
#include "shell/pages/WebPage.hpp"
#include "shell/pages/hosting/WebPageHosting.hpp"
#include "shell/pages/tests/gui/ObserverFixture.hpp"
#include "shell/pages/tests/gui/StoppedProcesses.hpp"

// The time limit of a load, through a page hosted as a window hosts its tabs' pages: what starts
// it, what holds it, and how a load that never begins ends.
namespace velmora::pages::testing {
namespace {

namespace vi = velmora_interface;

class LoadTimeLimitTest : public PagesGuiTest {
 protected:
  // Long enough that a web process let go after the first limit begins the load asked once more
  // well before the second limit, on a busy machine too.
  static constexpr auto kLimit = 3000ms;

  void SetUp() override {
    PagesGuiTest::SetUp();
    hosting = std::make_unique<WebPageHosting>(*factory, kLimit);
    page = std::make_shared<WebPage>(factory->makeWebView(LoginGroup::shared()));
    PageCallbacks callbacks = recordInto(reports);
    // The resend-form sheet and the page's questions stay up until the test answers them.
    callbacks.onResend = [this]() -> base::Task<bool> {
      ++reports.resendQuestions;
      co_await resendAnswered;
      co_return resends;
    };
    callbacks.requests.onDialog = [this](std::shared_ptr<browser::PageDialog> dialog) {
      dialogs.push_back(std::move(dialog));
    };
    hosted = hosting->adopt(page, std::move(callbacks), browser::FormResubmission::asks, browser::PageMadeFor::tab);
    ASSERT_NE(hosted, nullptr);
    window.set_default_size(640, 480);
    window.set_child(hosted->widget());
    window.present();
  }
  void TearDown() override {
    for (const auto& dialog : dialogs) dialog->answer(browser::PageDialog::CancelAnswer{});
    hosted.reset();
    window.destroy();
  }

  WebKitWebView* view() const { return page->view().get(); }
  // Opens the address as the model does, through the page, and waits for the load's end.
  void openAndWait(const std::string& address) {
    reports.events.clear();
    page->open(*browser::Url::parse(address));
    ASSERT_TRUE(testsupport::spinUntil([&] { return reports.ended(); }, 20s)) << address;
  }

  std::unique_ptr<WebPageHosting> hosting;
  std::shared_ptr<WebPage> page;
  std::unique_ptr<HostedPage> hosted;
  Reports reports;
  base::Completion resendAnswered;
  bool resends = false;
  std::vector<std::shared_ptr<browser::PageDialog>> dialogs;
  Gtk::Window window;
};

// After a page was shown, a load of another address whose web process never begins it (many pages
// starting at once on a busy machine) is asked once more; when that never begins either, it fails
// naming the address asked for, without blaming its site, and "Try again" loads that address.
TEST_F(LoadTimeLimitTest, ALoadThatNeverBeginsIsAskedAgainThenFailsOnTheAddressAskedFor) {
  server.page("/first", "<title>first</title>");
  server.page("/second", "<title>second</title>");
  openAndWait(server.url("/first"));
  ASSERT_EQ(reports.events, (std::vector<std::string>{"commit", "end:finished"}));

  ASSERT_FALSE(webProcesses().empty());
  StoppedProcesses stopped(webProcesses());
  reports.events.clear();
  page->open(*browser::Url::parse(server.url("/second")));
  EXPECT_TRUE(testsupport::spinUntil([&] { return reports.ended(); }, 20s)) << "the tab stays loading";
  EXPECT_EQ(reports.events, (std::vector<std::string>{"failure", "end:failed"}));
  ASSERT_EQ(reports.failures.size(), 1u);
  const PageFailure& failure = reports.failures[0];
  ASSERT_TRUE(failure.url.has_value());
  EXPECT_EQ(failure.url->text(), server.url("/second"));
  EXPECT_EQ(failure.page.kind, vi::ErrorKind::failed);
  EXPECT_EQ(failure.page.line, "The page never started loading, so the site wasn't asked. Try again in a moment.");
  ASSERT_FALSE(reports.states.empty());
  EXPECT_FALSE(reports.states.back().isLoading);
  EXPECT_EQ(server.hits("/second"), 0);

  // "Try again" once the process answers.
  stopped.goOn();
  reports.events.clear();
  page->open(*failure.url);
  ASSERT_TRUE(testsupport::spinUntil([&] { return reports.count("end:finished") == 1; }, 20s))
      << ::testing::PrintToString(reports.events);
  EXPECT_EQ(reports.count("commit"), 1);
  EXPECT_STREQ(webkit_web_view_get_uri(view()), server.url("/second").c_str());
}

// A web process that was only busy past the first limit begins the load asked once more.
TEST_F(LoadTimeLimitTest, ALoadAskedAgainLoadsWhenItsWebProcessAnswersInTime) {
  server.page("/first", "<title>first</title>");
  server.page("/second", "<title>second</title>");
  openAndWait(server.url("/first"));
  StoppedProcesses stopped(webProcesses());
  reports.events.clear();
  page->open(*browser::Url::parse(server.url("/second")));
  // Past the first limit and the moment a stopped load is given to answer (one second), well
  // before the second limit ends.
  testsupport::spinFor(kLimit + 1000ms + kLimit / 2);
  EXPECT_TRUE(reports.events.empty()) << ::testing::PrintToString(reports.events);
  stopped.goOn();
  ASSERT_TRUE(testsupport::spinUntil([&] { return reports.count("end:finished") == 1; }, 20s))
      << ::testing::PrintToString(reports.events);
  EXPECT_TRUE(reports.failures.empty());
  EXPECT_STREQ(webkit_web_view_get_uri(view()), server.url("/second").c_str());
}

// Back in a tab whose web process never begins it is asked again as the same step back, and when
// that never begins either, it fails on the page Back went to: "Try again" loads that page, not
// the one the tab showed.
TEST_F(LoadTimeLimitTest, ABackThatNeverBeginsIsAskedAgainAsABackAndFailsOnThePageItGoesTo) {
  server.page("/first", "<title>first</title>");
  server.page("/second", "<title>second</title>");
  openAndWait(server.url("/first"));
  openAndWait(server.url("/second"));
  {
    StoppedProcesses stopped(webProcesses());
    reports.events.clear();
    page->back();
    testsupport::spinFor(kLimit + 1000ms + kLimit / 2);
    EXPECT_TRUE(reports.events.empty()) << ::testing::PrintToString(reports.events);
    stopped.goOn();
    ASSERT_TRUE(testsupport::spinUntil([&] { return reports.count("end:finished") == 1; }, 20s))
        << ::testing::PrintToString(reports.events);
    EXPECT_STREQ(webkit_web_view_get_uri(view()), server.url("/first").c_str());
    EXPECT_TRUE(webkit_web_view_can_go_forward(view())) << "asked again as a new load, not as Back";
  }

  openAndWait(server.url("/second"));
  StoppedProcesses stopped(webProcesses());
  reports.events.clear();
  page->back();
  EXPECT_TRUE(testsupport::spinUntil([&] { return reports.ended(); }, 20s)) << "the tab stays loading";
  ASSERT_EQ(reports.failures.size(), 1u);
  ASSERT_TRUE(reports.failures[0].url.has_value());
  EXPECT_EQ(reports.failures[0].url->text(), server.url("/first"));
}

// A reload whose resend the user confirmed, whose web process never begins it (a machine starved of
// time holds it still right after the answer), fails at the limit naming the form's address. It is
// not asked again as a plain load of that address, which would send a request the user never made
// and drop the form's data.
TEST_F(LoadTimeLimitTest, AResentFormThatNeverBeginsFailsAndIsNeverAskedAgainAsAPlainLoad) {
  server.page("/form", R"(<title>form</title><form id="f" method="post" action="/posted"><input name="a"></form>)");
  std::vector<std::string> methods;
  server.handle("/posted", [&](const testsupport::Request& request) {
    methods.push_back(request.method);
    return testsupport::Response{.body = "<title>posted</title>"};
  });
  openAndWait(server.url("/form"));
  reports.events.clear();
  evaluate(view(), "document.getElementById('f').submit(); 'ok'");
  ASSERT_TRUE(testsupport::spinUntil([&] { return reports.count("end:finished") == 1; }, 20s))
      << ::testing::PrintToString(reports.events);
  ASSERT_EQ(methods, (std::vector<std::string>{"POST"}));

  methods.clear();
  reports.events.clear();
  page->reload();
  ASSERT_TRUE(testsupport::spinUntil([&] { return reports.resendQuestions == 1; }));
  std::optional<StoppedProcesses> stopped(webProcesses());
  resends = true;
  resendAnswered.finish();
  // Past the limit and the moment a stopped load is given to answer, well before a second limit.
  testsupport::spinFor(kLimit + 1000ms + kLimit / 2);
  EXPECT_EQ(reports.events, (std::vector<std::string>{"failure", "end:failed"}));
  ASSERT_EQ(reports.failures.size(), 1u);
  ASSERT_TRUE(reports.failures[0].url.has_value());
  EXPECT_EQ(reports.failures[0].url->text(), server.url("/posted"));
  EXPECT_EQ(reports.failures[0].page.line,
            "The page never started loading, so the site wasn't asked. Try again in a moment.");

  // Once the process goes on, the engine may still carry out what the user confirmed; nothing else.
  stopped.reset();
  EXPECT_EQ(evaluate(view(), "'answers'"), "answers");
  ASSERT_TRUE(testsupport::spinUntil([&] { return !webkit_web_view_is_loading(view()); }, 20s));
  EXPECT_THAT(methods, ::testing::Not(::testing::Contains("GET")));
}

// A reload that waits on the resend-form sheet, and a typed address that waits on the page's
// "leave this page?" question, are not failed while the user is asked: the limit starts with
// the answer.
TEST_F(LoadTimeLimitTest, TheLimitWaitsForTheResendSheetAndTheLeaveQuestion) {
  server.page("/form", R"(<title>form</title><form id="f" method="post" action="/posted"><input name="a"></form>)");
  server.page("/posted", "<title>posted</title>");
  server.page("/leaving", R"(<title>leaving</title><script>
      addEventListener('beforeunload', (e) => { e.preventDefault(); e.returnValue = 'stay'; });</script>)");
  server.page("/next", "<title>next</title>");

  openAndWait(server.url("/form"));
  reports.events.clear();
  evaluate(view(), "document.getElementById('f').submit(); 'ok'");
  ASSERT_TRUE(testsupport::spinUntil([&] { return reports.count("end:finished") == 1; }));
  reports.events.clear();
  page->reload();
  ASSERT_TRUE(testsupport::spinUntil([&] { return reports.resendQuestions == 1; }));
  testsupport::spinFor(kLimit + 1500ms);
  EXPECT_TRUE(reports.events.empty()) << "failed behind the sheet: " << ::testing::PrintToString(reports.events);
  resends = true;
  resendAnswered.finish();
  ASSERT_TRUE(testsupport::spinUntil([&] { return reports.count("end:finished") == 1; }, 20s))
      << ::testing::PrintToString(reports.events);
  EXPECT_TRUE(reports.failures.empty());
  EXPECT_EQ(server.hits("/posted"), 2);

  openAndWait(server.url("/leaving"));
  // The page may ask only after the user acted in it; a script the test runs counts as that.
  evaluate(view(), "document.body.click(); 'ok'");
  reports.events.clear();
  page->open(*browser::Url::parse(server.url("/next")));
  ASSERT_TRUE(testsupport::spinUntil([&] { return dialogs.size() == 1; }));
  testsupport::spinFor(kLimit + 1500ms);
  EXPECT_TRUE(reports.events.empty()) << "failed behind the question: " << ::testing::PrintToString(reports.events);
  dialogs[0]->answer(browser::PageDialog::ConfirmAnswer{});
  ASSERT_TRUE(testsupport::spinUntil([&] { return reports.count("end:finished") == 1; }, 20s))
      << ::testing::PrintToString(reports.events);
  EXPECT_TRUE(reports.failures.empty());
  EXPECT_EQ(server.hits("/next"), 1);
}

// A site that asks the user to sign in holds its load until the name and password are typed,
// which may take longer than the limit: the load is not failed behind the sign-in sheet, and the
// answer goes on to the page.
TEST_F(LoadTimeLimitTest, TheLimitWaitsForTheSignInSheet) {
  server.page("/", "<title>first</title>");
  server.signIn("/private", {.realm = "Test", .user = "ann", .password = "secret"}, "<title>inside</title>");
  openAndWait(server.url("/"));
  reports.events.clear();
  page->open(*browser::Url::parse(server.url("/private")));
  ASSERT_TRUE(testsupport::spinUntil([&] { return reports.signIns.size() == 1; }));
  testsupport::spinFor(kLimit + 1500ms);
  EXPECT_FALSE(reports.ended()) << "failed behind the sign-in sheet: " << ::testing::PrintToString(reports.events);
  reports.signIns[0]->answer(browser::PageDialog::SignInAnswer{"ann", "secret"});
  ASSERT_TRUE(testsupport::spinUntil([&] { return reports.ended(); }, 20s)) << ::testing::PrintToString(reports.events);
  EXPECT_EQ(reports.count("end:finished"), 1) << ::testing::PrintToString(reports.events);
  EXPECT_TRUE(reports.failures.empty());
  EXPECT_TRUE(testsupport::spinUntil([&] {
    const char* title = webkit_web_view_get_title(view());
    return title != nullptr && std::string(title) == "inside";
  }));
}

}  // namespace
}  // namespace velmora::pages::testing
