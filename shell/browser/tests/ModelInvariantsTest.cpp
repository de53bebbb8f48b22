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

using testing::ModelFixture;
using testing::url;

const std::vector<std::string> nests = {"A", "B", "C"};

class RandomRun {
 public:
  explicit RandomRun(std::uint64_t seed) : random_(seed) {
    f_.model.loginGroups = [](const std::string& nest) {
      return nest == "C" ? LoginGroup::separate(*Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF"))
                         : LoginGroup::shared();
    };
  }

  // Runs one operation; answers its name for the failure message.
  std::string step() {
    switch (pick(14)) {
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
        if (auto t = anyTab()) base::runUntilDone(f_.model.moveTabToNest(t->id, anyNest()));
        return "moveTabToNest";
      case 5:
        pinOrUnpin();
        return "pin";
      case 6:
        if (auto t = anyTab(); t && pick(2)) {
          f_.model.newFolder(t->id);
        } else if (auto folder = anyFolder(); folder && t) {
          f_.model.moveTabToFolder(t->id, *folder);
        }
        return "folder";
      case 7:
        if (auto t = anyTab()) f_.model.removeFromFolder(t->id);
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
        restAside();
        return "rest";
      default:
        if (pick(8) == 0 && f_.model.listOrder().size() > 1) {
          const auto gone = anyNest();
          std::string other = gone == "A" ? "B" : "A";
          f_.model.removeNest(gone, other);
        } else if (auto t = anyTab();
                   t && (f_.model.isPinnedCopy(t->id) || f_.model.nestOfTab(t->id) == f_.model.nestID())) {
          f_.model.setActiveTab(t->id);
        }
        return "removeNest/setActiveTab";
    }
  }

  // Every invariant, as a list of broken ones (empty when all hold).
  std::string check() const {
    std::ostringstream broken;
    std::multiset<TabId> seen;
    std::set<TabId> listed;
    for (const auto& [nest, list] : f_.model.lists()) {
      for (const auto& t : list.tabs()) {
        seen.insert(t->id);
        listed.insert(t->id);
        if (t->pinnedKey.peek()) broken << "list tab " << t->id << " has a pinned key; ";
      }
    }
    for (const auto& copy : f_.model.pinnedCopies()) seen.insert(copy->id);
    for (const TabId id : seen) {
      if (seen.count(id) != 1) broken << "tab " << id << " lies in " << seen.count(id) << " places; ";
      // Ids only rise: a tab not met before has a larger id than every tab met before.
      if (!everSeen_.contains(id) && id <= maxSeenBefore_) broken << "tab " << id << " reuses an old id; ";
    }
    for (const auto& [nest, list] : f_.model.lists()) {
      if (list.activeTabID && !list.findTab(*list.activeTabID) && !f_.model.isPinnedCopy(*list.activeTabID)) {
        broken << "Nest " << nest << " names absent or foreign tab " << *list.activeTabID << " as active; ";
      }
      const auto order = f_.model.listOrder();
      if (std::count(order.begin(), order.end(), nest) != 1) broken << "listOrder lacks " << nest << "; ";
    }
    if (f_.model.listOrder().size() != f_.model.lists().size()) broken << "listOrder has extra ids; ";
    // The window hosts exactly the pages the tabs hold.
    for (const TabId id : seen) {
      const auto t = f_.model.tab(id);
      const auto hosted = f_.pages->hosted.find(id);
      const bool isHosted = hosted != f_.pages->hosted.end() && hosted->second == t->navigator();
      if (t->hasPage() != isHosted) broken << "tab " << id << " page and window disagree; ";
      if (t->restState.peek() == RestState::resting && t->hasPage()) broken << "resting tab " << id << " has a page; ";
      if (t->restState.peek() != RestState::awake && !t->restedPage)
        broken << "sleepy tab " << id << " keeps nothing; ";
    }
    for (const auto& [id, page] : f_.pages->hosted) {
      if (!seen.contains(id)) broken << "the window hosts closed tab " << id << "; ";
    }
    return broken.str();
  }

  void noteSeen() {
    for (const auto& [nest, list] : f_.model.lists()) {
      for (const auto& t : list.tabs()) everSeen_.insert(t->id);
    }
    for (const auto& copy : f_.model.pinnedCopies()) everSeen_.insert(copy->id);
    if (!everSeen_.empty()) maxSeenBefore_ = *everSeen_.rbegin();
  }

 private:
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  std::string anyNest() { return nests[pick(nests.size())]; }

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
      for (const auto& folder : f_.model.list(nest)->folders()) all.push_back(folder.id);
    }
    if (all.empty()) return std::nullopt;
    return all[pick(all.size())];
  }

  // Pins a list tab by hand (the way the pinned-tab operations do) or takes a copy back.
  void pinOrUnpin() {
    auto t = anyTab();
    if (!t) return;
    auto copies = f_.model.pinnedCopies();
    if (f_.model.isPinnedCopy(t->id)) {
      f_.model.closeTab(t->id, WakeNext::no);
      return;
    }
    const auto nest = f_.model.nestOfTab(t->id);
    if (!nest || !f_.model.canPin(t->id)) return;
    f_.model.removeTab(*nest, t->id);
    t->pinnedKey.set("K" + std::to_string(t->id));
    copies.push_back(t);
    f_.model.setPinnedCopies(copies);
  }

  void drop() {
    const auto rows = f_.model.rows();
    auto t = anyTab();
    if (!t || f_.model.isPinnedCopy(t->id)) return;
    const DragItem item{DragItem::Tab{t->id}};
    const auto targets = f_.model.dropPlaces(item);
    if (targets.empty()) return;
    const auto& target = targets[pick(targets.size())];
    const auto& half = pick(2) ? target.upper : target.lower;
    if (half && !std::holds_alternative<DropPlace::Pinned>(half->place.value)) f_.model.moveItem(item, half->place);
  }

  // Rests a background tab the way the memory budget does: page state taken, page dropped.
  void restAside() {
    auto t = anyTab();
    if (!t || !t->hasPage() || t->id == f_.model.activeTabID()) return;
    f_.model.endPageRequests(t);
    t->setNavigator(nullptr);
    f_.pages->removePage(t->id);
    t->restedPage = RestedPage{Bytes{1}, std::nullopt};
    t->restState.set(RestState::resting);
  }

  std::mt19937_64 random_;
  ModelFixture f_;
  std::set<TabId> everSeen_;
  TabId maxSeenBefore_ = 0;
};

TEST(ModelInvariants, HoldAfterEveryStepOfRandomSequences) {
  std::vector<std::uint64_t> seeds;
  if (const char* replay = std::getenv("VELMORA_MODEL_SEED")) {
    seeds.push_back(std::strtoull(replay, nullptr, 10));
  } else {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) seeds.push_back(seed * 7919);
  }
  for (const auto seed : seeds) {
    RandomRun run(seed);
    for (int i = 0; i < 300; ++i) {
      const std::string op = run.step();
      const std::string broken = run.check();
      run.noteSeen();
      ASSERT_TRUE(broken.empty()) << "seed " << seed << " (replay with VELMORA_MODEL_SEED=" << seed << "), step " << i
                                  << " " << op << ": " << broken;
    }
  }
}

}  // namespace
}  // namespace velmora::browser
