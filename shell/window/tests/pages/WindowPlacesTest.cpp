#include <gtkmm/label.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "shell/base/LogRecorder.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"

// What a feature attaching to a window meets: the window's actions, the history page's slot, what
// the window keeps for the feature and when it lets go.
namespace velmora::window {
namespace {

class WindowPlacesTest : public testing::WindowFixture {};

TEST_F(WindowPlacesTest, ActionsAreTheTablesAndTheFirstRegistrationStays) {
  auto& window = open(WindowOpening::startPage());
  // Made before the registrations, because the counts at the end read what those log.
  log::LogRecorder log;
  std::vector<std::string> ran;
  window.actions().add("toggle-downloads", [&] { ran.push_back("first"); });
  window.actions().add("toggle-downloads", [&] { ran.push_back("second"); });
  window.actions().add("no-such-command", [&] { ran.push_back("unknown"); });
  // The window's own command stays the window's.
  window.actions().add("close-tab", [&] { ran.push_back("stolen"); });
  window.window().activate_action("win.toggle-downloads");
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
  EXPECT_FALSE(window.window().lookup_action("no-such-command"));
  const auto count = [&](std::string_view words) {
    return std::ranges::count_if(log.messages("app"), [&](const std::string& line) { return line.contains(words); });
  };
  // The two are the second "toggle-downloads" and "close-tab", which the window had already
  // registered itself.
  EXPECT_EQ(count("registered twice"), 2);
  EXPECT_EQ(count("not in the window command table"), 1);
}

TEST_F(WindowPlacesTest, AValidatedCommandIsCheckedAgainBeforeItsHandlerRuns) {
  auto& window = open(WindowOpening::startPage());
  const std::size_t before = window.model().tabs().size();
  auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(window.window().lookup_action("close-other-tabs"));
  ASSERT_TRUE(action);
  EXPECT_FALSE(action->get_enabled());
  // Even when something enables the item, nothing closes while the command may not act.
  action->set_enabled(true);
  // A disabled action drops its activation before any handler runs, so only with the action
  // enabled does this reach the handler's own check.
  window.window().activate_action("win.close-other-tabs");
  EXPECT_EQ(window.model().tabs().size(), before);
}

// The window takes ownership of the page, so the test follows it through a vector of its own,
// which gets one id for each showFor call.
class StandInPage final : public InternalPageSlot {
 public:
  explicit StandInPage(std::vector<browser::TabId>& shown) : shown_(shown) {}
  Gtk::Widget& view() override { return label_; }
  void showFor(std::uint64_t tab) override { shown_.push_back(tab); }

 private:
  Gtk::Label label_{"History"};
  std::vector<browser::TabId>& shown_;
};

TEST_F(WindowPlacesTest, TheHistoryPageStandsInThePageAreaWhileTheActiveTabShowsHistory) {
  auto& window = open(WindowOpening::startPage());
  std::vector<browser::TabId> shown;
  auto page = std::make_unique<StandInPage>(shown);
  // Taken before the move, which leaves `page` null. The label is a member of the page object, and
  // that object stays where it is when its pointer moves.
  Gtk::Widget& view = page->view();
  window.setHistoryPage(std::move(page));
  PageArea& area = window.browser().pageArea();
  EXPECT_FALSE(area.holds(view));

  const browser::TabRef history = window.model().showHistory();
  // Called after each change of the active tab in the model, before the page area is asked what it
  // holds.
  window.browser().showActivePage();
  EXPECT_TRUE(area.holds(view));
  EXPECT_EQ(shown, (std::vector<browser::TabId>{history->id}));

  window.model().openAddress(*browser::Url::parse("about:blank"), browser::TabChoice::newTab);
  window.browser().showActivePage();
  EXPECT_FALSE(area.holds(view));
  // The same view must come back, so leaving the area may not destroy the page.
  window.model().selectTab(history->id);
  window.browser().showActivePage();
  EXPECT_TRUE(area.holds(view));
}

TEST_F(WindowPlacesTest, WhatTheWindowKeepsGoesLastFirstWhenItIsLetGo) {
  auto& window = open(WindowOpening::startPage());
  std::vector<std::string> gone;
  struct Noting {
    std::vector<std::string>& gone;
    std::string name;
    ~Noting() { gone.push_back(name); }
  };
  window.keep(std::make_unique<Noting>(gone, "first"));
  // The reference that keep returns points at the kept object, so it must not be used after
  // dropKept.
  auto& second = window.keep(std::make_unique<Noting>(gone, "second"));
  EXPECT_EQ(second.name, "second");
  // Going last first lets a later object still use an earlier one while it is destroyed.
  window.dropKept();
  EXPECT_EQ(gone, (std::vector<std::string>{"second", "first"}));
}

TEST_F(WindowPlacesTest, ClosingHooksRunWhenTheUserClosesTheWindow) {
  auto& window = open(WindowOpening::startPage());
  std::vector<std::string> calls;
  window.whenClosing([&] { calls.push_back("feature"); });
  window.onClose = [&] { calls.push_back("application"); };
  // GTK treats this as a press of the title bar's close button, so the window's closing path runs.
  window.window().close();
  EXPECT_EQ(calls, (std::vector<std::string>{"feature", "application"}));
}

}  // namespace
}  // namespace velmora::window
