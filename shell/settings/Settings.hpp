#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "shell/base/UserDefaults.hpp"
#include "shell/settings/Setting.hpp"
#include "shell/settings/SettingsReading.hpp"

namespace velmora::settings {

// Every setting of the program, one typed observable value per key over the one settings file
// ($XDG_CONFIG_HOME/velmora/settings.ini). Nothing else reads or writes that file. Each value has
// one parse and one default (SettingsReading.hpp); a change is written at once, atomically, and
// only that key is written, over the file as it is on disk then, so a value edited by hand while the
// program runs is never overwritten with a stale one. While a main loop runs, a change made to the
// file outside the program is read again and reaches every reader. Writes nothing when made. One per
// run, shared by every part of the program that has a setting; main thread only.
class Settings {
 public:
  using SearchEngine = velmora_interface::SearchEngine;
  using KeepHistory = velmora_interface::KeepHistory;

  explicit Settings(std::filesystem::path file);
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // $XDG_CONFIG_HOME/velmora/settings.ini.
  static std::filesystem::path standardFile();

 private:
  // Declared before the values, which read it when made.
  base::UserDefaults file_;

 public:
  // Appearance. Reading the search engine is the launch's first call into the core.
  Setting<Theme> theme;
  Setting<kit::Shape> shape;
  Setting<SearchEngine> searchEngine;
  // Only a stored Boolean (true, false, 1 or 0) turns it on; any other value reads as off.
  Setting<bool> allowWebInspector;
  // Memory: the switches read loosely (see readLooseBoolean) and are on when missing.
  Setting<bool> perTabMemory;
  Setting<bool> perTabMemoryInSidebar;
  Setting<bool> budgetNotice;
  // The budget in whole megabytes; missing or unreadable reads as 0, the automatic budget.
  Setting<std::int64_t> memoryBudgetMB;
  // Privacy and history.
  Setting<bool> contentBlocking;
  Setting<KeepHistory> keepHistory;
  // A developer's switch: the store and website data kept in memory only.
  Setting<bool> inMemoryStorage;
  // Sessions and windows.
  Setting<WhenVelmoraOpens> whenVelmoraOpens;
  Setting<std::optional<std::string>> lastNest;
  Setting<bool> sidebarHidden;
  // The settings window's last pane.
  Setting<Pane> settingsPane;
  // The kept reference to the chosen downloads folder; DownloadsFolder resolves it.
  Setting<std::optional<std::string>> downloadsFolder;
  // Updates: the two switches count only a stored Boolean and are on otherwise; the last check in
  // milliseconds since 1970; the version the user chose to skip.
  Setting<bool> updateChecksAutomatically;
  Setting<bool> updateDownloadsAutomatically;
  Setting<std::optional<std::int64_t>> updateLastCheck;
  Setting<std::optional<std::string>> updateSkippedVersion;
  // The first-run setup ran and recorded it; none while the key is missing.
  Setting<std::optional<bool>> setupShown;
  // The Connections window's size when it last closed.
  Setting<std::optional<KeptWindowFrame>> connectionsWindow;

  const std::filesystem::path& file() const { return file_.file(); }
  // A change the file refuses stays in effect and is written again, with every other refused one,
  // at the next change and at quit; `tell` tells the user once per failing period.
  void whenWritesFail(base::UserDefaults::Tell tell) { file_.setTell(std::move(tell)); }
  bool owesWrite() const { return file_.owesWrite(); }
  // Another program holds the profile and owns the file: changes from now on are kept for this run
  // only, and what the other program writes still reaches the readers of the keys this run left alone.
  void keepChangesForThisRun() { file_.keepChangesForThisRun(); }
  std::optional<base::SettingsWriteProblem> writeProblem() const { return file_.writeProblem(); }
  std::weak_ptr<const void> alive() const { return file_.alive(); }
  // At quit: answers whether the file holds every change.
  bool saveBeforeQuitting() { return file_.saveBeforeQuitting(); }
  // Reads the file again now and hands every changed value to its readers.
  void reread();

 private:
  class Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace velmora::settings
