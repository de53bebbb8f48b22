/*
 * Lets the setup tests drive a real SetupModel without a desktop, another browser's data or a
 * running clock. The fakes answer with what a test put in their public fields and record what the
 * model asked, and their gates can stop a coroutine halfway so that a test can act in between.
 * Harness owns the fakes, the settings in a temporary folder and one browser window, and hooks its
 * own recorders into the model's callbacks. A test arranges the fakes first, then calls show(),
 * chooseFile() or apply(), which start the model's coroutine and run the main context, and then
 * reads the state and the records.
 */
#pragma once

#include <glib.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/base/Clock.hpp"
#include "shell/base/Completion.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/import/ImportSource.hpp"
#include "shell/setup/SetupDefaultBrowser.hpp"
#include "shell/setup/SetupModel.hpp"
#include "shell/setup/SetupNests.hpp"

namespace velmora::setup::fakes {

namespace vi = velmora_interface;
using import::ImportProblem;
using import::ImportRead;

// Runs the main context until nothing is pending (trackers, resumptions).
inline void settle() {
  // FALSE makes each turn return at once when nothing is ready, so a coroutine held at a gate
  // can't block the test. The fixed count also ends the loop if some source keeps itself ready.
  for (int turn = 0; turn < 100; ++turn) g_main_context_iteration(nullptr, FALSE);
}

inline Nest nest(std::string id, std::string name) {
  Nest made;
  made.id = std::move(id);
  made.name = std::move(name);
  return made;
}

// Nests whose import answers what the test says, made one by one with numbered ids; a held gate
// keeps an import waiting.
class FakeNests final : public SetupNests {
 public:
  base::Observable<bool> editable{true};
  bool remembers = true;
  // The id matches the Nest of Harness's front window, so the list and the window's tabs speak of
  // the same Nest.
  std::vector<Nest> nests{nest("N1", "Home")};
  // None: the import fails (the store said no).
  bool importSucceeds = true;
  // Empty means imports don't wait. A test emplaces it before the import starts and calls finish()
  // to let the import go on.
  std::optional<base::Completion> gate;
  std::vector<std::pair<std::vector<vi::ImportNestRecord>, std::optional<std::string>>> imports;

  bool isEditable() const override { return editable.get(); }
  bool remembersShownNest() const override { return remembers; }
  std::vector<Nest> list() const override { return nests; }
  // Without an id every name counts as taken; with one, that Nest's own name is left out.
  std::vector<std::string> otherNames(const std::optional<std::string>& id) const override {
    std::vector<std::string> names;
    for (const auto& n : nests) {
      if (!id || n.id != *id) names.push_back(n.name);
    }
    return names;
  }
  // The parameters are taken by value because the coroutine may wait at the gate after the
  // caller's arguments are gone.
  base::Task<std::optional<std::vector<Nest>>> importNests(std::vector<vi::ImportNestRecord> records,
                                                           std::optional<std::string> replacing) override {
    // Recorded before the gate and before the failure check, so held and refused imports count as
    // well.
    imports.emplace_back(records, replacing);
    if (gate) co_await *gate;
    if (!importSucceeds) co_return std::nullopt;
    std::vector<Nest> made;
    for (const auto& record : records) {
      // Ids run on across calls: two records in the first import become M1 and M2, and the next
      // one starts at M3. A Nest named in replacing is only recorded and stays in the list.
      made.push_back(nest("M" + std::to_string(++madeCount_), record.name));
      nests.push_back(made.back());
    }
    co_return made;
  }

 private:
  int madeCount_ = 0;
};

class FakeDefaultBrowser final : public SetupDefaultBrowser {
 public:
  base::Observable<bool> isDefaultValue{false};
  base::Observable<bool> asking{false};
  // What the desktop does when asked.
  bool accepts = true;
  int asks = 0;
  std::optional<base::Completion> gate;

  bool isDefault() const override { return isDefaultValue.get(); }
  bool isAsking() const override { return asking.get(); }
  // isAsking() answers true for as long as the gate is held. It turns false before isDefaultValue
  // changes, so whoever watches that value sees the asking already over.
  base::Task<void> makeDefault() override {
    ++asks;
    asking.set(true);
    if (gate) co_await *gate;
    asking.set(false);
    if (accepts) isDefaultValue.set(true);
  }
};

// Answers each read with what the test queued (an empty sidebar otherwise); a held gate for an
// operation keeps its reads waiting.
class FakeSource final : public import::ImportSource {
 public:
  // Each read takes one answer from the front of its queue, so several reads of a kind need their
  // answers queued in order.
  std::deque<ImportRead<vi::SidebarImport>> arc, sidebarFiles, safariFiles;
  std::deque<ImportRead<vi::ChromeImport>> chrome;
  // Keyed by the first word of the recorded call: arc, chrome, sidebar or safari.
  std::map<std::string, base::Completion> gates;
  std::vector<std::string> calls;
  std::vector<vi::ImportNaming> namings;

  // Call this before the read starts, since a read picks its gate on arrival. The read waits on
  // its own Completion object, so open() depends on copies sharing one finished state.
  void hold(const std::string& op) { gates[op] = base::Completion(); }
  void open(const std::string& op) { gates[op].finish(); }

  // The call is recorded on arrival but the answer is taken after the gate, so held reads get
  // their answers in the order they resume. The other reads work the same way.
  base::Task<ImportRead<vi::SidebarImport>> readArc(vi::ImportNaming naming) override {
    const base::Completion gate = arrive("arc", std::move(naming));
    co_await gate;
    co_return take(arc);
  }
  base::Task<ImportRead<vi::ChromeImport>> readChrome(vi::ImportNaming naming) override {
    const base::Completion gate = arrive("chrome", std::move(naming));
    co_await gate;
    co_return take(chrome);
  }
  base::Task<ImportRead<vi::SidebarImport>> readSidebarFile(std::filesystem::path file,
                                                            vi::ImportNaming naming) override {
    const base::Completion gate = arrive("sidebar " + file.string(), std::move(naming));
    co_await gate;
    co_return take(sidebarFiles);
  }
  base::Task<ImportRead<vi::SidebarImport>> readSafariFile(std::filesystem::path file,
                                                           vi::ImportNaming naming) override {
    const base::Completion gate = arrive("safari " + file.string(), std::move(naming));
    co_await gate;
    co_return take(safariFiles);
  }

 private:
  // The gate the call waits at: a finished one unless the test holds the operation.
  base::Completion arrive(const std::string& call, vi::ImportNaming naming) {
    calls.push_back(call);
    namings.push_back(std::move(naming));
    // Cuts the call at its first space: "safari /a.zip" looks up "safari". "arc" has no space, so
    // find gives npos and the whole string is the key.
    if (auto gate = gates.find(call.substr(0, call.find(' '))); gate != gates.end()) return gate->second;
    base::Completion open;
    open.finish();
    return open;
  }
  template <class T>
  static T take(std::deque<T>& queue) {
    if (queue.empty()) return T{};
    T answer = std::move(queue.front());
    queue.pop_front();
    return answer;
  }
};

inline vi::ImportTab tab(std::string title, std::string url) { return vi::ImportTab{std::move(title), std::move(url)}; }

// Counts folders and tabs from the entries, a tab inside a folder included: one loose tab and a
// folder of one give folders 1 and tabs 2. The loop reads made.entries because the parameter has
// been moved from.
inline vi::ImportNest importNest(std::string name, std::vector<vi::ImportEntry> entries) {
  vi::ImportNest made{std::move(name), 0, std::move(entries), 0, 0};
  for (const auto& entry : made.entries) {
    if (const auto* folder = std::get_if<vi::ImportEntry::Folder>(&entry.value)) {
      ++made.folders;
      made.tabs += static_cast<std::uint32_t>(folder->tabs.size());
    } else {
      ++made.tabs;
    }
  }
  return made;
}

inline vi::ImportEntry tabEntry(std::string title, std::string url) {
  return vi::ImportEntry{vi::ImportEntry::Tab{std::move(title), std::move(url)}};
}
inline vi::ImportEntry folderEntry(std::string name, std::vector<vi::ImportTab> tabs) {
  return vi::ImportEntry{vi::ImportEntry::Folder{std::move(name), std::move(tabs)}};
}

// Two Spaces (one with a folder) and three favourites.
inline vi::SidebarImport twoSpaces() {
  // The totals the tests expect from this are 2 Nests, 1 folder, 3 tabs (A, B, C) and 3
  // favourites.
  vi::SidebarImport read;
  read.nests.push_back(
      importNest("Work", {tabEntry("A", "https://a.example/"), folderEntry("F", {tab("B", "https://b.example/")})}));
  read.nests.push_back(importNest("Play", {tabEntry("C", "https://c.example/")}));
  read.favorites = {tab("X", "https://x.example/"), tab("Y", "https://y.example/"), tab("Z", "https://z.example/")};
  return read;
}

// A setup model over fakes with one real browser window (its one Nest "N1" holding one blank tab),
// recording what it asks of the application.
struct Harness {
  FakeNests nests;
  FakeDefaultBrowser defaultBrowser;
  FakeSource source;
  base::ManualClock clock;
  base::testing::TemporaryFolder folder;
  settings::Settings settings{folder.path() / "settings.ini"};
  std::shared_ptr<browser::TabCounters> counters = std::make_shared<browser::TabCounters>();
  std::unique_ptr<browser::BrowserModel> front = std::make_unique<browser::BrowserModel>(counters, "N1");
  std::vector<browser::BrowserModel*> others;
  bool windowShown = true;
  int shows = 0;
  std::vector<std::vector<std::pair<browser::Url, std::string>>> pinned;
  std::vector<std::string> shownNests;
  int readings = 0;
  // Declared after everything it is built from, because members are initialised in order and
  // destroyed in reverse. The last argument is 16 GiB in bytes, from which the budget tests get
  // 2048 and 4096 MB.
  SetupModel model{nests, defaultBrowser, source, settings, clock, 17'179'869'184ull};

  // The callbacks capture this, so a Harness must stay where it was made. A test may replace a
  // callback afterwards, as those without a window do.
  Harness() {
    front->appendTab("N1", front->makeTab());
    model.onShow = [this](SetupModel&) {
      ++shows;
      return windowShown;
    };
    model.frontWindow = [this]() -> browser::BrowserModel* { return front.get(); };
    model.windows = [this] {
      std::vector<browser::BrowserModel*> all{front.get()};
      all.insert(all.end(), others.begin(), others.end());
      return all;
    };
    model.addPinned = [this](auto pages) { pinned.push_back(std::move(pages)); };
    model.onShowNest = [this](const std::string& id, browser::BrowserModel*) { shownNests.push_back(id); };
    model.onReadNow = [this] { ++readings; };
  }

  // Returns once the pass has gone as far as the fakes let it, which is short of its end while a
  // gate is held.
  void show(Browser browser, Pass pass = Pass::later) {
    base::spawn(model.show(browser, pass), model.lifetime());
    settle();
  }
  void chooseFile(const std::string& file) {
    base::spawn(model.readChosenFile(file), model.lifetime());
    settle();
  }
  void apply() {
    base::spawn(model.applyImport(), model.lifetime());
    settle();
  }
};

}  // namespace velmora::setup::fakes
