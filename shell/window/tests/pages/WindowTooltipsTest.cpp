#include <gtkmm/label.h>

#include <string>

#include "shell/kit/ControlTooltip.hpp"
#include "shell/window/ChordLabel.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// What the pointer resting on a part of the window tells: the whole title of a tab whose row cuts
// it off, and the name and key of each icon button.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

// The text of the tooltip on show over the window, if any.
std::optional<std::string> shownTooltip(Gtk::Widget& root) {
  for (Gtk::Widget* child = root.get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    if (G_OBJECT_TYPE_NAME(child->gobj()) == std::string("GtkTooltipWindow")) {
      if (!child->get_visible() || !child->get_mapped()) continue;
      // The tooltip's text is its one label with words in it.
      std::optional<std::string> text;
      std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
        if (auto* label = dynamic_cast<Gtk::Label*>(&widget); label && !label->get_text().empty()) {
          text = label->get_text();
        }
        for (Gtk::Widget* part = widget.get_first_child(); part != nullptr; part = part->get_next_sibling()) {
          walk(*part);
        }
      };
      walk(*child);
      return text;
    }
  }
  return std::nullopt;
}

class WindowTooltipsTest : public WindowFixture {
 protected:
  // What a tooltip shows: one is expected, or none may come.
  enum class Expecting { aTooltip, none };

  // Rests the pointer on a point of a widget, after taking it off the window's parts; the tooltip
  // that shows. Expecting none, it is looked for over two seconds, as long as a tooltip takes.
  std::optional<std::string> hover(Gtk::Widget& widget, double x, double y, Expecting expecting = Expecting::aTooltip) {
    testsupport::moveTo(window_->window(), 1, 1);
    if (!testsupport::spinUntil([&] { return !shownTooltip(window_->window()).has_value(); }))
      ADD_FAILURE() << "the tooltip stayed: " << shownTooltip(window_->window()).value_or("");
    testsupport::moveTo(widget, x, y);
    const auto shown = [&] { return shownTooltip(window_->window()).has_value(); };
    if (expecting == Expecting::none) {
      static_cast<void>(testsupport::staysFalse(shown, 2s));
    } else if (!testsupport::spinUntil(shown)) {
      ADD_FAILURE() << "no tooltip showed";
    }
    return shownTooltip(window_->window());
  }
};

TEST_F(WindowTooltipsTest, ACutOffTabTitleShowsWholeAndAShortOneShowsNothing) {
  const std::string longTitle =
      "Quarterly figures of the northern region, second draft, with the corrections of the fourteenth";
  server_.page("/long", "<title>" + longTitle + "</title>");
  server_.page("/short", "<title>One</title>");
  auto& window = open(WindowOpening::addresses(
      {*browser::Url::parse(server_.url("/long")), *browser::Url::parse(server_.url("/short"))}));
  ASSERT_TRUE(testsupport::spinUntil([&] {
    int titled = 0;
    for (auto id : window.model().shownTabIDs()) {
      auto* row = window.browser().sidebar().tabList().tabRow(id);
      if (row != nullptr && (row->title().get_text().raw() == longTitle || row->title().get_text().raw() == "One"))
        ++titled;
    }
    return titled == 2;
  }));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  sidebar::TabRowView* longRow = nullptr;
  sidebar::TabRowView* shortRow = nullptr;
  for (auto id : window.model().shownTabIDs()) {
    auto* row = window.browser().sidebar().tabList().tabRow(id);
    (row->title().get_text() == "One" ? shortRow : longRow) = row;
  }
  ASSERT_NE(longRow, nullptr);
  ASSERT_NE(shortRow, nullptr);
  ASSERT_EQ(std::string(longRow->title().get_text()), longTitle);

  EXPECT_EQ(hover(*longRow, 60, longRow->get_height() / 2.0), longTitle);
  EXPECT_EQ(hover(*shortRow, 60, shortRow->get_height() / 2.0, Expecting::none), std::nullopt);
}

TEST_F(WindowTooltipsTest, TheIconButtonsSayTheirNameAndKey) {
  server_.page("/", "<title>Start</title>");
  auto& window = open(WindowOpening::addresses({*browser::Url::parse(server_.url("/"))}));
  ASSERT_TRUE(waitForLoad("/"));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  PageControls& controls = window.browser().sidebarControls();
  struct Case {
    kit::IconButton* button;
    std::string name;
    std::string action;
  };
  const Case cases[] = {
      {&controls.sidebarButton(), "Hide sidebar", "win.toggle-sidebar"},
      {&controls.backButton(), "Back", "win.go-back"},
      {&controls.forwardButton(), "Forward", "win.go-forward"},
      {&controls.reloadButton(), "Reload page", "win.reload-page"},
  };
  for (const auto& c : cases) {
    const auto key = chordLabelOf(c.action);
    ASSERT_TRUE(key.has_value()) << c.action;
    const std::string expected = c.name + " (" + *key + ")";
    EXPECT_EQ(kit::controlTooltip(c.name, key), expected);
    EXPECT_EQ(hover(*c.button, c.button->get_width() / 2.0, c.button->get_height() / 2.0), expected) << c.name;
  }
}

}  // namespace
}  // namespace velmora::window::testing
