#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/commandbar/views/ActionMapActing.hpp"
#include "shell/commandbar/views/WindowCommandBar.hpp"
#include "shell/memory/window/WindowMemory.hpp"
#include "shell/nests/views/NestsInWindow.hpp"
#include "shell/run/Run.hpp"

// The hook sets the program's owners are made with, as a maker that forgets a hook leaves them. A
// required hook has no do-nothing default, so its owner refuses the set; one given such a default
// would let an owner made without it pass unnoticed and do nothing for the user.
namespace velmora::app {
namespace {

struct HookSet {
  std::string_view owner;
  // Each required hook of the set as it is when nobody set it: whether it holds anything.
  std::vector<std::pair<std::string_view, bool>> required;
};

TEST(RequiredHookSets, AHookLeftAtItsDefaultFailsOnlyWhenItHasNoDefault) {
  const run::Run::Hooks run{};
  const nests::NestsInWindow::Hooks nests{};
  const commandbar::WindowCommandBar::Attachment commandBar{};
  const commandbar::ActionMapActing::Services acting{};
  const memory::WindowMemory::Services memory{};
  const std::vector<HookSet> sets{
      {"Run", {{"commandsChanged", bool(run.commandsChanged)}, {"quit", bool(run.quit)}}},
      {"NestsInWindow",
       {{"showActivePage", bool(nests.showActivePage)},
        {"focusPage", bool(nests.focusPage)},
        {"closeOtherPanels", bool(nests.closeOtherPanels)},
        {"nestHeader", bool(nests.nestHeader)},
        {"revealNestHeader", bool(nests.revealNestHeader)},
        {"setHeaderOpen", bool(nests.setHeaderOpen)},
        {"windowModels", bool(nests.windowModels)},
        {"tabBytes", bool(nests.tabBytes)},
        {"forgetClosedTab", bool(nests.forgetClosedTab)}}},
      {"WindowCommandBar",
       {{"announce", bool(commandBar.announce)},
        {"closePanels", bool(commandBar.closePanels)},
        {"restOffer", bool(commandBar.restOffer)},
        {"restOffered", bool(commandBar.restOffered)}}},
      {"ActionMapActing", {{"restOffer", bool(acting.restOffer)}, {"restOffered", bool(acting.restOffered)}}},
      {"WindowMemory", {{"refreshCommandBar", bool(memory.refreshCommandBar)}}},
  };
  for (const HookSet& set : sets) {
    for (const auto& [hook, isSet] : set.required) EXPECT_FALSE(isSet) << set.owner << "." << hook << " has a default";
  }
  // The optional hooks keep theirs: an owner made without them still works.
  EXPECT_TRUE(bool(acting.changed));
  EXPECT_TRUE(bool(commandBar.shape));
}

// An owner that needs no window refuses its set as a forgetful maker leaves it, naming every
// required hook.
TEST(RequiredHookSets, TheCommandBarsActingRefusesItsHooksLeftUnset) {
  try {
    commandbar::ActionMapActing acting(commandbar::ActionMapActing::Services{});
    FAIL() << "unset hooks passed";
  } catch (const std::invalid_argument& error) {
    EXPECT_EQ(std::string(error.what()), "ActionMapActing: required hooks unset: restOffer, restOffered");
  }
}

}  // namespace
}  // namespace velmora::app
