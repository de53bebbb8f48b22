/*
 * Puts one BrowserModel through random operations and compares its lists, pinned copies, tab ids
 * and rest states with the pages the fake window holds. The test at the end picks the seeds, makes
 * a fresh RandomRun for each and loops over step, check and noteSeen in that order, because check
 * compares the ids it finds with those noted after earlier steps. All choices come from the run's
 * single random engine, so a seed fixes the sequence, and each draw added, removed or moved
 * changes what an old seed replays.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <sstream>

#include "shell/browser/tests/ModelTestSupport.hpp"

// Long random sequences of model operations from fixed seeds, with the model's invariants checked
// after every step. A failure names its seed; VELMORA_MODEL_SEED=N replays that one sequence.
namespace velmora::browser {
namespace {

using namespace testing;

// The constructor singles out "C", and the removal in step falls back on "A" and "B", so a change
// to these names needs a change there too.
const std::vector<std::string> nests = {"A", "B", "C"};

// One seeded sequence with its own model. Tabs, folders and places are looked up anew in each step
// and not kept from one to the next, since any step may close or move them; only the ids met so
// far are carried along.
class RandomRun {
 public:
  explicit RandomRun(std::uint64_t seed) : random_(seed) {
    // Nests "A" and "B" use the shared login group and "C" a separate one, so moving a tab between
    // "C" and another Nest also crosses login groups.
    f_.model.loginGroups = [](const std::string& nest) { return nest == "C" ? separateGroup() : LoginGroup::shared(); };
  }

  // Runs one operation; answers its name for the failure message.
  std::string step() {
    // The draw gives 0 to 21 with equal chances. Closing owns two of the numbers and so comes
    // twice as often as, say, openTabs; 13 has no case of its own and lands in default. An
    // operation that finds no fitting tab or folder does nothing, but its name is still returned.
    switch (pick(22)) {
      case 0:
        f_.model.openAddress(url("https://s" + std::to_string(pick(50)) + ".example/"),
                             pick(2) ? TabChoice::newTab : TabChoice::current);
        return "openAddress";
      case 1:
        f_.model.openTabs({url("https://o.example/")}, pick(2) ? Activation::activatesFirst : Activation::keepsActive);
        return "openTabs";
      case 2:
      case 3:
        if (auto t = anyTab()) f_.model.closeTab(t->id, pick(2) ? WakeNext::yes : WakeNext::no);
        return "closeTab";
      case 4:
        // The move is asynchronous, so it is run to its end here; check would otherwise look at a
        // half-finished move.
        if (auto t = anyTab()) base::runUntilDone(f_.model.moveTabToNest(t->id, anyNest()));
        return "moveTabToNest";
      case 5:
        pinOrUnpin();
        return "pin";
      case 6:
        // t stays in scope in the else branch, which is reached both when there is no tab and when
        // the draw was 0; that is why t is tested again beside the folder.
        if (auto t = anyTab(); t && pick(2)) {
          f_.model.newFolder(t->id);
        } else if (auto folder = anyFolder(); folder && t) {
          f_.model.moveTabToFolder(t->id, *folder);
        }
        return "folder";
      case 7:
        if (auto t = anyTab()) f_.model.removeFromFolder(t->id);
        // The folder is drawn again after a possible deletion, so the opening or closing below
        // works on a folder that still exists.
        if (auto folder = anyFolder(); folder && pick(3) == 0) f_.model.deleteFolder(*folder);
        if (auto folder = anyFolder()) {
          if (auto nest = f_.model.nestOfFolder(*folder)) {
            f_.model.setFolderOpen(*nest, *folder, pick(2) ? FolderState::open : FolderState::closed);
          }
        }
        return "unfolder";
      case 8:
        if (auto t = anyTab()) base::runUntilDone(f_.model.restTabInPlace(t->id));
        return "restTabInPlace";
      case 9:
        f_.model.showNest(anyNest());
        return "showNest";
      case 10:
        drop();
        return "drop";
      case 11:
        if (auto t = anyTab()) f_.model.selectTab(t->id);
        return "selectTab";
      case 12:
        if (auto t = anyTab())
          base::runUntilDone(f_.model.restTab(t->id, pick(2) ? RestWhen::always : RestWhen::unlessActive));
        return "restTab";
      case 14:
        f_.model.wakeAllTabs();
        return "wakeAllTabs";
      case 15:
        report();
        return "page report";
      case 16:
        if (pick(2)) {
          f_.model.goBack();
        } else {
          f_.model.reload();
        }
        return "goBack/reload";
      case 17:
        if (auto t = anyTab())
          f_.model.openLinkInNewTab(t->id, url("https://link.example/"),
                                    pick(2) ? OpenedPlacement::front : OpenedPlacement::background);
        return "openLinkInNewTab";
      case 18:
        if (auto t = anyTab()) f_.model.duplicateTab(t->id);
        return "duplicateTab";
      case 19:
        syncPinned();
        return "syncPinnedCopies";
      case 20:
        // Only a tab that is waking at this moment may finish waking; for another tab the step
        // passes without effect.
        if (auto t = anyTab(); t && t->restState.peek() == RestState::waking) f_.model.finishWaking(t);
        return "finishWaking";
      case 21:
        // Find is opened before it searches. With only two texts to choose from, the same text
        // often comes twice in a row, which tries the repeated search as well as the new one.
        f_.model.findInPage();
        base::runUntilDone(f_.model.find(pick(2) ? "a" : "b"));
        return "find";
      default:
        // Removal needs a second Nest to be left and is drawn one time in eight. The other Nest
        // must differ from the removed one: removing "A" names "B", removing "B" or "C" names "A".
        // The name comes from the fixed list above, not from listOrder, so it may be a Nest the
        // model doesn't have at that moment.
        if (pick(8) == 0 && f_.model.listOrder().size() > 1) {
          const auto gone = anyNest();
          std::string other = gone == "A" ? "B" : "A";
          f_.model.removeNest(gone, other);
        } else if (auto t = anyTab();
                   t && (f_.model.isPinnedCopy(t->id) || f_.model.nestOfTab(t->id) == f_.model.nestID())) {
          // Called just for a pinned copy or a tab of the Nest on screen, while selectTab above is
          // given tabs of any Nest.
          f_.model.setActiveTab(t->id);
        }
        return "removeNest/setActiveTab";
    }
  }

  // Every invariant, as a list of broken ones (empty when all hold).
  std::string check() const {
    // Findings are collected instead of stopping at the first, so one failure message shows all
    // rules the step broke.
    std::ostringstream broken;
    // A multiset, so that a tab lying in two lists, or in a list and among the pinned copies, is
    // counted twice and shows up below.
    std::multiset<TabId> seen;
    std::set<TabId> listed;
    for (const auto& [nest, list] : f_.model.lists()) {
      for (const auto& t : list.tabs()) {
        seen.insert(t->id);
        listed.insert(t->id);
        if (t->pinnedKey.peek()) broken << "list tab " << t->id << " has a pinned key; ";
      }
    }
    for (const auto& copy : f_.model.pinnedCopies()) {
      seen.insert(copy->id);
      if (!copy->pinnedKey.peek()) broken << "copy " << copy->id << " has no pinned key; ";
    }
    for (const TabId id : seen) {
      if (seen.count(id) != 1) broken << "tab " << id << " lies in " << seen.count(id) << " places; ";
      // Ids only rise: a tab not met before has a larger id than every tab met before.
      if (!everSeen_.contains(id) && id <= maxSeenBefore_) broken << "tab " << id << " reuses an old id; ";
    }
    for (const auto& [nest, list] : f_.model.lists()) {
      // A Nest may have no active tab. If it names one, that tab is in its own list or is a pinned
      // copy, which belongs to no single list.
      if (list.activeTabID && !list.findTab(*list.activeTabID) && !f_.model.isPinnedCopy(*list.activeTabID)) {
        broken << "Nest " << nest << " names absent or foreign tab " << *list.activeTabID << " as active; ";
      }
      const auto order = f_.model.listOrder();
      if (std::count(order.begin(), order.end(), nest) != 1) broken << "listOrder lacks " << nest << "; ";
    }
    // Each list was found exactly once in the order above, so equal sizes prove that the order
    // holds no id without a list.
    if (f_.model.listOrder().size() != f_.model.lists().size()) broken << "listOrder has extra ids; ";
    // The window hosts exactly the pages the tabs hold.
    for (const TabId id : seen) {
      const auto t = f_.model.tab(id);
      const auto hosted = f_.pages->hosted.find(id);
      // It must be the very page object the tab holds; another page hosted under the same id
      // counts as a disagreement.
      const bool isHosted = hosted != f_.pages->hosted.end() && hosted->second == t->navigator();
      if (t->hasPage() != isHosted) broken << "tab " << id << " page and window disagree; ";
      if (t->restState.peek() == RestState::resting && t->hasPage()) broken << "resting tab " << id << " has a page; ";
      // This covers waking tabs as well as resting ones: the kept page may go only once the tab is
      // awake.
      if (t->restState.peek() != RestState::awake && !t->restedPage)
        broken << "sleepy tab " << id << " keeps nothing; ";
    }
    // The loop above starts from the tabs and can't notice a page that outlived its tab, so this
    // one starts from the window.
    for (const auto& [id, page] : f_.pages->hosted) {
      if (!seen.contains(id)) broken << "the window hosts closed tab " << id << "; ";
    }
    return broken.str();
  }

  // Must run after check: noted earlier, the step's new ids would already count as seen and the
  // test for reused ids could not fire. The set is sorted, so its last element is the largest id.
  void noteSeen() {
    for (const auto& [nest, list] : f_.model.lists()) {
      for (const auto& t : list.tabs()) everSeen_.insert(t->id);
    }
    for (const auto& copy : f_.model.pinnedCopies()) everSeen_.insert(copy->id);
    if (!everSeen_.empty()) maxSeenBefore_ = *everSeen_.rbegin();
  }

 private:
  // Both bounds are inclusive, hence n - 1. n must be at least 1, since 0 would wrap around to a
  // huge bound; callers with a list that may be empty test that first.
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  std::string anyNest() { return nests[pick(nests.size())]; }

  // Draws evenly over the tabs of all lists and the pinned copies, which are added separately
  // because the lists don't hold them. Null when there are none, and then no random number is used
  // up.
  TabRef anyTab() {
    std::vector<TabRef> all;
    for (const auto& nest : f_.model.listOrder()) {
      auto nestTabs = f_.model.tabsInNest(nest);
      all.insert(all.end(), nestTabs.begin(), nestTabs.end());
    }
    const auto& copies = f_.model.pinnedCopies();
    all.insert(all.end(), copies.begin(), copies.end());
    if (all.empty()) return nullptr;
    return all[pick(all.size())];
  }

  std::optional<FolderId> anyFolder() {
    std::vector<FolderId> all;
    for (const auto& nest : f_.model.listOrder()) {
      // Following the pointer relies on each id in listOrder having a list, one of the rules check
      // tests after the step before.
      for (const auto& folder : f_.model.list(nest)->folders()) all.push_back(folder.id);
    }
    if (all.empty()) return std::nullopt;
    return all[pick(all.size())];
  }

  // Pins a list tab, unpins a copy, or closes a copy.
  void pinOrUnpin() {
    auto t = anyTab();
    if (!t) return;
    if (f_.model.isPinnedCopy(t->id)) {
      if (pick(2)) {
        f_.model.closeTab(t->id, WakeNext::no);
      } else {
        // The loose place is 0 to 4 whatever the length of the list, so it can lie past the end.
        f_.model.unpinTab(t->id, DropPlace{DropPlace::Loose{static_cast<std::uint32_t>(pick(5))}});
      }
      return;
    }
    // The key is built from the tab's id, so two tabs don't get the same one. The last argument
    // runs from -1 to 2; the cast comes before the subtraction because an unsigned 0 minus 1 would
    // wrap.
    f_.model.pinTab(t->id, "K" + std::to_string(t->id), static_cast<std::int64_t>(pick(4)) - 1);
  }

  // The application's pinned list changed elsewhere: one copy dropped, one new pinned tab.
  void syncPinned() {
    std::vector<PinnedTab> pinned;
    for (const auto& copy : f_.model.pinnedCopies()) {
      // Each copy is left out with a chance of one in four, so a sync may drop none, one or
      // several.
      if (pick(4) == 0) continue;
      pinned.push_back({*copy->pinnedKey.peek(), "https://pinned.example/", "Pinned"});
    }
    // "N" keys can't collide with the "K" keys of pinOrUnpin. The same number can be drawn again
    // while its copy is still there, so the model may be handed one key twice.
    if (pick(2)) pinned.push_back({"N" + std::to_string(pick(1000)), "https://new.example/", ""});
    f_.model.syncPinnedCopies(pinned);
  }

  // What a tab's page reports: a new state, a commit, a failure or the end of its process.
  void report() {
    auto t = anyTab();
    if (!t || !t->hasPage()) return;
    // A copy of the tab's present state, so that a report alters just the fields set below and
    // keeps the rest.
    PageState state = t->page.peek();
    switch (pick(5)) {
      case 0:
        state.isLoading = true;
        f_.model.pageChanged(state, t->id);
        break;
      case 1:
        state.isLoading = false;
        state.url = url("https://moved" + std::to_string(pick(9)) + ".example/");
        state.hasCommittedPage = true;
        // The new address is reported first and the commit after it, so the commit finds the tab
        // already at that address.
        f_.model.pageChanged(state, t->id);
        f_.model.pageCommitted(t->id);
        break;
      case 2: {
        PageFailure failure;
        failure.page = ErrorPage::stopped();
        failure.url = url("https://failed.example/");
        f_.model.pageFailed(failure, t->id);
        break;
      }
      case 3:
        f_.model.pageStopped(t->id);
        break;
      default:
        f_.model.blankTab(t);
        break;
    }
  }

  void drop() {
    const auto rows = f_.model.rows();
    auto t = anyTab();
    if (!t || f_.model.isPinnedCopy(t->id)) return;
    const DragItem item{DragItem::Tab{t->id}};
    // The places are asked for right before the move, with nothing changed in between, so they fit
    // the present layout.
    const auto targets = f_.model.dropPlaces(item);
    if (targets.empty()) return;
    const auto& target = targets[pick(targets.size())];
    const auto& half = pick(2) ? target.upper : target.lower;
    // Either half of a target may offer no place. Places among the pinned tabs are passed over
    // here; pinning is the work of pinOrUnpin.
    if (half && !std::holds_alternative<DropPlace::Pinned>(half->place.value)) f_.model.moveItem(item, half->place);
  }

  std::mt19937_64 random_;
  ModelFixture f_;
  std::set<TabId> everSeen_;
  // The largest id noted so far, 0 before the first note. After ids 1, 2 and 5 it is 5: a new tab
  // 6 passes, while a 4 turning up only now is reported.
  TabId maxSeenBefore_ = 0;
};

TEST(ModelInvariants, HoldAfterEveryStepOfRandomSequences) {
  std::vector<std::uint64_t> seeds;
  if (const char* replay = std::getenv("VELMORA_MODEL_SEED")) {
    // The number is used as it stands, since the failure message prints the final seed and not its
    // place in the loop. Text that isn't a number reads as 0 and runs seed 0.
    seeds.push_back(std::strtoull(replay, nullptr, 10));
  } else {
    // Forty seeds from 7919 to 316760, at 300 steps each, make 12000 checked steps.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) seeds.push_back(seed * 7919);
  }
  for (const auto seed : seeds) {
    RandomRun run(seed);
    for (int i = 0; i < 300; ++i) {
      const std::string op = run.step();
      const std::string broken = run.check();
      run.noteSeen();
      // The first broken step ends the whole test, as later steps would mostly report consequences
      // of the same damage.
      ASSERT_TRUE(broken.empty()) << "seed " << seed << " (replay with VELMORA_MODEL_SEED=" << seed << "), step " << i
                                  << " " << op << ": " << broken;
    }
  }
}

}  // namespace
}  // namespace velmora::browser
