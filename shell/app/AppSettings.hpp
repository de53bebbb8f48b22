#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "interface/types/AddressRecords.hpp"
#include "interface/types/HistoryRecords.hpp"
#include "shell/app/SettingsReading.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/UserDefaults.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/platform/FolderBookmarks.hpp"

namespace velmora::app {

// The user's settings while the program runs: read once from the settings file when made, kept
// as observable properties, and written back (with a log line) each time one gets a different
// value. One instance per run, on the main thread, shared by every window.
class AppSettings {
 public:
  using Theme = app::Theme;
  using WhenVelmoraOpens = app::WhenVelmoraOpens;
  using Pane = app::Pane;
  using SearchEngine = velmora_interface::SearchEngine;
  using KeepHistory = velmora_interface::KeepHistory;

  // Reads every key (theme, shape and the search engine first: reading the search engine is the
  // launch's first call into the core), then resolves the downloads folder. Writes nothing.
  // `userDownloads` is the user's Downloads folder with symbolic links resolved.
  AppSettings(base::UserDefaults& defaults, platform::FolderBookmarks& bookmarks, std::filesystem::path userDownloads);
  AppSettings(const AppSettings&) = delete;
  AppSettings& operator=(const AppSettings&) = delete;

  // Each getter registers the running tracker; each setter stores, and tells and writes only
  // when the value differs.
  Theme theme() const { return theme_.get(); }
  void setTheme(Theme value);
  kit::Shape shape() const { return shape_.get(); }
  void setShape(kit::Shape value);
  SearchEngine searchEngine() const { return searchEngine_.get(); }
  void setSearchEngine(SearchEngine value);
  bool allowWebInspector() const { return allowWebInspector_.get(); }
  void setAllowWebInspector(bool value);
  bool perTabMemory() const { return perTabMemory_.get(); }
  void setPerTabMemory(bool value);
  bool perTabMemoryInSidebar() const { return perTabMemoryInSidebar_.get(); }
  void setPerTabMemoryInSidebar(bool value);
  bool budgetNotice() const { return budgetNotice_.get(); }
  void setBudgetNotice(bool value);
  bool contentBlocking() const { return contentBlocking_.get(); }
  void setContentBlocking(bool value);
  KeepHistory keepHistory() const { return keepHistory_.get(); }
  void setKeepHistory(KeepHistory value);
  WhenVelmoraOpens whenVelmoraOpens() const { return whenVelmoraOpens_.get(); }
  void setWhenVelmoraOpens(WhenVelmoraOpens value);
  Pane settingsPane() const { return settingsPane_.get(); }
  void setSettingsPane(Pane value);

  // The folder downloads go to; none means the user's Downloads folder.
  std::optional<std::filesystem::path> downloadsFolder() const { return downloadsFolder_.get(); }
  // The user chose a folder: the Downloads folder itself clears the choice; another folder is
  // kept when it can be. Answers whether the choice was kept.
  bool setDownloadsFolder(const std::filesystem::path& chosen);
  // Drops the chosen folder and logs why.
  void forgetDownloadsFolder(const std::optional<std::filesystem::path>& folder, std::string_view reason);
  // The folder for the next download: the chosen one while it exists, is a folder and can be
  // written to; else (forgetting a chosen one) the user's Downloads folder.
  std::filesystem::path nextDownloadFolder();

  const std::filesystem::path& userDownloads() const { return userDownloads_; }
  base::UserDefaults& defaults() { return defaults_; }

 private:
  template <class T, class ToText>
  void storeText(base::Observable<T>& property, T value, std::string_view key, ToText toText, bool logs);
  void storeSwitch(base::Observable<bool>& property, bool value, std::string_view key);
  void resolveDownloadsFolder();
  void stopAccess();
  const std::filesystem::path& madeUserDownloads();

  base::UserDefaults& defaults_;
  platform::FolderBookmarks& bookmarks_;
  std::filesystem::path userDownloads_;

  base::Observable<Theme> theme_;
  base::Observable<kit::Shape> shape_;
  base::Observable<SearchEngine> searchEngine_;
  base::Observable<bool> allowWebInspector_;
  base::Observable<bool> perTabMemory_;
  base::Observable<bool> perTabMemoryInSidebar_;
  base::Observable<bool> budgetNotice_;
  base::Observable<bool> contentBlocking_;
  base::Observable<KeepHistory> keepHistory_;
  base::Observable<WhenVelmoraOpens> whenVelmoraOpens_;
  base::Observable<Pane> settingsPane_;
  base::Observable<std::optional<std::filesystem::path>> downloadsFolder_;
  // The folder whose access this store started and has not stopped.
  std::optional<std::filesystem::path> accessed_;
};

}  // namespace velmora::app
