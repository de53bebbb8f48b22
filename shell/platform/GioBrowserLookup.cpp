/*
 * Finds the application the desktop opens a URI scheme with, and makes this program that
 * application. The second needs a desktop entry that GIO knows: setDefault looks up ownId_, has
 * writeOwnEntry fill in the template when there is none, and polls until GIO sees the entry before
 * it registers the handler. Failures travel as an error domain and code, without GLib's message.
 */
#include "shell/platform/GioBrowserLookup.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <glib/gstdio.h>

#include <chrono>
#include <memory>

#include "shell/base/GlibPtr.hpp"
#include "shell/base/Log.hpp"
#include "shell/base/Sleep.hpp"

namespace velmora::platform {

namespace {

template <class T>
using Owned = base::GObjectPtr<T>;

struct KeyFileFree {
  void operator()(GKeyFile* file) const { g_key_file_free(file); }
};

// Takes over the error and frees it, so it must not be null and the caller must not use it
// afterwards.
LookupFailure failureFrom(GError* error) {
  LookupFailure failure{g_quark_to_string(error->domain), error->code};
  g_error_free(error);
  return failure;
}

// A scheme as URIs spell it: a letter, then letters, digits, "+", "-" or ".".
bool isScheme(std::string_view scheme) {
  // The empty check comes first because front() has no meaning on an empty view.
  if (scheme.empty() || !g_ascii_isalpha(scheme.front())) return false;
  for (char c : scheme)
    if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

}  // namespace

std::string desktopExecLine(const std::filesystem::path& executable) {
  // Inside double quotes a desktop entry escapes '"', '`', '$' and '\' with a backslash.
  std::string quoted = "\"";
  // For example, /opt/a$b/run becomes "/opt/a\$b/run" %U, where %U is the desktop entry's field
  // for a list of addresses.
  for (char c : executable.string()) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\" %U";
}

GioBrowserLookup::GioBrowserLookup(std::string ownId, std::string entryTemplate, std::filesystem::path executable)
    : ownId_(std::move(ownId)), entryTemplate_(std::move(entryTemplate)), executable_(std::move(executable)) {}

std::filesystem::path GioBrowserLookup::ownEntryPath() const {
  return std::filesystem::path(g_get_user_data_dir()) / "applications" / ownId_;
}

std::optional<BrowserApp> GioBrowserLookup::applicationFor(std::string_view scheme) {
  if (!isScheme(scheme)) return std::nullopt;
  Owned<GAppInfo> app(g_app_info_get_default_for_uri_scheme(std::string(scheme).c_str()));
  if (!app) return std::nullopt;
  BrowserApp found;
  // GIO may have no id for an application, and only one that comes from a desktop entry has a
  // file; such fields keep their defaults.
  if (const char* id = g_app_info_get_id(app.get())) found.id = id;
  if (G_IS_DESKTOP_APP_INFO(app.get())) {
    if (const char* file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(app.get()))) found.location = file;
  }
  if (const char* name = g_app_info_get_display_name(app.get())) found.displayName = name;
  return found;
}

std::optional<LookupFailure> GioBrowserLookup::writeOwnEntry() {
  std::unique_ptr<GKeyFile, KeyFileFree> entry(g_key_file_new());
  GError* error = nullptr;
  // Keeping the translations matters because the entry is written out again: otherwise only those
  // for the current language would survive.
  if (!g_key_file_load_from_data(entry.get(), entryTemplate_.data(), entryTemplate_.size(),
                                 G_KEY_FILE_KEEP_TRANSLATIONS, &error))
    return failureFrom(error);
  g_key_file_set_string(entry.get(), G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC,
                        desktopExecLine(executable_).c_str());
  const auto path = ownEntryPath();
  if (g_mkdir_with_parents(path.parent_path().c_str(), 0700) != 0)
    return LookupFailure{g_quark_to_string(G_FILE_ERROR), g_file_error_from_errno(errno)};
  if (!g_key_file_save_to_file(entry.get(), path.c_str(), &error)) return failureFrom(error);
  log::links.notice("make the default: wrote the desktop entry {}", log::secret(path.string()));
  return std::nullopt;
}

// The scheme is taken by value so that the coroutine has its own copy across the waits. The object
// must outlive the task too, as ownId_ is read again after each wait.
base::Task<std::optional<LookupFailure>> GioBrowserLookup::setDefault(std::string scheme) {
  using namespace std::chrono_literals;
  if (!isScheme(scheme)) co_return LookupFailure{g_quark_to_string(G_IO_ERROR), G_IO_ERROR_INVALID_ARGUMENT};
  Owned<GDesktopAppInfo> own(g_desktop_app_info_new(ownId_.c_str()));
  if (!own) {
    if (auto failure = writeOwnEntry()) co_return failure;
    // GIO notices a new entry through its folder monitors, within moments while the folder was
    // there already and within seconds when it was made just now.
    for (int attempt = 0; attempt < 80 && !own; ++attempt) {
      // At most 80 waits of 100 ms are made, so about 8 seconds pass before the answer is
      // G_IO_ERROR_NOT_FOUND.
      co_await base::sleepFor(100ms);
      own.reset(g_desktop_app_info_new(ownId_.c_str()));
    }
    if (!own) co_return LookupFailure{g_quark_to_string(G_IO_ERROR), G_IO_ERROR_NOT_FOUND};
  }
  // The desktop takes the choice at once; no question is asked on Linux.
  GError* error = nullptr;
  // The scheme "https" gives "x-scheme-handler/https"; the check at the top keeps slashes and
  // semicolons out of the type.
  const std::string type = "x-scheme-handler/" + scheme;
  if (!g_app_info_set_as_default_for_type(G_APP_INFO(own.get()), type.c_str(), &error)) co_return failureFrom(error);
  co_return std::nullopt;
}

}  // namespace velmora::platform
