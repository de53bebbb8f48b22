#include "shell/settings/Settings.hpp"

#include <giomm/file.h>
#include <giomm/filemonitor.h>
#include <glibmm/main.h>

#include "shell/settings/SettingsKeys.hpp"

namespace velmora::settings {

namespace {

template <bool Missing>
bool loose(const std::optional<std::string>& stored) {
  return readLooseBoolean(stored, Missing);
}

bool strictOff(const std::optional<std::string>& stored) { return readStrictBoolean(stored, false); }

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

std::int64_t megabytes(const std::optional<std::string>& stored) { return readInteger(stored).value_or(0); }
std::optional<std::string> numberText(const std::int64_t& value) { return std::to_string(value); }

std::optional<std::string> asStored(const std::optional<std::string>& stored) { return stored; }

// How long a burst of changes to the file (an editor's save, the program's own rename) settles
// before it is read again.
constexpr unsigned rereadDelayMs = 50;

}  // namespace

// Follows the settings file on disk: every change to it, made by the program or by hand, reads
// the whole file again once the burst of events has settled.
class Settings::Watch {
 public:
  explicit Watch(Settings& settings) : settings_(settings) {
    try {
      monitor_ =
          Gio::File::create_for_path(settings.file().string())->monitor_file(Gio::FileMonitor::Flags::WATCH_MOVES);
    } catch (const Glib::Error& error) {
      log::settings.error("settings: couldn't follow changes to the file: {}", error.what());
      return;
    }
    monitor_->signal_changed().connect([this](const auto&, const auto&, Gio::FileMonitor::Event) {
      if (pending_.connected()) return;
      pending_ = Glib::signal_timeout().connect(
          [this] {
            settings_.reread();
            return false;
          },
          rereadDelayMs);
    });
  }
  ~Watch() {
    pending_.disconnect();
    if (monitor_) monitor_->cancel();
  }

 private:
  Settings& settings_;
  Glib::RefPtr<Gio::FileMonitor> monitor_;
  sigc::connection pending_;
};

namespace key = settings::key;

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
      watch_(std::make_unique<Watch>(*this)) {}

Settings::~Settings() = default;

std::filesystem::path Settings::standardFile() { return base::UserDefaults::standardFile(); }

void Settings::reread() {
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
}

}  // namespace velmora::settings
