/*
 * Checks how action rows and their spoken labels follow from two GIO action groups, and how an
 * open model keeps up when a command is switched. The first test feeds chords, memory figure and
 * rest offer from local variables, so changing a variable changes the next row asked for. The
 * second connects `changed` to a real model and turns the main loop by hand, since the updates are
 * awaited there.
 */
#include <giomm/init.h>
#include <giomm/simpleactiongroup.h>
#include <gtest/gtest.h>

#include <vector>

#include "shell/commandbar/CommandBarModel.hpp"
#include "shell/commandbar/tests/CommandBarFakes.hpp"
#include "shell/commandbar/views/ActionMapActing.hpp"

namespace velmora::commandbar {
namespace {

TEST(ActionMapActing, OffersEnabledCommandsWithTheirKeysAndRunsThem) {
  Gio::init();
  auto window = Gio::SimpleActionGroup::create();
  auto application = Gio::SimpleActionGroup::create();
  std::vector<std::string> ran;
  window->add_action("reload-page", [&] { ran.push_back("reload"); });
  window->add_action("copy-address", [&] { ran.push_back("copy"); });
  auto rest = window->add_action("rest-tab", [&] { ran.push_back("rest"); });
  auto reopen = application->add_action("reopen-closed-tab", [&] { ran.push_back("reopen"); });
  // The action stays in its group but is disabled, so it must give no row and must not run.
  reopen->set_enabled(false);
  std::optional<std::string> figure;
  std::optional<ActionMapActing::RestOffer> offer;
  // "copy-address" has no chord here, which is why its row below has no keys and its label is just
  // the title.
  ActionMapActing acting({window.get(), application.get(),
                          [](std::string_view action) -> std::optional<std::string> {
                            if (action == "win.reload-page") return "<Control>r";
                            if (action == "win.rest-tab") return "<Control><Shift>r";
                            return std::nullopt;
                          },
                          [&] { return figure; }, [&] { return offer; }, [&] { ran.push_back("offer"); }});

  // The same chord appears in two forms: "Ctrl+R" to be drawn and "Control R" to be spoken.
  EXPECT_EQ(acting.actionRow(Action::reload),
            (ActionRow{Action::reload, "Reload page", ActionRow::Keys{"Ctrl+R"}, "Reload page, Control R"}));
  EXPECT_EQ(acting.actionRow(Action::copyAddress),
            (ActionRow{Action::copyAddress, "Copy address", std::nullopt, "Copy address"}));
  EXPECT_EQ(acting.actionRow(Action::reopenClosed), std::nullopt);
  // `offer` is still empty, so there is nothing to rest and no row.
  EXPECT_EQ(acting.actionRow(Action::restOffered), std::nullopt);
  EXPECT_EQ(acting.actionRow(Action::restThisTab)->label, "Rest this tab, Control Shift R");
  // Once a figure is known the label speaks it in place of the chord, with the "almost equal" sign
  // read as "about".
  figure = "\u2248 90 MB";
  EXPECT_EQ(acting.actionRow(Action::restThisTab)->label, "Rest this tab, frees about 90 MB");
  rest->set_enabled(false);
  EXPECT_EQ(acting.actionRow(Action::restThisTab), std::nullopt);
  offer = ActionMapActing::RestOffer{3, "1.1 GB"};
  EXPECT_EQ(acting.actionRow(Action::restOffered)->title, "Rest 3 tabs");

  // "rest-tab" and "reopen-closed-tab" are both disabled by now, so neither shows up in `ran`. The
  // order is that of `allActions`, not the order in which the actions were added.
  for (const Action action : allActions) acting.perform(action);
  EXPECT_EQ(ran, (std::vector<std::string>{"offer", "reload", "copy"}));
}

// An open bar's action rows follow a command that turns on or off while it is open.
TEST(ActionMapActing, AnOpenBarsRowsFollowACommandTurningOnAndOff) {
  Gio::init();
  auto window = Gio::SimpleActionGroup::create();
  auto application = Gio::SimpleActionGroup::create();
  window->add_action("reload-page", [] {});
  auto reopen = application->add_action("reopen-closed-tab", [] {});
  reopen->set_enabled(false);
  testing::FakeWindow own;
  CommandBarModel model{own.tabs,
                        {[&own] { return std::vector<CommandBarWindow*>{&own}; }, nullptr,
                         [] { return velmora_interface::SearchEngine::google; }}};
  ActionMapActing::Services services{window.get(), application.get()};
  // No offer is made in this test, so the rows looked at depend on the action groups alone.
  services.restOffer = [] { return std::optional<ActionMapActing::RestOffer>(); };
  services.restOffered = [] {};
  int changes = 0;
  // Makes the same two model calls as `WindowCommandBar::attach` and counts how often it is told
  // of a change.
  services.changed = [&] {
    ++changes;
    model.advanceGeneration();
    model.refresh();
  };
  ActionMapActing acting(std::move(services));
  model.acting = &acting;
  // Runs what is pending on the main loop without blocking, until nothing is left.
  const auto turns = [] {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  };
  const auto offersReopen = [&] {
    for (const Row& row : model.rows())
      if (row.title() == "Reopen closed tab") return true;
    return false;
  };
  model.open(CommandBarModel::Purpose::newTab);
  model.textChanged("re");
  turns();
  // Sets the starting point: without it, the row seen after enabling could have been there all
  // along.
  ASSERT_FALSE(offersReopen());

  reopen->set_enabled(true);
  turns();
  EXPECT_TRUE(offersReopen());
  // Three switches with no loop turn between them end in the disabled state. They must arrive as
  // one change, which with the earlier enabling makes the 2 counted below.
  reopen->set_enabled(false);
  reopen->set_enabled(true);
  reopen->set_enabled(false);
  turns();
  EXPECT_FALSE(offersReopen());
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace velmora::commandbar
