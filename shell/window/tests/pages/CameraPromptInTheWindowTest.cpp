#include <cmath>

#include "shell/interface/CoreOperations.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/privacy/SavedPermissions.hpp"
#include "shell/privacy/views/SavedPermissionList.hpp"
#include "shell/storage/PermissionStoring.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// A page asks for the camera on a click; the window's prompt card asks the user and the answer
// reaches the page. The engine's stand-in camera asks as a real one does.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;
using browser::PermissionAnswer;
using browser::PermissionKind;

// Remembered answers in memory: the encrypted store's own tests cover the real one.
class MemoryPermissions final : public PermissionStoring {
 public:
  base::Task<StorageAnswer<RememberedAnswers>> rememberedPermissions(std::string site) override {
    co_return answers[site];
  }
  void rememberPermission(std::string site, std::vector<velmora_interface::PermissionKind> kinds,
                          velmora_interface::PermissionAnswer answer, StorageDate) override {
    for (const auto kind : kinds) answers[site].emplace(kind, answer);
    ++writes;
  }
  std::map<std::string, RememberedAnswers> answers;
  int writes = 0;
};

// Any click on the page asks for the camera; the outcome lands in the page's title.
constexpr const char* cameraPage =
    "<title>camera</title><body style='margin:0;height:100vh'><script>"
    "document.addEventListener('click', () => navigator.mediaDevices.getUserMedia({video: true}).then("
    "s => document.title = 'stream ' + s.getVideoTracks().length + ' ' + Date.now(),"
    "e => document.title = 'refused ' + e.name + ' ' + Date.now()));"
    "</script>";

class CameraPromptInTheWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    standard_->views().setCaptureDevices(pages::CaptureDevices::standIns);
    server_.page("/", cameraPage);
  }

  BrowserWindowController& openCameraPage() {
    auto& window = open(WindowOpening::addresses({*browser::Url::parse(server_.url("/"))}));
    window.model().requests().setPermissionStore(&store);
    EXPECT_TRUE(waitForLoad("/"));
    EXPECT_TRUE(testsupport::spinUntil([&] { return title() == "camera"; }));
    EXPECT_TRUE(testsupport::focusWindow(window.window()));
    return window;
  }

  // Opens the camera page again as a new document of the same site, and waits until it is ready.
  [[nodiscard]] bool openFreshPage() {
    const std::string path = "/?" + std::to_string(++loads_);
    window_->model().openAddress(*browser::Url::parse(server_.url(path)), browser::TabChoice::current);
    return waitForLoad(path) && testsupport::spinUntil([&] { return title() == "camera"; });
  }

  // The page's title, out of the isolate the window wraps it in.
  std::string title() {
    std::string shown = window_->window().get_title();
    const std::string start = "\xE2\x81\xA8", end = "\xE2\x81\xA9";
    if (shown.starts_with(start) && shown.ends_with(end)) shown = shown.substr(3, shown.size() - 6);
    return shown;
  }
  [[nodiscard]] bool titleStartsWith(const std::string& start) {
    return testsupport::spinUntil([&] { return title().starts_with(start); }, 20s);
  }

  // A user's click on the page, which makes it ask.
  void clickPage() {
    Gtk::Widget* page = window_->browser().shownPage();
    ASSERT_NE(page, nullptr);
    testsupport::clickAt(*page, page->get_width() / 2.0, page->get_height() / 2.0);
  }

  // The card, once shown and laid out in its place under the sidebar's address field: the window
  // places it a frame after showing it, so a click aimed earlier can miss it.
  requests::PermissionPromptView* waitForCard() {
    const bool placed = testsupport::spinUntil(
        [&] {
          auto* card = window_->browser().sheets().permissionPrompt();
          if (card == nullptr || !card->get_mapped()) return false;
          Gtk::Overlay& content = window_->browser().overlay();
          Gtk::Widget& field = window_->browser().sidebarControls().addressField();
          const auto frame = kit::boundsIn(*card, content);
          const auto place = kit::boundsIn(field, content);
          return frame && place && std::abs(frame->x - place->x) < 1 &&
                 std::abs(frame->y - (place->y + place->height + 8)) < 1;
        },
        20s);
    if (!placed) ADD_FAILURE() << "the permission card never showed in its place under the address field";
    return window_->browser().sheets().permissionPrompt();
  }

  // A real click in the middle of one of the card's controls, once the card's half-second guard
  // has passed on the window's clock.
  void clickOn(Gtk::Widget& control) {
    clock_.advance(600ms);
    testsupport::clickAt(control, control.get_width() / 2.0, control.get_height() / 2.0);
  }

  std::string site() const { return velmora::core::siteKey("http", "127.0.0.1", server_.port()); }

  MemoryPermissions store;
  int loads_ = 0;
};

TEST_F(CameraPromptInTheWindowTest, AllowGivesThePageAStreamAndDenyARefusal) {
  auto& window = openCameraPage();
  for (const auto answer : {PermissionAnswer::allow, PermissionAnswer::deny}) {
    SCOPED_TRACE(answer == PermissionAnswer::allow ? "allow" : "deny");
    // The engine keeps a grant for the document: each answer is asked of a fresh one.
    ASSERT_TRUE(openFreshPage());
    clickPage();
    requests::PermissionPromptView* card = waitForCard();
    ASSERT_NE(card, nullptr) << title();
    // The card is the active tab's, in the core's words for the site.
    const auto prompt = window.model().requests().activePermissionPrompt();
    ASSERT_TRUE(prompt.has_value());
    EXPECT_EQ(prompt->tab, active()->id);
    EXPECT_EQ(prompt->request->site(), site());
    const std::vector<PermissionKind> camera{PermissionKind::camera};
    const auto words = velmora::core::promptWords(camera, site());
    EXPECT_EQ(std::string(card->sentence().get_text()), words.host + " " + words.request);
    EXPECT_EQ(card->symbolName(), "video");
    // Nothing reaches the page before the user answers.
    testsupport::spinFor(200ms);
    EXPECT_EQ(title(), "camera");

    clickOn(answer == PermissionAnswer::allow ? static_cast<Gtk::Widget&>(card->allowButton())
                                              : static_cast<Gtk::Widget&>(card->denyButton()));
    EXPECT_TRUE(titleStartsWith(answer == PermissionAnswer::allow ? "stream 1 " : "refused NotAllowedError "))
        << title();
    EXPECT_EQ(window.browser().sheets().permissionPrompt(), nullptr);
    EXPECT_EQ(store.writes, 0);
  }
}

TEST_F(CameraPromptInTheWindowTest, ARememberedAnswerSettlesTheSitesNextRequestWithoutACard) {
  auto& window = openCameraPage();
  for (const auto answer : {PermissionAnswer::deny, PermissionAnswer::allow}) {
    SCOPED_TRACE(answer == PermissionAnswer::allow ? "allow" : "deny");
    store.answers.clear();
    ASSERT_TRUE(openFreshPage());
    clickPage();
    requests::PermissionPromptView* card = waitForCard();
    ASSERT_NE(card, nullptr) << title();
    clickOn(card->rememberBox());
    ASSERT_TRUE(testsupport::spinUntil([&] { return card->rememberBox().get_active(); }));
    clickOn(answer == PermissionAnswer::allow ? static_cast<Gtk::Widget&>(card->allowButton())
                                              : static_cast<Gtk::Widget&>(card->denyButton()));
    const std::string outcome = answer == PermissionAnswer::allow ? "stream 1 " : "refused NotAllowedError ";
    ASSERT_TRUE(titleStartsWith(outcome)) << title();
    EXPECT_EQ(store.answers[site()], (RememberedAnswers{{PermissionKind::camera, answer}}));

    // A new page of the same site asks again and is answered from the store, with no card.
    ASSERT_TRUE(openFreshPage());
    clickPage();
    EXPECT_TRUE(titleStartsWith(outcome)) << title();
    EXPECT_EQ(window.browser().sheets().permissionPrompt(), nullptr);
  }
}

TEST_F(CameraPromptInTheWindowTest, TheCardFollowsItsTabToTheBackAndFront) {
  auto& window = openCameraPage();
  const auto asking = active()->id;
  clickPage();
  ASSERT_NE(waitForCard(), nullptr);

  // Another tab in front: the request waits in its tab and the card goes.
  const auto other =
      window.model().openTabs({*browser::Url::parse(server_.url("/other"))}, browser::Activation::activatesFirst);
  ASSERT_EQ(other.size(), 1u);
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().sheets().permissionPrompt() == nullptr; }));
  EXPECT_EQ(window.model().tab(asking)->permissionRequests.peek().size(), 1u);

  // Back in front: the same request's card again, and its answer reaches the page.
  window.model().selectTab(asking);
  requests::PermissionPromptView* card = waitForCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(window.model().requests().activePermissionPrompt()->tab, asking);
  clickOn(card->allowButton());
  EXPECT_TRUE(titleStartsWith("stream 1 ")) << title();
}

// The answer remembered through the card is in the encrypted store, shows in the Privacy settings'
// saved-permission list, and "Ask next time" there forgets it: the site's next request asks again.
TEST_F(CameraPromptInTheWindowTest, ARememberedAnswerShowsInTheSavedListAndForgettingItAsksAgain) {
  const auto now = [] { return std::chrono::time_point_cast<StorageDate::duration>(std::chrono::system_clock::now()); };
  StorageOpeningPlan plan{StorageLocation::file, now(), dateFromMilliseconds(0), dateFromMilliseconds(0),
                          folder_.path().string()};
  auto storage = StorageOpening::open(plan, std::make_shared<velmora::testing::FakeKeyring>());
  base::runUntilDone(storage->loginGroupIds());
  ASSERT_TRUE(storage->isOpen());
  auto& window = openCameraPage();
  window.model().requests().setPermissionStore(storage.get());

  ASSERT_TRUE(openFreshPage());
  clickPage();
  requests::PermissionPromptView* card = waitForCard();
  ASSERT_NE(card, nullptr) << title();
  clickOn(card->rememberBox());
  ASSERT_TRUE(testsupport::spinUntil([&] { return card->rememberBox().get_active(); }));
  clickOn(card->allowButton());
  ASSERT_TRUE(titleStartsWith("stream 1 ")) << title();

  privacy::SavedPermissions saved(*storage, now);
  privacy::SavedPermissionList list(privacy::SavedPermissionWords::fromCore(), kit::Shape::rounded);
  list.onChoose = [&](const privacy::SavedPermissionEntry& entry, privacy::SavedPermissionChoice choice,
                      std::optional<std::size_t>) {
    if (choice != privacy::SavedPermissionChoice::askNextTime) return;
    base::spawn([](privacy::SavedPermissions& model, privacy::SavedPermissionEntry forgotten) -> base::Task<void> {
      co_await model.forget(std::move(forgotten));
    }(saved, entry));
  };
  base::Tracker following([&] { list.show(saved.state()); });
  saved.show();
  ASSERT_TRUE(testsupport::spinUntil([&] { return list.rows().size() == 1; }, 20s));
  EXPECT_EQ(list.rows()[0]->entry().site, site());
  EXPECT_EQ(list.rows()[0]->choice().selectedIndex(), 0);

  list.rows()[0]->choice().picked(2);
  ASSERT_TRUE(testsupport::spinUntil([&] { return list.rows().empty(); }, 20s));
  ASSERT_TRUE(openFreshPage());
  clickPage();
  EXPECT_NE(waitForCard(), nullptr) << title();
}

}  // namespace
}  // namespace velmora::window::testing
