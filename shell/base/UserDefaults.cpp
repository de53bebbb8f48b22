#include "shell/base/UserDefaults.hpp"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <charconv>
#include <utility>

#include "shell/base/GlibPtr.hpp"
#include "shell/base/Log.hpp"
#include "shell/base/LoggedError.hpp"
#include "shell/base/RegularFile.hpp"

namespace velmora::base {

namespace {

// Every key lives in this one group.
constexpr const char* group = "settings";

using Error = GErrorPtr;
using OwnedText = GCharPtr;

// Keys are names the program gives: letters, digits, "-", "_" and ".".
bool validKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (!g_ascii_isalnum(c) && c != '-' && c != '_' && c != '.') return false;
  return true;
}

// How one reading of the settings file went.
enum class Reading { read, missing, notRegular, damaged, failed };

// Reads the file into `into`. Only a regular file is read, and reading never waits: whatever else
// stands in the file's place (a named pipe, a link) is refused before anything is read from it.
Reading readFile(const std::filesystem::path& file, GKeyFile* into, std::string& why) {
  const auto bytes = readRegularFile(file);
  if (!bytes) {
    switch (bytes.error().kind) {
      case RegularFileFailure::Kind::missing:
        return Reading::missing;
      case RegularFileFailure::Kind::notRegular:
        why = "not a regular file";
        return Reading::notRegular;
      case RegularFileFailure::Kind::failed:
        why = g_strerror(bytes.error().error);
        return Reading::failed;
    }
  }
  GError* raw = nullptr;
  if (g_key_file_load_from_data(into, bytes->data(), bytes->size(), G_KEY_FILE_KEEP_COMMENTS, &raw)) {
    return Reading::read;
  }
  Error error(raw);
  // The message quotes the file's lines: private, as the file's name is.
  why = fmt::format("{}", log::loggedError(error.get()));
  return Reading::damaged;
}

bool refused(std::string_view key) {
  if (validKey(key)) return false;
  log::settings.fault("settings: refused the key {}", std::string(key));
  return true;
}

}  // namespace

void UserDefaults::KeyFileFree::operator()(GKeyFile* file) const { g_key_file_free(file); }

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)), cache_(g_key_file_new()) { load(); }

UserDefaults::~UserDefaults() = default;

std::filesystem::path UserDefaults::standardFile() {
  return std::filesystem::path(g_get_user_config_dir()) / "velmora" / "settings.ini";
}

void UserDefaults::load() {
  std::string why;
  const Reading reading = readFile(file_, cache_.get(), why);
  if (reading == Reading::read || reading == Reading::missing) return;
  cache_.reset(g_key_file_new());
  if (reading == Reading::damaged || reading == Reading::notRegular) {
    // Damaged, or not a file at all: keep it beside the new file under a name of its own and start
    // afresh.
    const auto aside = file_.string() + ".unreadable-" + std::to_string(g_get_real_time() / 1000);
    if (g_rename(file_.c_str(), aside.c_str()) == 0) {
      log::settings.error("settings: couldn't read {}: {}; kept it as {}", log::secret(file_.string()), why,
                          log::secret(aside));
      return;
    }
    log::settings.error("settings: couldn't read {} and couldn't move it aside: {}", log::secret(file_.string()),
                        g_strerror(errno));
  } else {
    log::settings.error("settings: couldn't read {}: {}", log::secret(file_.string()), why);
  }
  writable_ = false;
}

void UserDefaults::reload() {
  KeyFile fresh(g_key_file_new());
  std::string why;
  const Reading reading = readFile(file_, fresh.get(), why);
  if (reading != Reading::read && reading != Reading::missing) return;
  if (reading == Reading::missing) fresh.reset(g_key_file_new());
  // Changes the file refused, or that this run keeps to itself, are still the user's: they stay
  // over what the file says.
  applyCached(owed_, fresh.get());
  applyCached(keptForRun_, fresh.get());
  cache_ = std::move(fresh);
  // A file that was unreadable at start and reads now can be written again.
  writable_ = true;
}

void UserDefaults::keepChangesForThisRun() {
  runOnly_ = true;
  // What the file refused earlier is not written later either.
  keptForRun_.merge(owed_);
  owed_.clear();
}

bool UserDefaults::contains(std::string_view key) const {
  return g_key_file_has_key(cache_.get(), group, std::string(key).c_str(), nullptr);
}

std::optional<std::string> UserDefaults::text(std::string_view key) const {
  OwnedText value(g_key_file_get_string(cache_.get(), group, std::string(key).c_str(), nullptr));
  if (!value) return std::nullopt;
  return std::string(value.get());
}

std::optional<bool> UserDefaults::boolean(std::string_view key) const {
  GError* raw = nullptr;
  const gboolean value = g_key_file_get_boolean(cache_.get(), group, std::string(key).c_str(), &raw);
  if (raw) {
    g_error_free(raw);
    return std::nullopt;
  }
  return value != FALSE;
}

std::optional<std::int64_t> UserDefaults::integer(std::string_view key) const {
  const auto value = text(key);
  if (!value || value->empty()) return std::nullopt;
  std::int64_t number = 0;
  const char* begin = value->data();
  const char* end = begin + value->size();
  const auto [next, failure] = std::from_chars(begin, end, number);
  if (failure != std::errc() || next != end) return std::nullopt;
  return number;
}

namespace {

SettingsWriteProblem problemOf(int error) {
  switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return SettingsWriteProblem::full;
    case EROFS:
    case EACCES:
    case EPERM:
      return SettingsWriteProblem::readOnly;
    default:
      return SettingsWriteProblem::other;
  }
}

SettingsWriteProblem problemOf(const GError* error) {
  if (error->domain != G_FILE_ERROR) return SettingsWriteProblem::other;
  switch (error->code) {
    case G_FILE_ERROR_NOSPC:
      return problemOf(ENOSPC);
    case G_FILE_ERROR_ROFS:
    case G_FILE_ERROR_ACCES:
    case G_FILE_ERROR_PERM:
      return SettingsWriteProblem::readOnly;
    default:
      return SettingsWriteProblem::other;
  }
}

}  // namespace

void UserDefaults::applyCached(const std::set<std::string>& keys, GKeyFile* into) const {
  for (const std::string& key : keys) {
    OwnedText value(g_key_file_get_value(cache_.get(), group, key.c_str(), nullptr));
    if (value)
      g_key_file_set_value(into, group, key.c_str(), value.get());
    else
      g_key_file_remove_key(into, group, key.c_str(), nullptr);
  }
}

template <class Change>
void UserDefaults::update(const std::string& key, Change&& change) {
  change(cache_.get());
  if (runOnly_) {
    keptForRun_.insert(key);
    return;
  }
  if (!writable_) return;
  owed_.insert(key);
  // Start from the file as it is now, so keys another service wrote since this one read it stay.
  KeyFile fresh(g_key_file_new());
  std::string why;
  const Reading reading = readFile(file_, fresh.get(), why);
  if (reading == Reading::missing) {
    fresh.reset(g_key_file_new());
  } else if (reading != Reading::read) {
    // Unreadable now: the cache is the best account of the settings there is.
    log::settings.error("settings: couldn't read {} before writing: {}", log::secret(file_.string()), why);
    gsize length = 0;
    OwnedText data(g_key_file_to_data(cache_.get(), &length, nullptr));
    fresh.reset(g_key_file_new());
    g_key_file_load_from_data(fresh.get(), data.get(), length, G_KEY_FILE_KEEP_COMMENTS, nullptr);
  }
  write(std::move(fresh));
}

bool UserDefaults::write(KeyFile fresh) {
  applyCached(owed_, fresh.get());
  const auto folder = file_.parent_path();
  if (!folder.empty() && g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    const int error = errno;
    writeFailed(problemOf(error));
    log::settings.error("settings: couldn't make the folder {}: {}", log::secret(folder.string()), g_strerror(error));
    return false;
  }
  gsize length = 0;
  OwnedText data(g_key_file_to_data(fresh.get(), &length, nullptr));
  GError* raw = nullptr;
  if (!g_file_set_contents_full(file_.c_str(), data.get(), static_cast<gssize>(length), G_FILE_SET_CONTENTS_CONSISTENT,
                                0600, &raw)) {
    Error error(raw);
    writeFailed(problemOf(error.get()));
    log::settings.error("settings: couldn't write {}: {}", log::secret(file_.string()), log::loggedError(error.get()));
    return false;
  }
  owed_.clear();
  problem_.reset();
  if (std::exchange(failing_, false)) {
    told_ = false;
    log::settings.notice("settings: the settings file is written again, with every change kept meanwhile");
  }
  return true;
}

void UserDefaults::writeFailed(SettingsWriteProblem problem) {
  problem_ = problem;
  if (!failing_) {
    failing_ = true;
    log::settings.error("settings: changes to settings aren't being saved; they are kept for this run");
  }
  if (!told_ && tell_) told_ = tell_(problem);
}

bool UserDefaults::saveBeforeQuitting() {
  if (owed_.empty()) return true;
  KeyFile fresh(g_key_file_new());
  std::string why;
  const Reading reading = readFile(file_, fresh.get(), why);
  if (reading != Reading::read) fresh.reset(g_key_file_new());
  if (reading != Reading::read && reading != Reading::missing) {
    // The file went unreadable meanwhile: the cache is all there is.
    gsize length = 0;
    OwnedText data(g_key_file_to_data(cache_.get(), &length, nullptr));
    g_key_file_load_from_data(fresh.get(), data.get(), length, G_KEY_FILE_KEEP_COMMENTS, nullptr);
  }
  const bool written = write(std::move(fresh));
  if (written) log::settings.notice("settings: the changes owed were written before quitting");
  return written;
}

void UserDefaults::setText(std::string_view key, std::string_view value) {
  if (refused(key)) return;
  // The file holds UTF-8 text only; anything else could not be read back.
  if (!g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr)) {
    log::settings.fault("settings: refused a value for {} that is not UTF-8 text", key);
    return;
  }
  const std::string k(key), v(value);
  update(k, [&](GKeyFile* file) { g_key_file_set_string(file, group, k.c_str(), v.c_str()); });
}

void UserDefaults::setBoolean(std::string_view key, bool value) {
  if (refused(key)) return;
  const std::string k(key);
  update(k, [&](GKeyFile* file) { g_key_file_set_boolean(file, group, k.c_str(), value ? TRUE : FALSE); });
}

void UserDefaults::setInteger(std::string_view key, std::int64_t value) {
  if (refused(key)) return;
  const std::string k(key);
  update(k, [&](GKeyFile* file) { g_key_file_set_int64(file, group, k.c_str(), value); });
}

void UserDefaults::remove(std::string_view key) {
  if (refused(key)) return;
  const std::string k(key);
  update(k, [&](GKeyFile* file) { g_key_file_remove_key(file, group, k.c_str(), nullptr); });
}

}  // namespace velmora::base
