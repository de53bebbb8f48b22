#include <giomm/tlscertificate.h>
#include <gmock/gmock.h>
#include <webkit/webkit.h>

#include <algorithm>

#include "shell/base/LogRecorder.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/pages/hosting/WebPageHosting.hpp"
#include "shell/pages/tests/gui/StoppedProcesses.hpp"
#include "shell/requests/CertificateDetails.hpp"
#include "shell/requests/WindowSheets.hpp"
#include "shell/window/IsolatedTitle.hpp"
#include "shell/window/tests/pages/RecordingBar.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// Page events the window answers itself: the question before a form is sent again, the error
// page's buttons and the certificate details, over real web views and the shared test server.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

class WindowEventsTest : public WindowFixture {
 protected:
  browser::Url at(const std::string& path) { return *browser::Url::parse(server_.url(path)); }
  browser::Url secure(const std::string& path) { return *browser::Url::parse(tls_.tlsUrl(path)); }

  ErrorPageView* waitForErrorPage() {
    if (!testsupport::spinUntil([&] { return window_->browser().layers().errorPage() != nullptr; }, 20s))
      ADD_FAILURE() << "no error page showed";
    return window_->browser().layers().errorPage();
  }

  kit::TextButton* button(ErrorPageView& page, const std::string& name) {
    for (const auto& each : page.buttons()) {
      if (std::string(each->get_name()) == name) return each.get();
    }
    return nullptr;
  }

  // A page made by a form post: "/form" posts to "/posted".
  void postForm() {
    server_.page("/form",
                 R"(<title>form</title><form id="f" method="post" action="/posted"><input name="a" value="1"></form>)"
                 R"(<script>onload = () => document.getElementById('f').submit();</script>)");
    server_.page("/posted", "<title>posted</title>");
    open(WindowOpening::addresses({at("/form")}));
    ASSERT_TRUE(waitForLoad("/posted"));
    ASSERT_EQ(server_.hits("/posted"), 1);
  }

  // Opens the test server's TLS port in the active tab and waits for its error page.
  ErrorPageView* openUntrusted(BrowserWindowController& window) {
    window.model().openAddress(secure("/"), browser::TabChoice::current);
    if (!testsupport::spinUntil([&] { return window.browser().layers().errorPage() != nullptr; }, 20s))
      ADD_FAILURE() << "no error page showed for the untrusted address";
    return window.browser().layers().errorPage();
  }

  // "/ask" asks "Go on?" once it has loaded and puts the answer in its title.
  void serveQuestion() {
    server_.page("/ask",
                 "<title>asking</title><script>onload = () => setTimeout(() => {"
                 "document.title = String(confirm('Go on?')); }, 0);</script>");
  }

  // Confirms the question on show; answers whether the page heard yes.
  [[nodiscard]] bool confirmShownQuestion(BrowserWindowController& window) {
    window.browser().sheets().dialogSheet()->end(requests::SheetEnding::firstButton);
    return testsupport::spinUntil([&] { return window.window().get_title().raw() == isolatedTitle("true"); });
  }

  // The methods of the requests for a path, in order.
  std::vector<std::string> methods(const std::string& path) const {
    std::vector<std::string> all;
    for (const auto& each : server_.requests(path)) all.push_back(each.method);
    return all;
  }

  testsupport::TestServer tls_{testsupport::TestServer::Tls::On};
  // A hosting whose loads fail soon, for a test to set in place of the window's before it opens.
  std::unique_ptr<pages::WebPageHosting> limited_;
};

TEST_F(WindowEventsTest, TryAgainOnAnErrorPageLoadsTheAddressAgain) {
  server_.dropConnection("/flaky");
  auto& window = open(WindowOpening::addresses({at("/flaky")}));
  ErrorPageView* page = waitForErrorPage();
  ASSERT_NE(page, nullptr);
  kit::TextButton* tryAgain = button(*page, "errorPage.tryAgain");
  ASSERT_NE(tryAgain, nullptr);
  // The server answers now: the button loads the page, which replaces the error page.
  server_.page("/flaky", "<title>Back up</title>");
  const int hits = server_.hits("/flaky");
  tryAgain->performClick();
  ASSERT_TRUE(waitForLoad("/flaky"));
  EXPECT_GT(server_.hits("/flaky"), hits);
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().layers().errorPage() == nullptr; }));
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.window().get_title().raw() == isolatedTitle("Back up"); }));
}

TEST_F(WindowEventsTest, GoBackOnAnErrorPageReturnsToThePageBeforeIt) {
  server_.page("/", "<title>Before</title>");
  tls_.page("/", "<title>Secret</title>");
  auto& window = open(WindowOpening::addresses({at("/")}));
  ASSERT_TRUE(waitForLoad("/"));
  ErrorPageView* page = openUntrusted(window);
  ASSERT_NE(page, nullptr);
  kit::TextButton* back = button(*page, "errorPage.goBack");
  ASSERT_NE(back, nullptr);
  back->performClick();
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().layers().errorPage() == nullptr; }));
  ASSERT_TRUE(waitForLoad("/"));
  EXPECT_EQ(active()->page.peek().url->text(), server_.url("/"));
  EXPECT_EQ(tls_.hits("/"), 0);
}

TEST_F(WindowEventsTest, GoBackOnAFirstLoadThatFailedLeavesABlankTabAndOpensTheCommandBar) {
  std::vector<CommandBarPurpose> opened;
  auto& window = open(WindowOpening::newTab());
  window.browser().setCommandBar(std::make_unique<RecordingBar>(opened));
  opened.clear();
  ErrorPageView* page = openUntrusted(window);
  ASSERT_NE(page, nullptr);
  button(*page, "errorPage.goBack")->performClick();
  EXPECT_EQ(window.browser().layers().errorPage(), nullptr);
  EXPECT_FALSE(active()->error.peek().has_value());
  EXPECT_EQ(opened, std::vector<CommandBarPurpose>{CommandBarPurpose::thisTab});
}

TEST_F(WindowEventsTest, ShowDetailsShowsTheSelfSignedCertificate) {
  auto& window = open(WindowOpening::newTab());
  ErrorPageView* page = openUntrusted(window);
  ASSERT_NE(page, nullptr);
  kit::TextButton* details = button(*page, "errorPage.showDetails");
  ASSERT_NE(details, nullptr);

  // Not while another sheet is on the window.
  {
    auto other = requests::WindowSheets::of(window.window()).attach();
    details->performClick();
    EXPECT_EQ(window.browser().sheets().certificateSheet(), nullptr);
  }
  details->performClick();
  requests::CertificateSheet* sheet = window.browser().sheets().certificateSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->window().get_modal());
  EXPECT_EQ(sheet->window().get_transient_for(), &window.window());
  EXPECT_TRUE(requests::WindowSheets::of(window.window()).hasSheet());

  // The fields are the server's own certificate's.
  auto certificate = Gio::TlsCertificate::create_from_pem(tls_.certificatePem());
  const auto expected = requests::certificateFacts(certificate->gobj(), G_TLS_CERTIFICATE_UNKNOWN_CA);
  ASSERT_FALSE(expected.der.empty());
  const Gtk::Label* sha256 = sheet->value("SHA-256 fingerprint");
  ASSERT_NE(sha256, nullptr);
  EXPECT_EQ(std::string(sha256->get_text()),
            requests::fingerprintLines(requests::fingerprint(expected.der, G_CHECKSUM_SHA256), 16));
  EXPECT_FALSE(sha256->get_use_markup());
  ASSERT_NE(sheet->value("Subject"), nullptr);
  EXPECT_EQ(std::string(sheet->value("Subject")->get_text()), expected.subject.value_or("?"));
  ASSERT_NE(sheet->value("Valid until"), nullptr);
  EXPECT_EQ(std::string(sheet->value("Valid until")->get_text()), requests::utcTime(*expected.validUntil));
  ASSERT_NE(sheet->value("Made for"), nullptr);
  EXPECT_NE(std::string(sheet->value("Made for")->get_text()).find("localhost"), std::string::npos);
  // No browser trusts the made-up authority.
  const auto& problems = sheet->problems();
  EXPECT_NE(std::find(problems.begin(), problems.end(), "It is not signed by an authority this computer trusts."),
            problems.end());

  // Done ends it and frees the window for the next sheet.
  // A button's activation clicks it after its short pressed look.
  sheet->doneButton().activate();
  EXPECT_TRUE(testsupport::spinUntil([&] { return !requests::WindowSheets::of(window.window()).hasSheet(); }));
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().sheets().certificateSheet() == nullptr; }));
}

// Clicks of the pointer through the X server, as a user's reach the page: each button of the error
// page does what its key does.
TEST_F(WindowEventsTest, TheErrorPagesButtonsAnswerRealPointerClicks) {
  const auto clickButton = [&](const std::string& name) {
    ErrorPageView* page = waitForErrorPage();
    ASSERT_NE(page, nullptr);
    kit::TextButton* target = button(*page, name);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(testsupport::spinUntil([&] { return target->is_drawable() && target->get_width() > 0; }));
    testsupport::clickAt(*target, target->get_width() / 2.0, target->get_height() / 2.0);
  };
  server_.page("/", "<title>Before</title>");
  server_.dropConnection("/flaky");
  tls_.page("/", "<title>Secret</title>");
  auto& window = open(WindowOpening::addresses({at("/")}));
  ASSERT_TRUE(waitForLoad("/"));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));

  // "Try again" asks the server again, which answers now.
  window.model().openAddress(at("/flaky"), browser::TabChoice::current);
  ASSERT_NE(waitForErrorPage(), nullptr);
  server_.page("/flaky", "<title>Back up</title>");
  const int hits = server_.hits("/flaky");
  clickButton("errorPage.tryAgain");
  ASSERT_TRUE(waitForLoad("/flaky"));
  EXPECT_GT(server_.hits("/flaky"), hits);
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().layers().errorPage() == nullptr; }));

  // "Show details" shows the untrusted certificate; "Go back" returns to the page before it.
  ASSERT_NE(openUntrusted(window), nullptr);
  clickButton("errorPage.showDetails");
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().sheets().certificateSheet() != nullptr; }));
  window.browser().sheets().certificateSheet()->doneButton().activate();
  ASSERT_TRUE(testsupport::spinUntil([&] { return !requests::WindowSheets::of(window.window()).hasSheet(); }));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  clickButton("errorPage.goBack");
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().layers().errorPage() == nullptr; }));
  ASSERT_TRUE(waitForLoad("/flaky"));
  EXPECT_EQ(tls_.hits("/"), 0);
}

TEST_F(WindowEventsTest, ReloadingAPostedPageAsksAndTheAnswerDecides) {
  postForm();
  auto& window = *window_;
  // "Send again" posts the form a second time.
  window.model().reload();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().sheets().resendSheet() != nullptr; }));
  requests::AlertSheet* sheet = window.browser().sheets().resendSheet();
  EXPECT_EQ(sheet->window().get_title(), "Send the form again?");
  EXPECT_EQ(sheet->window().get_transient_for(), &window.window());
  ASSERT_EQ(sheet->buttons().size(), 2u);
  EXPECT_EQ(sheet->buttons()[0]->get_label(), "Send again");
  EXPECT_EQ(sheet->buttons()[1]->get_label(), "Cancel");
  sheet->buttons()[0]->activate();
  ASSERT_TRUE(testsupport::spinUntil([&] { return server_.hits("/posted") == 2; }));
  EXPECT_EQ(server_.requests("/posted").back().method, "POST");
  ASSERT_TRUE(waitForLoad("/posted"));

  // "Cancel" sends nothing.
  window.model().reload();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().sheets().resendSheet() != nullptr; }));
  window.browser().sheets().resendSheet()->buttons()[1]->activate();
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().sheets().resendSheet() == nullptr; }));
  testsupport::spinFor(500ms);
  EXPECT_EQ(server_.hits("/posted"), 2);
}

// A form sent again whose web process was held still right after the user's yes fails at the
// load's time limit on the form's address. Neither "Try again" nor Reload then loads that address
// as a plain request without the form's data: each asks before the form is sent again. A Reload of
// the form's page whose web process never asks for the navigation is asked again as a reload, which
// asks too.
TEST_F(WindowEventsTest, AFailedFormIsSentAgainOnlyAfterTheQuestionAndNeverAsAPlainLoad) {
  limited_ = std::make_unique<pages::WebPageHosting>(standard_->views(), 3000ms);
  services_.hosting = limited_.get();
  postForm();
  auto& window = *window_;
  const auto sheet = [&] { return window.browser().sheets().resendSheet(); };
  const auto viewSettles = [&] {
    return testsupport::spinUntil(
        [&] { return !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(window.browser().shownPage()->gobj())); }, 20s);
  };
  // Waits for the question, or for a plain request of the form's address in its place. The send
  // the user confirmed before the failure may still reach the server meanwhile, as a POST: on a
  // busy machine the engine carries it out late. A form sent again without the question shows
  // as the question never coming.
  const auto plainLoads = [&] { return std::ranges::count(methods("/posted"), std::string("GET")); };
  const auto askedOrLoaded = [&] {
    if (!testsupport::spinUntil([&] { return sheet() != nullptr || plainLoads() > 0; }))
      ADD_FAILURE() << "neither the question nor a plain request of the form's address came";
    return sheet() != nullptr;
  };

  window.model().reload();
  ASSERT_TRUE(testsupport::spinUntil([&] { return sheet() != nullptr; }));
  server_.forgetRequests();
  {
    pages::testing::StoppedProcesses stopped(pages::testing::webProcesses());
    sheet()->buttons()[0]->activate();
    ASSERT_NE(waitForErrorPage(), nullptr);
  }
  ASSERT_TRUE(active()->error.peek()->url.has_value());
  EXPECT_EQ(active()->error.peek()->url->text(), server_.url("/posted"));
  ASSERT_TRUE(viewSettles());
  // The engine may still carry out the send the user confirmed, nothing else.
  EXPECT_THAT(methods("/posted"), ::testing::Not(::testing::Contains("GET")));
  ASSERT_NE(waitForErrorPage(), nullptr);
  server_.forgetRequests();

  // "Try again" asks; "Cancel" sends nothing and leaves the error page.
  button(*waitForErrorPage(), "errorPage.tryAgain")->performClick();
  EXPECT_TRUE(askedOrLoaded());
  EXPECT_THAT(methods("/posted"), ::testing::Not(::testing::Contains("GET")));
  ASSERT_NE(sheet(), nullptr);
  sheet()->buttons()[1]->activate();
  ASSERT_TRUE(testsupport::spinUntil([&] { return sheet() == nullptr; }));
  EXPECT_NE(window.browser().layers().errorPage(), nullptr);

  // Reload asks too; "Send again" posts the form.
  ASSERT_TRUE(runCommand(window, "reload-page"));
  EXPECT_TRUE(askedOrLoaded());
  EXPECT_THAT(methods("/posted"), ::testing::Not(::testing::Contains("GET")));
  ASSERT_NE(sheet(), nullptr);
  server_.forgetRequests();
  sheet()->buttons()[0]->activate();
  ASSERT_TRUE(testsupport::spinUntil([&] { return server_.hits("/posted") >= 1; }));
  EXPECT_THAT(methods("/posted"), ::testing::Each(std::string("POST")));
  ASSERT_TRUE(waitForLoad("/posted"));
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().layers().errorPage() == nullptr; }));

  // A Reload its web process never asks for is asked again once the limit passed, as a reload.
  server_.forgetRequests();
  log::LogRecorder logs;
  {
    pages::testing::StoppedProcesses stopped(pages::testing::webProcesses());
    window.model().reload();
    ASSERT_TRUE(testsupport::spinUntil(
        [&] {
          return std::ranges::count(logs.messages("pages"), "Asking once more for a load its web process never began") >
                 0;
        },
        20s));
  }
  EXPECT_TRUE(askedOrLoaded());
  EXPECT_THAT(methods("/posted"), ::testing::Not(::testing::Contains("GET")));
  if (sheet() != nullptr) sheet()->buttons()[1]->activate();
  ASSERT_TRUE(viewSettles());
  EXPECT_THAT(methods("/posted"), ::testing::Not(::testing::Contains("GET")));
}

TEST_F(WindowEventsTest, TheFormIsNotSentAgainWithoutAQuestionFromABackgroundTabOrUnderAnotherSheet) {
  postForm();
  auto& window = *window_;
  const auto posted = active();

  // Another sheet on the window: no question, and the form is not sent.
  {
    auto other = requests::WindowSheets::of(window.window()).attach();
    window.model().reload();
    testsupport::spinFor(700ms);
    EXPECT_EQ(window.browser().sheets().resendSheet(), nullptr);
    EXPECT_EQ(server_.hits("/posted"), 1);
  }

  // A tab in the background is not asked either.
  server_.page("/other", "<title>other</title>");
  window.model().openAddress(at("/other"), browser::TabChoice::newTab);
  ASSERT_TRUE(waitForLoad("/other"));
  ASSERT_NE(active()->id, posted->id);
  ASSERT_TRUE(posted->navigator());
  posted->navigator()->reload();
  testsupport::spinFor(700ms);
  EXPECT_EQ(window.browser().sheets().resendSheet(), nullptr);
  EXPECT_EQ(server_.hits("/posted"), 1);
}

TEST_F(WindowEventsTest, ThePromptHangsUnderTheVisibleAddressFieldAndStaysPutBesideTheFindBar) {
  server_.page("/", "<title>camera</title><p>words to find");
  auto& window = open(WindowOpening::addresses({at("/")}));
  ASSERT_TRUE(waitForLoad("/"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.window().get_mapped(); }));
  const std::vector<browser::PermissionKind> kinds{browser::PermissionKind::camera};
  std::optional<browser::PermissionAnswer> answered;
  auto request = std::make_shared<browser::PermissionRequest>(
      "http://127.0.0.1:" + std::to_string(server_.port()), kinds,
      [&answered](browser::PermissionAnswer answer) { answered = answer; });
  bool received = false;
  base::spawn([](browser::BrowserModel& model, std::shared_ptr<browser::PermissionRequest> asked, browser::TabId tab,
                 bool& done) -> base::Task<void> {
    co_await model.requests().receivePermissionRequest(std::move(asked), tab);
    done = true;
  }(window.model(), request, active()->id, received));
  ASSERT_TRUE(testsupport::spinUntil([&] { return received; }));
  window.browser().showActivePage();
  requests::PermissionPromptView* prompt = window.browser().sheets().permissionPrompt();
  ASSERT_NE(prompt, nullptr);

  Gtk::Overlay& content = window.browser().overlay();
  // The card's frame in the window's content, once laid out where it belongs.
  const auto cardUnder = [&](Gtk::Widget& field) {
    return testsupport::spinUntil([&] {
      const auto card = kit::boundsIn(*prompt, content);
      const auto place = kit::boundsIn(field, content);
      return card && place && field.get_mapped() && card->width == 320 && std::abs(card->x - place->x) < 1 &&
             std::abs(card->y - (place->y + place->height + 8)) < 1;
    });
  };
  EXPECT_TRUE(cardUnder(window.browser().sidebarControls().addressField()));

  // The sidebar hidden: the card moves under the top bar's address field.
  window.browser().setSidebarHidden(true);
  EXPECT_TRUE(cardUnder(window.browser().topBarControls().addressField()));
  const auto before = kit::boundsIn(*prompt, content);

  // The find bar opens under the top bar; the card keeps its place, drawn over the find bar.
  window.browser().findInPage();
  ASSERT_NE(window.browser().find().bar(), nullptr);
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().find().bar()->get_mapped(); }));
  testsupport::spinFor(100ms);
  EXPECT_EQ(kit::boundsIn(*prompt, content), before);
  const auto bar = kit::boundsIn(*window.browser().find().bar(), content);
  ASSERT_TRUE(bar && before);
  EXPECT_GE(before->y, bar->y);
  // Over the window's own views, under any floating panel added later.
  EXPECT_EQ(prompt->get_prev_sibling(), content.get_child());

  // Shown again: back under the sidebar's field.
  window.browser().setSidebarHidden(false);
  EXPECT_TRUE(cardUnder(window.browser().sidebarControls().addressField()));
  EXPECT_FALSE(answered.has_value());

  // Allow, half a second after it showed: the page has its answer and the card goes.
  clock_.advance(600ms);
  prompt->allowButton().performClick();
  EXPECT_EQ(answered, std::optional(browser::PermissionAnswer::allow));
  EXPECT_EQ(window.browser().sheets().permissionPrompt(), nullptr);
}

TEST_F(WindowEventsTest, APageDialogWaitsForTheWindowsOtherSheetAndShowsWhenItEnds) {
  serveQuestion();
  auto other = std::make_unique<requests::AlertSheet>(requests::AlertSheet::Texts{"Busy", "", {"OK"}});
  auto& window = open(WindowOpening::addresses({at("/ask")}));
  other->show(window.window(), [](std::optional<std::size_t>) {});
  ASSERT_TRUE(requests::WindowSheets::of(window.window()).hasSheet());
  // The page's question is taken by the model but waits for the window.
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().requests().dialogWords().has_value(); }, 20s));
  testsupport::spinFor(200ms);
  EXPECT_EQ(window.browser().sheets().dialogSheet(), nullptr);
  // The other sheet ends: the question shows, and its answer reaches the page.
  other->withdraw();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().sheets().dialogSheet() != nullptr; }));
  EXPECT_TRUE(confirmShownQuestion(window));
}

// A dialog sheet that ends without an answer (withdrawn) frees the window: the question, still
// unanswered, comes back on a new sheet, and its answer reaches the page.
TEST_F(WindowEventsTest, ADialogSheetEndingWithoutAnAnswerLeavesTheWindowFreeForTheNext) {
  serveQuestion();
  auto& window = open(WindowOpening::addresses({at("/ask")}));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().sheets().dialogSheet() != nullptr; }, 20s));
  window.browser().sheets().dialogSheet()->withdraw();
  EXPECT_TRUE(testsupport::spinUntil([&] {
    auto* sheet = window.browser().sheets().dialogSheet();
    return sheet != nullptr && sheet->window().get_visible();
  }));
  ASSERT_NE(window.browser().sheets().dialogSheet(), nullptr);
  EXPECT_TRUE(confirmShownQuestion(window));
}

// A file chooser withdrawn because its tab left the front answers its field with no files, so the
// page is not left waiting and the next file field, in any tab, gets its own chooser.
TEST_F(WindowEventsTest, AWithdrawnFileChooserAnswersItsFieldWithNoFiles) {
  server_.page("/upload",
               "<title>upload</title><input type=file id=f style='display:block;width:400px;height:200px'>"
               "<script>f.addEventListener('cancel', () => document.title = 'no files');</script>");
  auto& window = open(WindowOpening::addresses({at("/upload")}));
  ASSERT_TRUE(waitForLoad("/upload"));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  const auto first = active();
  testsupport::clickAt(*window.browser().shownPage(), 50, 50);
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().sheets().uploadPanel() != nullptr; }));

  // Another tab comes to the front: the chooser goes and the first page hears it got no files.
  window.model().openAddress(at("/upload"), browser::TabChoice::newTab);
  ASSERT_TRUE(waitForLoad("/upload"));
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().sheets().uploadPanel() == nullptr; }));
  EXPECT_TRUE(testsupport::spinUntil([&] { return first->page.peek().title == "no files"; }));

  // The new tab's field is not refused for the first one's sake.
  ASSERT_TRUE(testsupport::spinUntil([&] { return !requests::WindowSheets::of(window.window()).hasSheet(); }));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  testsupport::clickAt(*window.browser().shownPage(), 50, 50);
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().sheets().uploadPanel() != nullptr; }));
}

// Two Nests: the window's own and one with separate logins.
class TwoNests final : public sidebar::SidebarNests {
 public:
  std::optional<std::string> nestName(const std::string& id) const override {
    for (const auto& nest : nestList())
      if (nest.id == id) return nest.name;
    return std::nullopt;
  }
  std::vector<Choice> nestList() const override { return {{"NEST", "Home"}, {"WORK", "Work"}}; }
};

class MoveToNestTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    services_.nests = &nests;
    services_.loginGroups = [](const std::string& nest) {
      return nest == "WORK" ? LoginGroup::separate(*Uuid::parse("6F9619FF-8B86-4011-B42D-00C04FC964FF"))
                            : LoginGroup::shared();
    };
  }

  // The items of the tab menu's "Move to Nest" submenu: each label with its (tab, Nest) target.
  std::vector<std::pair<std::string, std::pair<guint64, std::string>>> nestItems(browser::TabId tab) {
    std::vector<std::pair<std::string, std::pair<guint64, std::string>>> out;
    auto menu = window_->browser().sidebar().makeTabMenu(tab);
    for (int section = 0; menu && section < menu->get_n_items(); ++section) {
      auto items = menu->get_item_link(section, Gio::MenuModel::Link::SECTION);
      for (int i = 0; items && i < items->get_n_items(); ++i) {
        auto submenu = items->get_item_link(i, Gio::MenuModel::Link::SUBMENU);
        const Glib::VariantBase label =
            items->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VariantType("s"));
        if (!submenu || Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get() != "Move to Nest")
          continue;
        for (int n = 0; n < submenu->get_n_items(); ++n) {
          const Glib::VariantBase title =
              submenu->get_item_attribute(n, Gio::MenuModel::Attribute::LABEL, Glib::VariantType("s"));
          const Glib::VariantBase target =
              submenu->get_item_attribute(n, Gio::MenuModel::Attribute::TARGET, Glib::VariantType("(ts)"));
          const auto [id, nest] =
              Glib::VariantBase::cast_dynamic<Glib::Variant<std::tuple<guint64, Glib::ustring>>>(target).get();
          out.push_back({Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(title).get(), {id, nest}});
        }
      }
    }
    return out;
  }

  browser::Url at(const std::string& path) { return *browser::Url::parse(server_.url(path)); }

  TwoNests nests;
};

TEST_F(MoveToNestTest, TheSidebarMenuMovesATabToAnotherNestWhereItLoadsInThatNestsLogins) {
  server_.page("/a", "<title>A</title>");
  server_.page("/b", "<title>B</title>");
  auto& window = open(WindowOpening::addresses({at("/a"), at("/b")}));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 2; }));
  const browser::TabId moving = window.model().shownTabIDs()[1];
  ASSERT_TRUE(testsupport::spinUntil([&] {
    const auto tab = window.model().tab(moving);
    return tab && tab->page.peek().hasCommittedPage && !tab->page.peek().isLoading;
  }));

  // Every Nest in list order, the tab's own marked.
  const auto items = nestItems(moving);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].first, "Home");
  EXPECT_EQ(items[0].second, std::make_pair(guint64(moving), std::string("NEST")));
  EXPECT_EQ(items[1].first, "Work");
  EXPECT_EQ(items[1].second, std::make_pair(guint64(moving), std::string("WORK")));
  auto actions = window.browser().sidebar().menuActions();
  ASSERT_TRUE(actions);
  const Glib::VariantBase marked = actions->get_action_state_variant("move-to-nest");
  EXPECT_EQ((Glib::VariantBase::cast_dynamic<Glib::Variant<std::tuple<guint64, Glib::ustring>>>(marked).get()),
            (std::tuple<guint64, Glib::ustring>{moving, "NEST"}));

  // The "Work" item, chosen as the menu would: the tab leaves the list on screen and lands in Work,
  // made again in Work's own logins.
  log::LogRecorder logs;
  const int hits = server_.hits("/b");
  window.browser().sidebar().view().activate_action("sidebar.move-to-nest",
                                                    Glib::Variant<std::tuple<guint64, Glib::ustring>>::create(
                                                        {guint64(moving), Glib::ustring(items[1].second.second)}));
  ASSERT_TRUE(
      testsupport::spinUntil([&] { return window.model().nestOfTab(moving) == std::optional<std::string>("WORK"); }));
  const auto shown = window.model().shownTabIDs();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), moving), 0);
  EXPECT_TRUE(testsupport::spinUntil([&] {
    const auto messages = logs.messages("tabs");
    return std::find(messages.begin(), messages.end(), "Moved a tab to another Nest, reloaded") != messages.end();
  }));
  EXPECT_EQ(window.browser().loginGroup(moving), services_.loginGroups("WORK"));
  // Choosing its own Nest again moves nothing and logs nothing more.
  logs.clear();
  window.browser().moves().moveTabToNest(moving, "WORK");
  window.browser().moves().moveTabToNest(moving, "NOWHERE");
  testsupport::spinFor(200ms);
  for (const auto& message : logs.messages("tabs")) EXPECT_FALSE(message.starts_with("Moved")) << message;
  // Brought to the front, it wakes in Work and loads again from the server.
  window.model().selectTab(moving);
  window.browser().showActivePage();
  EXPECT_TRUE(testsupport::spinUntil([&] { return server_.hits("/b") > hits; }));
  EXPECT_EQ(window.model().nestID(), "WORK");
}

TEST_F(MoveToNestTest, WithASingleNestTheItemShowsDisabled) {
  server_.page("/a", "<title>A</title>");
  OneNest single;
  services_.nests = &single;
  auto& window = open(WindowOpening::addresses({at("/a")}));
  ASSERT_TRUE(waitForLoad("/a"));
  EXPECT_TRUE(nestItems(active()->id).empty());
  EXPECT_EQ(window.browser().moves().nestSubmenu(active()->id)->get_n_items(), 0);
  // The item is still there, on an action that is never enabled.
  auto menu = window.browser().sidebar().makeTabMenu(active()->id);
  auto items = menu->get_item_link(0, Gio::MenuModel::Link::SECTION);
  bool found = false;
  for (int i = 0; i < items->get_n_items(); ++i) {
    const auto label = items->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VariantType("s"));
    if (Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get() != "Move to Nest") continue;
    found = true;
    const auto action = items->get_item_attribute(i, Gio::MenuModel::Attribute::ACTION, Glib::VariantType("s"));
    const auto name = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(action).get();
    EXPECT_EQ(name, "sidebar.unavailable");
    EXPECT_FALSE(window.browser().sidebar().menuActions()->get_action_enabled("unavailable"));
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace velmora::window::testing
