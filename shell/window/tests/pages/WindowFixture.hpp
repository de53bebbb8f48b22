#pragma once

#include <gtest/gtest.h>
#include <gtkmm/application.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/base/Clock.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/window/BrowserWindow.hpp"
#include "shell/window/BrowserWindowController.hpp"
#include "shell/window/StandardWindowServices.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/TestServer.hpp"

// A browser window over real web views in memory, the shared test server and timers the test moves.
namespace velmora::window::testing {

class OneNest final : public sidebar::SidebarNests {
 public:
  std::optional<std::string> nestName(const std::string&) const override { return "Home"; }
};

// Wake limits that expire only when the test says so.
class ManualTimers final : public WakeTimers {
 public:
  struct Entry {
    std::chrono::milliseconds delay;
    std::function<void()> expired;
    bool cancelled = false;
  };
  class EntryHandle final : public Handle {
   public:
    explicit EntryHandle(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
    ~EntryHandle() override { entry_->cancelled = true; }

   private:
    std::shared_ptr<Entry> entry_;
  };

  std::unique_ptr<Handle> start(std::chrono::milliseconds delay, std::function<void()> expired) override {
    auto entry = std::make_shared<Entry>(Entry{delay, std::move(expired)});
    started.push_back(entry);
    return std::make_unique<EntryHandle>(entry);
  }
  // Runs every started limit that is still running; answers how many ran.
  int expireAll() {
    int ran = 0;
    for (auto& entry : started) {
      if (entry->cancelled) continue;
      entry->cancelled = true;
      entry->expired();
      ++ran;
    }
    return ran;
  }
  std::vector<std::shared_ptr<Entry>> started;
};

class WindowFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(testsupport::ensureGtk()); }

  void SetUp() override {
    defaults_ = std::make_unique<settings::Settings>(folder_.path() / "settings.ini");
    standard_ =
        std::make_unique<StandardWindowServices>(*defaults_, nests_, pages::WebsiteStorage::inMemory, folder_.path());
    services_ = standard_->services();
    services_.shownNest = [] { return std::string("NEST"); };
    services_.clock = &clock_;
    services_.timers = &timers_;
    services_.onAnnounce = [this](const std::string& text, int priority) { announced.emplace_back(text, priority); };
  }

  void TearDown() override { window_.reset(); }

  BrowserWindowController& open(WindowOpening opening) {
    window_ = BrowserWindowController::open(nullptr, services_, std::move(opening));
    return *window_;
  }

  browser::TabRef active() { return window_->model().activeTab(); }

  // An application of the test program's own with the program's chords, one for the whole run: a
  // registered application stays on the session bus after the test lets it go, so a second one
  // could not register. A window opened with it answers real keys as the program's windows do.
  static Gtk::Application& chordedApplication() {
    static const Glib::RefPtr<Gtk::Application> made = [] {
      auto app = Gtk::Application::create("", Gio::Application::Flags::NON_UNIQUE);
      app->register_application();
      installChords(*app);
      return app;
    }();
    return *made;
  }

  // Rests the tab and wakes it again through the window, as a move to another login group does;
  // answers whether it rested.
  [[nodiscard]] bool restAndWake(browser::TabId id) {
    std::optional<bool> rested;
    base::spawn([](BrowserViewController& browser, browser::TabId tab, std::optional<bool>& out) -> base::Task<void> {
      out = co_await browser.resting().restAndWake(tab);
    }(window_->browser(), id, rested));
    if (!testsupport::spinUntil([&] { return rested.has_value(); })) ADD_FAILURE() << "the tab never rested and woke";
    return rested.value_or(false);
  }

  // Waits until the active tab's page has finished loading an address with the path.
  [[nodiscard]] bool waitForLoad(const std::string& path, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const bool loaded = testsupport::spinUntil(
        [&] {
          auto tab = active();
          if (!tab) return false;
          const auto page = tab->page.peek();
          return page.url && page.url->text().ends_with(path) && !page.isLoading && page.hasCommittedPage;
        },
        limit);
    if (!loaded) {
      auto tab = active();
      if (!tab) {
        ADD_FAILURE() << path << " never loaded; the window has no active tab";
      } else {
        const auto page = tab->page.peek();
        ADD_FAILURE() << path << " never loaded; the active tab shows \"" << (page.url ? page.url->text() : "") << "\""
                      << (page.isLoading ? ", loading" : "")
                      << (page.hasCommittedPage ? "" : ", with nothing committed");
      }
    }
    return loaded;
  }

  // Runs a window command as a user does, once its menu item shows enabled: the commands follow the
  // window's state a main-loop turn after it changes. False when it never became enabled.
  [[nodiscard]] static bool runCommand(BrowserWindowController& window, const std::string& action) {
    const bool enabled = testsupport::spinUntil([&] {
      const auto found = window.window().lookup_action(action);
      return found && found->get_enabled();
    });
    window.window().activate_action("win." + action);
    return enabled;
  }

  testsupport::TemporaryFolder folder_;
  testsupport::TestServer server_;
  std::unique_ptr<settings::Settings> defaults_;
  OneNest nests_;
  std::unique_ptr<StandardWindowServices> standard_;
  base::ManualClock clock_;
  ManualTimers timers_;
  WindowServices services_;
  std::unique_ptr<BrowserWindowController> window_;
  std::vector<std::pair<std::string, int>> announced;
};

// The address of a path on the test server.
inline browser::Url urlOf(const testsupport::TestServer& server, const std::string& path) {
  return *browser::Url::parse(server.url(path));
}

// A page that is one large clickable area: the click's handler or link does the rest.
inline std::string clickablePage(const std::string& inner) {
  return "<title>Opener</title><style>body{margin:0} .area{display:block;width:400px;height:200px}</style>" + inner;
}

}  // namespace velmora::window::testing
