/*
 * Checks how the window's actions become rows: when one is offered, and whether its end shows keys
 * or the memory it would free.
 */
#include <gtest/gtest.h>

#include "shell/commandbar/WindowActionRows.hpp"

namespace velmora::commandbar {
namespace {

const KeyHint kReloadKeys{"Ctrl+R", "Control R"};

TEST(WindowActionRows, MenuCommandsOfferedWhileEnabledWithTheirKeys) {
  // A disabled command gives no row at all, while missing keys only leave the row's end empty and
  // shorten its label.
  EXPECT_EQ(menuActionRow(Action::reload, "Reload page", false, kReloadKeys), std::nullopt);
  EXPECT_EQ(menuActionRow(Action::reload, "Reload page", true, kReloadKeys),
            (ActionRow{Action::reload, "Reload page", ActionRow::Keys{"Ctrl+R"}, "Reload page, Control R"}));
  EXPECT_EQ(menuActionRow(Action::reload, "Reload page", true, std::nullopt),
            (ActionRow{Action::reload, "Reload page", std::nullopt, "Reload page"}));
}

TEST(WindowActionRows, TheRestOfferCountsItsTabs) {
  EXPECT_EQ(restOfferedRow(1, "1.2 GB"),
            (ActionRow{Action::restOffered, "Rest 1 tab", ActionRow::Figure{"frees \u2248 1.2 GB"},
                       "Rest 1 tab, frees about 1.2 GB"}));
  EXPECT_EQ(restOfferedRow(4, "300 MB").title, "Rest 4 tabs");
}

TEST(WindowActionRows, RestThisTabShowsWhatItFrees) {
  const ActionRow menu{Action::restThisTab, "Rest this tab", ActionRow::Keys{"Ctrl+Shift+R"},
                       "Rest this tab, Control Shift R"};
  const ActionRow withFigure{Action::restThisTab, "Rest this tab", ActionRow::Figure{"frees \u2248 80 MB"},
                             "Rest this tab, frees about 80 MB"};
  // The figure may come with or without its own sign and with stray white space; each spelling has
  // to end as a single sign before 80 MB.
  EXPECT_EQ(restThisTabRow(menu, std::string("\u2248 80 MB")), withFigure);
  EXPECT_EQ(restThisTabRow(menu, std::string("80 MB")), withFigure);
  EXPECT_EQ(restThisTabRow(menu, std::string("\u2248\t 80 MB ")), withFigure);
  // With no figure to show, the menu row keeps its keys.
  EXPECT_EQ(restThisTabRow(menu, std::nullopt), menu);
}

}  // namespace
}  // namespace velmora::commandbar
