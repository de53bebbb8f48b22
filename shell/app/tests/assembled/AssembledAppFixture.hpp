#pragma once

#include <gtest/gtest.h>
#include <gtkmm/application.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/app/BrowserApp.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/history/HistoryEngine.hpp"
#include "shell/kit/ApplicationAppearance.hpp"
#include "shell/memory/RestOffers.hpp"
#include "shell/nests/Nests.hpp"
#include "shell/sessions/Sessions.hpp"
#include "shell/setup/SetupModel.hpp"
#include "shell/sidebar/PinnedTabs.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/storage/WriteTrouble.hpp"
#include "shell/window/BrowserWindowController.hpp"
#include "shell/window/StandardWindowServices.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/TestServer.hpp"

// The program as it runs, in this test process: the application's own start (its commands, every
// feature's attach functions, the real run of engines and models, the launch that opens the first
// window), on a desktop of its own. Each test starts it anew and quits it through the quit path.
namespace velmora::app::testing {

// XDG folders under a temporary folder and the test host, set before main so that GLib never reads
// the real ones; the store and the website data then live in memory.
struct OwnDesktop {
  std::filesystem::path root;
  OwnDesktop() {
    char pattern[] = "/tmp/velmora-assembled-XXXXXX";
    root = ::mkdtemp(pattern);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    ::setenv("VELMORA_TEST_HOST", "1", 1);
  }
  ~OwnDesktop() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

// The first widget under `root`, depth first, that `matches`.
inline Gtk::Widget* findWidget(Gtk::Widget& root, const std::function<bool(Gtk::Widget&)>& matches) {
  if (matches(root)) return &root;
  for (Gtk::Widget* child = root.get_first_child(); child != nullptr; child = child->get_next_sibling())
    if (Gtk::Widget* found = findWidget(*child, matches)) return found;
  return nullptr;
}

inline Gtk::Widget* findNamed(Gtk::Widget& root, const std::string& name) {
  return findWidget(root, [&](Gtk::Widget& widget) { return widget.get_name().raw() == name; });
}

// The label texts of a window, depth first.
inline std::vector<std::string> labelTexts(Gtk::Widget& root) {
  std::vector<std::string> texts;
  findWidget(root, [&](Gtk::Widget& widget) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) texts.push_back(label->get_text());
    return false;
  });
  return texts;
}

// The shown toplevel named `name`, none when there is none.
inline Gtk::Window* shownWindowNamed(const std::string& name) {
  for (Gtk::Window* window : Gtk::Window::list_toplevels())
    if (window->get_name().raw() == name && window->get_visible()) return window;
  return nullptr;
}

class AssembledApp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(testsupport::ensureGtk()) << "no display"; }

  void SetUp() override {
    application_ = sharedApplication();
    browser_ = std::make_unique<BrowserApp>(*application_);
    browser_->start();
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return browser_->course().hasLaunched() && front() != nullptr && run().sampler() != nullptr; },
        std::chrono::seconds(60)))
        << "the first window did not open";
  }

  void TearDown() override {
    if (!browser_) return;
    browser_->quit();
    EXPECT_TRUE(testsupport::spinUntil(
        [&] {
          for (const auto& message : log_.messages("app"))
            if (message.starts_with("quit: ") && message.find("the store is closed") != std::string::npos) return true;
          return false;
        },
        std::chrono::seconds(30)))
        << "the program's quit never closed its store";
    browser_.reset();
    testsupport::spinFor(std::chrono::milliseconds(50));
  }

  // One application for every test of the process, as the program has one: a registered application
  // keeps its name on the bus for as long as the process runs. Each test's start installs its own
  // commands on it again.
  static Glib::RefPtr<Gtk::Application> sharedApplication() {
    static const Glib::RefPtr<Gtk::Application> application = [] {
      auto made = Gtk::Application::create("", Gio::Application::Flags::NON_UNIQUE);
      // The launch activates the application; the program's own answer is its window, already open.
      made->signal_activate().connect([] {});
      made->register_application();
      return made;
    }();
    return application;
  }

  run::Run& run() { return browser_->run(); }
  window::BrowserWindowController* front() { return run().preferredWindow(); }

  // Opens the address in the window's active tab and waits until its page has loaded.
  browser::TabRef load(window::BrowserWindowController& window, const std::string& url) {
    window.model().openAddress(*browser::Url::parse(url), browser::TabChoice::current);
    browser::TabRef tab = window.model().activeTab();
    EXPECT_TRUE(testsupport::spinUntil(
        [&] {
          const auto page = tab->page.peek();
          return page.url && page.url->text() == url && !page.isLoading && page.hasCommittedPage;
        },
        std::chrono::seconds(20)))
        << url;
    return tab;
  }

  log::LogRecorder log_;
  testsupport::TestServer server_;
  Glib::RefPtr<Gtk::Application> application_;
  std::unique_ptr<BrowserApp> browser_;
};

}  // namespace velmora::app::testing
