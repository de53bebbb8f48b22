#include <gtest/gtest.h>

#include "shell/base/LogRecorder.hpp"
#include "shell/setup/ImportCommand.hpp"
#include "shell/setup/SetupModel.hpp"
#include "shell/setup/tests/SetupFakes.hpp"

// Faults of the setup as first built, each reproduced as the user meets it.
namespace velmora::setup {
namespace {

using namespace fakes;

// A second Import press (or Return) while the Nests are being made makes them once.
TEST(SetupMends, ASecondImportWhileApplyingMakesNothingTwice) {
  Harness h;
  h.source.arc.push_back(twoSpaces());
  h.show(Browser::arc);
  h.nests.gate.emplace();
  h.apply();
  EXPECT_TRUE(h.model.isApplying());
  EXPECT_FALSE(h.model.canImport());
  h.apply();
  h.model.toggle(Row::nest(0));
  EXPECT_EQ(h.model.ticked().size(), 3u);
  h.nests.gate->finish();
  settle();
  EXPECT_EQ(h.nests.imports.size(), 1u);
  EXPECT_EQ(h.pinned.size(), 1u);
  EXPECT_EQ(h.front->tabsInNest("M1").size(), 2u);
  EXPECT_EQ(h.model.state(), (State{state::Done{Figures{2, 1, 3, 3}}}));
  EXPECT_FALSE(h.model.isApplying());
}

// The card's window closes while the Nests are being made: they stay with their tabs and the
// favourites are pinned, but nothing else of the ended pass reaches the next one.
TEST(SetupMends, AClosedPassesLateApplyBringsItsTabsButNoCard) {
  Harness h;
  h.source.arc.push_back(twoSpaces());
  h.show(Browser::arc);
  h.nests.gate.emplace();
  h.apply();
  h.model.windowClosing(*h.front);
  ASSERT_EQ(h.model.state(), State{state::Closed{}});
  h.show(Browser::safari);
  log::LogRecorder recorder;
  h.nests.gate->finish();
  settle();
  EXPECT_EQ(h.nests.imports.size(), 1u);
  EXPECT_EQ(h.model.state(), State{state::AwaitingFile{}});
  EXPECT_EQ(h.pinned.size(), 1u);
  EXPECT_EQ(h.front->tabsInNest("M1").size(), 2u);
  EXPECT_EQ(h.front->tabsInNest("M2").size(), 1u);
  EXPECT_EQ(h.model.firstImported(), std::nullopt);
  EXPECT_EQ(recorder.messages("setup"),
            std::vector<std::string>{"imported 2 Nests, 3 tabs and 3 favourites after the setup moved on"});
  EXPECT_FALSE(h.model.isApplying());
}

// "Import from Chrome…" from the settings window: the browser window comes forward as the command
// starts, before the read, not when the card is ready; a command while a setup runs does neither.
TEST(SetupMends, AnImportCommandBringsTheWindowForwardBeforeItReads) {
  Harness h;
  h.source.hold("chrome");
  std::vector<State> broughtForwardIn;
  const auto bringForward = [&] {
    broughtForwardIn.push_back(h.model.state());
    EXPECT_TRUE(h.source.calls.empty());
  };
  EXPECT_TRUE(startImport(h.model, Browser::chrome, bringForward));
  settle();
  EXPECT_EQ(broughtForwardIn, std::vector<State>{State{state::Closed{}}});
  EXPECT_EQ(h.source.calls, std::vector<std::string>{"chrome"});
  EXPECT_EQ(h.model.state(), State{state::Reading{}});
  EXPECT_FALSE(startImport(h.model, Browser::arc, bringForward));
  EXPECT_EQ(broughtForwardIn.size(), 1u);
  h.source.open("chrome");
  settle();
}

TEST(SetupMends, AReadThatEndsAfterItsPassChangesNothing) {
  Harness h;
  h.source.hold("arc");
  h.source.arc.push_back(twoSpaces());
  h.show(Browser::arc);
  ASSERT_EQ(h.model.state(), State{state::Reading{}});
  h.model.close();
  h.source.open("arc");
  settle();
  EXPECT_EQ(h.model.state(), State{state::Closed{}});
  EXPECT_EQ(h.shows, 0);
}

// A chosen file's read that ends after the user closed the card, or after a newer pass began, or
// after a newer choice, brings nothing back.
TEST(SetupMends, ALateChosenFileShowsNoCard) {
  {
    Harness h;
    h.show(Browser::safari);
    h.source.hold("safari");
    h.source.safariFiles.push_back(twoSpaces());
    h.chooseFile("/a.zip");
    h.model.skipStep();
    h.source.open("safari");
    settle();
    EXPECT_EQ(h.model.state(), State{state::Closed{}});
    EXPECT_EQ(h.shows, 1);
  }
  {
    Harness h;
    h.show(Browser::safari);
    h.source.hold("safari");
    h.source.safariFiles.push_back(twoSpaces());
    h.chooseFile("/a.zip");
    h.model.close();
    h.show(Browser::safari);
    h.source.open("safari");
    settle();
    EXPECT_EQ(h.model.state(), State{state::AwaitingFile{}});
  }
  {
    // Only the latest choice counts, whichever read ends last.
    Harness h;
    h.show(Browser::arc);
    h.source.hold("sidebar");
    h.source.sidebarFiles.push_back(twoSpaces());
    h.source.sidebarFiles.push_back(std::unexpected(ImportProblem::newer));
    h.chooseFile("/first.json");
    h.chooseFile("/second.json");
    h.source.open("sidebar");
    settle();
    EXPECT_EQ(h.source.calls, (std::vector<std::string>{"arc", "sidebar /first.json", "sidebar /second.json"}));
    EXPECT_EQ(h.model.state(), State{state::Problem{ImportProblem::newer}});
  }
}

// The done card counts the favourites actually pinned; the ones left out are logged.
TEST(SetupMends, DoneCountsWhatWasPinned) {
  Harness h;
  vi::SidebarImport read;
  read.nests.push_back(importNest("Work", {tabEntry("A", "https://a.example/"), tabEntry("J", "javascript:alert(1)"),
                                           folderEntry("F", {tab("L", "file:///etc/passwd")})}));
  read.favorites = {tab("X", "https://x.example/"), tab("J", "javascript:alert(1)"), tab("L", "file:///etc/passwd")};
  h.source.arc.push_back(read);
  h.show(Browser::arc);
  log::LogRecorder recorder;
  h.apply();
  ASSERT_EQ(h.pinned.size(), 1u);
  ASSERT_EQ(h.pinned[0].size(), 1u);
  EXPECT_EQ(h.pinned[0][0].first.text(), "https://x.example/");
  EXPECT_EQ(h.model.state(), (State{state::Done{Figures{1, 1, 1, 1}}}));
  const auto tabs = h.front->tabsInNest("M1");
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_EQ(recorder.messages("setup"),
            (std::vector<std::string>{"left out 2 tabs and 2 favourites that aren't web addresses",
                                      "imported 1 Nests, 1 tabs and 1 favourites in 0 ms"}));
}

// A card with no window to carry it closes the setup instead of holding it for the run.
TEST(SetupMends, ACardWithoutAWindowClosesTheSetup) {
  for (const bool noWindow : {true, false}) {
    Harness h;
    if (noWindow) {
      h.model.frontWindow = [] { return nullptr; };
    } else {
      h.windowShown = false;
    }
    h.source.arc.push_back(twoSpaces());
    log::LogRecorder recorder;
    h.show(Browser::arc);
    EXPECT_EQ(h.model.state(), State{state::Closed{}});
    EXPECT_EQ(recorder.messages("setup").back(), "the setup closed: no browser window to show it");
    // The next import command finds the setup closed and runs.
    h.windowShown = true;
    h.model.frontWindow = [&h]() -> browser::BrowserModel* { return h.front.get(); };
    h.show(Browser::safari);
    EXPECT_EQ(h.model.state(), State{state::AwaitingFile{}});
  }
}

}  // namespace
}  // namespace velmora::setup
