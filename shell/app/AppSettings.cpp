/*
 * Holds the user's settings as observable properties and keeps the stored defaults in step with
 * them. The constructor fills the properties from the stored values; after that the setters go
 * through storeText or storeSwitch, which write only on a change. The downloads folder has its own
 * path: it is stored as a bookmark, the access started for it is tracked in accessed_, and it is
 * forgotten once it can't be resolved, accessed or written to. Downloads then fall back to the
 * user's Downloads folder.
 */
#include "shell/app/AppSettings.hpp"

#include "shell/app/SettingsKeys.hpp"
#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/platform/UserFolders.hpp"

namespace velmora::app {

namespace {

// Finds the text to store in the core's own list; an engine missing from that list is stored as
// "google".
std::string engineId(velmora_interface::SearchEngine engine) {
  for (const auto& entry : core::searchEngines())
    if (entry.engine == engine) return entry.id;
  return "google";
}

// Works like engineId, with "year" for a choice the core doesn't list.
std::string keepHistoryId(velmora_interface::KeepHistory keep) {
  for (const auto& entry : core::keepHistoryChoices())
    if (entry.keep == keep) return entry.id;
  return "year";
}

}  // namespace

AppSettings::AppSettings(base::UserDefaults& defaults, platform::FolderBookmarks& bookmarks,
                         std::filesystem::path userDownloads)
    : defaults_(defaults), bookmarks_(bookmarks), userDownloads_(std::move(userDownloads)) {
  namespace key = settingsKey;
  // These go straight to the properties, not through the setters, so reading a setting doesn't
  // write it back or log it.
  theme_.set(readTheme(defaults_.text(key::theme)));
  shape_.set(readShape(defaults_.text(key::shape)));
  searchEngine_.set(core::searchEngine(defaults_.text(key::searchEngine).value_or("")));
  // Only a stored Boolean (true, false, 1 or 0) counts here; any other value reads as off.
  allowWebInspector_.set(defaults_.boolean(key::allowWebInspector).value_or(false));
  perTabMemory_.set(readLooseBoolean(defaults_.text(key::perTabMemory), true));
  perTabMemoryInSidebar_.set(readLooseBoolean(defaults_.text(key::perTabMemoryInSidebar), true));
  budgetNotice_.set(readLooseBoolean(defaults_.text(key::budgetNotice), true));
  contentBlocking_.set(readLooseBoolean(defaults_.text(key::contentBlocking), true));
  keepHistory_.set(core::keepHistory(defaults_.text(key::keepHistory).value_or("")));
  whenVelmoraOpens_.set(readWhenVelmoraOpens(defaults_.text(key::whenVelmoraOpens)));
  settingsPane_.set(readPane(defaults_.text(key::settingsPane)));
  resolveDownloadsFolder();
}

template <class T, class ToText>
void AppSettings::storeText(base::Observable<T>& property, T value, std::string_view key, ToText toText, bool logs) {
  // Taken before set replaces the old value. If the two values share a text, as an unlisted engine
  // and "google" do in engineId, the property still changes but the stored text is left alone.
  const std::string before = toText(property.peek());
  if (!property.set(value)) return;
  // Two values with one text are not written twice.
  const std::string after = toText(value);
  if (after == before) return;
  defaults_.setText(key, after);
  if (logs) log::settings.notice("Set {} to {}", key, after);
}

// Needs no comparison of texts as in storeText: two different Booleans can't be stored alike.
void AppSettings::storeSwitch(base::Observable<bool>& property, bool value, std::string_view key) {
  if (!property.set(value)) return;
  defaults_.setBoolean(key, value);
  log::settings.notice("Set {} to {}", key, value);
}

namespace {
template <class E>
std::string rawText(E value) {
  return std::string(rawValue(value));
}
}  // namespace

void AppSettings::setTheme(Theme value) { storeText(theme_, value, settingsKey::theme, rawText<Theme>, true); }

void AppSettings::setShape(kit::Shape value) {
  storeText(
      shape_, value, settingsKey::shape, [](kit::Shape s) { return std::string(kit::rawValue(s)); }, true);
}

void AppSettings::setSearchEngine(SearchEngine value) {
  storeText(searchEngine_, value, settingsKey::searchEngine, engineId, true);
}

void AppSettings::setAllowWebInspector(bool value) {
  storeSwitch(allowWebInspector_, value, settingsKey::allowWebInspector);
}
void AppSettings::setPerTabMemory(bool value) { storeSwitch(perTabMemory_, value, settingsKey::perTabMemory); }
void AppSettings::setPerTabMemoryInSidebar(bool value) {
  storeSwitch(perTabMemoryInSidebar_, value, settingsKey::perTabMemoryInSidebar);
}
void AppSettings::setBudgetNotice(bool value) { storeSwitch(budgetNotice_, value, settingsKey::budgetNotice); }
void AppSettings::setContentBlocking(bool value) { storeSwitch(contentBlocking_, value, settingsKey::contentBlocking); }

void AppSettings::setKeepHistory(KeepHistory value) {
  storeText(keepHistory_, value, settingsKey::keepHistory, keepHistoryId, true);
}

void AppSettings::setWhenVelmoraOpens(WhenVelmoraOpens value) {
  storeText(whenVelmoraOpens_, value, settingsKey::whenVelmoraOpens, rawText<WhenVelmoraOpens>, true);
}

// Passes false for logs, so a change of pane is stored without a log line.
void AppSettings::setSettingsPane(Pane value) {
  storeText(settingsPane_, value, settingsKey::settingsPane, rawText<Pane>, false);
}

void AppSettings::resolveDownloadsFolder() {
  const auto kept = defaults_.text(settingsKey::downloadsFolder);
  if (!kept) return;
  auto resolved = bookmarks_.resolve(*kept);
  if (!resolved) {
    // No folder is known when the bookmark fails, so only the reason can be logged.
    forgetDownloadsFolder(std::nullopt, "its bookmark won't resolve (" + resolved.error().text() + ")");
    return;
  }
  if (!bookmarks_.startAccess(resolved->folder)) {
    forgetDownloadsFolder(resolved->folder, "access was refused");
    return;
  }
  // Recorded only once access has been granted, so that stopAccess ends just what was started
  // here; the two early returns above leave it empty.
  accessed_ = resolved->folder;
  if (resolved->stale) {
    // If the renewal fails, the stale bookmark stays stored and the folder is still used for this
    // run.
    if (auto fresh = bookmarks_.make(resolved->folder)) {
      defaults_.setText(settingsKey::downloadsFolder, *fresh);
      log::settings.notice("Made the downloads folder's stale bookmark again");
    } else {
      log::settings.error("Couldn't make the downloads folder's stale bookmark again: {}", fresh.error().text());
    }
  }
  downloadsFolder_.set(resolved->folder);
}

// Clearing accessed_ makes a second call do nothing, so each start is matched by at most one stop.
void AppSettings::stopAccess() {
  if (accessed_) bookmarks_.stopAccess(*accessed_);
  accessed_.reset();
}

// The folder passed in serves only the log line; which access ends depends on accessed_.
void AppSettings::forgetDownloadsFolder(const std::optional<std::filesystem::path>& folder, std::string_view reason) {
  stopAccess();
  defaults_.remove(settingsKey::downloadsFolder);
  downloadsFolder_.set(std::nullopt);
  log::settings.error("Forgot the downloads folder {}: {}", log::secret(folder ? folder->string() : std::string()),
                      reason);
}

bool AppSettings::setDownloadsFolder(const std::filesystem::path& chosen) {
  // Both paths are resolved first, so a link that leads to Downloads counts as Downloads and
  // clears the choice.
  if (platform::resolvedPath(chosen) == platform::resolvedPath(userDownloads_)) {
    stopAccess();
    defaults_.remove(settingsKey::downloadsFolder);
    downloadsFolder_.set(std::nullopt);
    log::settings.notice("Set {} to Downloads", settingsKey::downloadsFolder);
    return true;
  }
  // The bookmark is made before anything changes: on failure the earlier folder, its stored key
  // and its access all stay as they were.
  auto kept = bookmarks_.make(chosen);
  if (!kept) {
    log::settings.error("Couldn't keep the downloads folder {}: {}", log::secret(chosen.string()), kept.error().text());
    return false;
  }
  const auto folder = platform::standardPath(chosen);
  // Access to a folder chosen again is kept.
  if (!accessed_ || *accessed_ != folder) stopAccess();
  defaults_.setText(settingsKey::downloadsFolder, *kept);
  downloadsFolder_.set(folder);
  log::settings.notice("Set {} to another folder", settingsKey::downloadsFolder);
  return true;
}

std::filesystem::path AppSettings::nextDownloadFolder() {
  // Must be a copy: forgetDownloadsFolder clears the property before it logs this path.
  const auto folder = downloadsFolder_.peek();
  if (!folder) return madeUserDownloads();
  // Checked for every download, since the folder can vanish during the run. A failed check also
  // removes the stored key, so a folder on an unplugged drive isn't used again when the drive
  // returns, until the user chooses it anew.
  if (platform::checkFolder(*folder, platform::FolderCheck::writable)) return *folder;
  forgetDownloadsFolder(folder, "it's gone or can't be written to");
  return madeUserDownloads();
}

const std::filesystem::path& AppSettings::madeUserDownloads() {
  // A fresh Linux account may have no Downloads folder yet; the first download makes it.
  std::error_code error;
  // The error_code forms keep a failure from throwing, and the path is returned even if the folder
  // couldn't be made. create_directories answers true only when it made something, so a folder
  // already there logs nothing.
  if (!std::filesystem::exists(userDownloads_, error) && std::filesystem::create_directories(userDownloads_, error))
    log::settings.notice("Made the Downloads folder {}", log::secret(userDownloads_.string()));
  return userDownloads_;
}

}  // namespace velmora::app
