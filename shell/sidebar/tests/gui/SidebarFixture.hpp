#pragma once

#include <gtest/gtest.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "shell/sidebar/SidebarViewController.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/RealInput.hpp"

namespace velmora::sidebar::testing {

class Names : public SidebarNests {
 public:
  std::map<std::string, std::string> names{{"A", "Home"}, {"B", "Work"}};
  std::optional<std::string> nestName(const std::string& id) const override {
    const auto found = names.find(id);
    if (found == names.end()) return std::nullopt;
    return found->second;
  }
};

// A window on the test display holding one sidebar over a real window model of Nest "A".
class SidebarFixture : public ::testing::Test {
 protected:
  std::shared_ptr<browser::TabCounters> counters = std::make_shared<browser::TabCounters>();
  browser::BrowserModel model{counters, "A"};
  Names nests;
  std::unique_ptr<SidebarViewController> sidebar;
  std::unique_ptr<Gtk::Window> window;
  // Whether the rows show their tabs' memory figures.
  bool figuresShown = false;

  void SetUp() override {
    if (!testsupport::ensureGtk()) GTEST_SKIP() << "no display";
    // Lifted rows land at once unless a test asks for the motion.
    setAnimations(false);
  }
  static void setAnimations(bool on) { Gtk::Settings::get_default()->property_gtk_enable_animations() = on; }
  void TearDown() override {
    if (window) {
      window->unset_child();
      window->destroy();
    }
    sidebar.reset();
    testsupport::spinFor(std::chrono::milliseconds(20));
  }

  // A resting tab titled `title` at the end of a Nest's list.
  browser::TabRef add(const std::string& title, const std::string& nest = "A") {
    browser::TabRef tab = browser::Tab::resting(*counters, "https://" + title + ".example/", title);
    model.appendTab(nest, tab);
    return tab;
  }
  // Makes the sidebar, lets `wire` set its callbacks, and shows it in a focused window.
  void open(int height = 600, const std::function<void(SidebarViewController&)>& wire = {}) {
    sidebar = std::make_unique<SidebarViewController>(
        model, nests, [this] { return figuresShown; }, SidebarViewController::Options{});
    if (wire) wire(*sidebar);
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(264, height);
    window->set_child(sidebar->view());
    window->present();
    ASSERT_TRUE(testsupport::focusWindow(*window));
    settle();
  }
  void settle() { testsupport::spinFor(std::chrono::milliseconds(80)); }
  TabListView& list() { return sidebar->tabList(); }
};

}  // namespace velmora::sidebar::testing
