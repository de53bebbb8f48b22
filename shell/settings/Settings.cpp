/*
 * Ties each setting to its key, its parse and its stored text, and keeps all of them in step with
 * the settings file. The small functions at the top adapt the shared readers and writers to the
 * one-argument form the constructor hands to each value, along with whether its changes are
 * logged. The nested watcher listens for file events, waits for a burst to end and then calls
 * `reread`, which reloads the file once and lets each value read its key from it. Both the file
 * monitor and the delay run on the GLib main loop, so following the file needs that loop running.
 */
#include "shell/settings/Settings.hpp"

#include <gio/gio.h>

#include <string_view>

#include "shell/base/GlibPtr.hpp"
#include "shell/base/LoggedError.hpp"
#include "shell/settings/SettingsKeys.hpp"

namespace velmora::settings {

namespace {

// The answer for a missing key is a template argument because the values take a plain function of
// the stored text alone. `loose<true>` is such a function: a missing key gives true, a stored "0"
// gives false.
template <bool Missing>
bool loose(const std::optional<std::string>& stored) {
  return readLooseBoolean(stored, Missing);
}

bool strictOff(const std::optional<std::string>& stored) { return readStrictBoolean(stored, false); }
bool strictOn(const std::optional<std::string>& stored) { return readStrictBoolean(stored, true); }

// Works for the enumerations whose raw text is a plain string view. The view is copied into an
// owned string, so the stored text doesn't depend on where the raw value lives.
template <class E>
std::optional<std::string> raw(const E& value) {
  return std::string(rawValue(value));
}

std::optional<std::string> shapeText(const kit::Shape& shape) { return std::string(kit::rawValue(shape)); }
std::optional<std::string> switchText(const bool& value) { return booleanText(value); }
std::optional<std::string> engineText(const velmora_interface::SearchEngine& engine) {
  return searchEngineText(engine);
}
std::optional<std::string> keepText(const velmora_interface::KeepHistory& keep) { return keepHistoryText(keep); }

// Any text that isn't wholly a number gives 0, so "512" reads as 512 but "512 MB" as 0. A negative
// number passes through unchanged: there is no range check here.
std::int64_t megabytes(const std::optional<std::string>& stored) { return readInteger(stored).value_or(0); }
std::optional<std::string> numberText(const std::int64_t& value) { return std::to_string(value); }

// An empty value has no text at all, which is distinct from the text "false". Reading it back
// through `readOptionalBoolean` keeps all three states apart.
std::optional<std::string> optionalSwitchText(const std::optional<bool>& value) {
  if (!value) return std::nullopt;
  return booleanText(*value);
}

std::optional<std::string> frameText(const std::optional<KeptWindowFrame>& frame) {
  return frame ? std::optional<std::string>(keptWindowFrameText(*frame)) : std::nullopt;
}

// Serves as both reader and writer for values kept as plain text, so a missing key and a stored
// empty text stay different.
std::optional<std::string> asStored(const std::optional<std::string>& stored) { return stored; }
std::optional<std::string> optionalNumberText(const std::optional<std::int64_t>& value) {
  return value ? std::optional<std::string>(std::to_string(*value)) : std::nullopt;
}

// How long a burst of changes to the file (an editor's save, the program's own rename) settles
// before it is read again.
constexpr unsigned rereadDelayMs = 50;

}  // namespace

// Follows the settings file on disk: every change to it, made by the program or by hand, reads
// the whole file again once the burst of events has settled.
class Settings::Watch {
 public:
  explicit Watch(Settings& settings) : settings_(settings) {
    base::GObjectPtr<GFile> file(g_file_new_for_path(settings.file().c_str()));
    GError* raw = nullptr;
    // With moves watched, replacing the file by renaming another over it is reported as a rename.
    // Editors often save that way. The monitor is for the path, so it can be made even when no
    // file exists there yet.
    monitor_.reset(g_file_monitor_file(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, &raw));
    // Without a monitor the object stays usable but idle: no handler is connected, no timer can
    // start, and the destructor leaves early. `reread` still works when called directly.
    if (!monitor_) {
      base::GErrorPtr error(raw);
      log::settings.error("settings: couldn't follow changes to the file: {}", log::loggedError(error.get()));
      return;
    }
    // The handler gets a bare pointer to this object, which is why copying is deleted and why the
    // destructor has to disconnect before the members go.
    changed_ = g_signal_connect(monitor_.get(), "changed", G_CALLBACK(&Watch::changed), this);
    // Where the user's file watches are used up (other programs of the same user hold them all), the
    // platform looks at the file every few seconds instead, so a change by hand arrives that late.
    if (std::string_view(G_OBJECT_TYPE_NAME(monitor_.get())) == "GPollFileMonitor")
      log::settings.notice(
          "settings: no file watch was free; changes made to the file by hand are read within seconds");
  }
  ~Watch() {
    // A timer still waiting would call `settled` on a destroyed object, so it is removed first,
    // whether or not a monitor exists.
    if (pending_ != 0) g_source_remove(pending_);
    if (!monitor_) return;
    g_signal_handler_disconnect(monitor_.get(), changed_);
    g_file_monitor_cancel(monitor_.get());
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

 private:
  static void changed(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent, gpointer data) {
    auto* watch = static_cast<Watch*>(data);
    // The first event starts the timer and later ones don't extend it. Events at 0, 10 and 40 ms
    // lead to one read at about 50 ms; an event at 60 ms starts a new wait and a second read. A
    // file that changes without pause is therefore still read regularly.
    if (watch->pending_ != 0) return;
    watch->pending_ = g_timeout_add(rereadDelayMs, &Watch::settled, watch);
  }
  static gboolean settled(gpointer data) {
    auto* watch = static_cast<Watch*>(data);
    // Cleared before reading, because this source ends on return and its id must not be removed
    // again by the destructor. An event delivered from here on can also start a fresh timer
    // instead of being dropped.
    watch->pending_ = 0;
    watch->settings_.reread();
    return G_SOURCE_REMOVE;
  }

  Settings& settings_;
  base::GObjectPtr<GFileMonitor> monitor_;
  gulong changed_ = 0;
  // The id of the waiting timer, or 0 when none waits; GLib never gives out 0 as a source id.
  guint pending_ = 0;
};

namespace key = settings::key;

// Members are built in the order the class declares them, so `file_` exists before the values that
// read it, and the watcher comes last, once everything `reread` touches is there. Each value takes
// its reader before its writer, and the two must agree: a text the writer makes has to read back
// as the same value.
Settings::Settings(std::filesystem::path file)
    : file_(std::move(file)),
      theme(file_, key::theme, readTheme, raw<Theme>, Logging::logged),
      shape(file_, key::shape, readShape, shapeText, Logging::logged),
      searchEngine(file_, key::searchEngine, readSearchEngine, engineText, Logging::logged),
      allowWebInspector(file_, key::allowWebInspector, strictOff, switchText, Logging::logged),
      perTabMemory(file_, key::perTabMemory, loose<true>, switchText, Logging::logged),
      perTabMemoryInSidebar(file_, key::perTabMemoryInSidebar, loose<true>, switchText, Logging::logged),
      budgetNotice(file_, key::budgetNotice, loose<true>, switchText, Logging::logged),
      memoryBudgetMB(file_, key::memoryBudgetMB, megabytes, numberText, Logging::quiet),
      contentBlocking(file_, key::contentBlocking, loose<true>, switchText, Logging::logged),
      keepHistory(file_, key::keepHistory, readKeepHistory, keepText, Logging::logged),
      inMemoryStorage(file_, key::inMemoryStorage, strictOff, switchText, Logging::quiet),
      whenVelmoraOpens(file_, key::whenVelmoraOpens, readWhenVelmoraOpens, raw<WhenVelmoraOpens>, Logging::logged),
      lastNest(file_, key::lastNest, asStored, asStored, Logging::quiet),
      sidebarHidden(file_, key::sidebarHidden, strictOff, switchText, Logging::quiet),
      settingsPane(file_, key::settingsPane, readPane, raw<Pane>, Logging::quiet),
      downloadsFolder(file_, key::downloadsFolder, asStored, asStored, Logging::quiet),
      updateChecksAutomatically(file_, key::updateChecksAutomatically, strictOn, switchText, Logging::logged),
      updateDownloadsAutomatically(file_, key::updateDownloadsAutomatically, strictOn, switchText, Logging::logged),
      updateLastCheck(file_, key::updateLastCheck, readInteger, optionalNumberText, Logging::quiet),
      updateSkippedVersion(file_, key::updateSkippedVersion, asStored, asStored, Logging::quiet),
      setupShown(file_, key::setupShown, readOptionalBoolean, optionalSwitchText, Logging::quiet),
      connectionsWindow(file_, key::connectionsWindow, readKeptWindowFrame, frameText, Logging::quiet),
      watch_(std::make_unique<Watch>(*this)) {}

// Defined here because destroying the `unique_ptr` needs the complete `Watch`. The watcher is
// declared last and so destroyed first, which ends its timer and handler while the values still
// exist.
Settings::~Settings() = default;

std::filesystem::path Settings::standardFile() { return base::UserDefaults::standardFile(); }

void Settings::reread() {
  // The reload must come first, since the values take their texts from `file_` and would otherwise
  // read the old ones. A setting added to the class needs its own line below, or changes made by
  // hand won't reach it until the next start.
  file_.reload();
  theme.reread();
  shape.reread();
  searchEngine.reread();
  allowWebInspector.reread();
  perTabMemory.reread();
  perTabMemoryInSidebar.reread();
  budgetNotice.reread();
  memoryBudgetMB.reread();
  contentBlocking.reread();
  keepHistory.reread();
  inMemoryStorage.reread();
  whenVelmoraOpens.reread();
  lastNest.reread();
  sidebarHidden.reread();
  settingsPane.reread();
  downloadsFolder.reread();
  updateChecksAutomatically.reread();
  updateDownloadsAutomatically.reread();
  updateLastCheck.reread();
  updateSkippedVersion.reread();
  setupShown.reread();
  connectionsWindow.reread();
}

}  // namespace velmora::settings
