#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "shell/base/Lifetime.hpp"

typedef struct _GKeyFile GKeyFile;

namespace velmora::base {

// Why the settings file could not be written, as the user is told.
enum class SettingsWriteProblem { full, readOnly, other };

// The program's one settings service: every setting of every part of the program is a key here.
// The file ($XDG_CONFIG_HOME/velmora/settings.ini) is read once when the service is made; each
// change is written at once, atomically, with the file's other keys read back from disk first, so
// two services over one file never lose each other's keys. Values changed by another process are
// picked up by `reload`. A missing file is an empty set of settings; a file that cannot be
// read as a key file, or anything but a regular file in its place (a named pipe, a link, which are
// never opened for reading or followed), is moved aside (kept, never overwritten) and the run
// starts without it.
// A change the file refuses (a full disk, a read-only folder) stays in effect for the run and is
// owed: the next change and the write at quit write every owed key again, over the file as it is
// then. The user is told once per failing period, which ends with the next write the file takes.
// Confined to the main thread.
class UserDefaults {
 public:
  // Tells the user, in the window in use, that their settings are not being saved and why; answers
  // whether anyone was told (with no window open nobody is, and the next refusal tries again).
  using Tell = std::function<bool(SettingsWriteProblem problem)>;

  explicit UserDefaults(std::filesystem::path file);
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  // $XDG_CONFIG_HOME/velmora/settings.ini.
  static std::filesystem::path standardFile();

  bool contains(std::string_view key) const;
  // The stored text, whatever the value's kind (a number reads as its digits).
  std::optional<std::string> text(std::string_view key) const;
  // The value when it is a Boolean as the key file writes one: true, false, 1 or 0.
  std::optional<bool> boolean(std::string_view key) const;
  // The value when it is a whole decimal number that fits 64 bits.
  std::optional<std::int64_t> integer(std::string_view key) const;

  // Keys are letters, digits, "-", "_" and "."; values of `setText` are UTF-8 text. Anything
  // else is refused with a log line and changes nothing.
  void setText(std::string_view key, std::string_view value);
  void setBoolean(std::string_view key, bool value);
  void setInteger(std::string_view key, std::int64_t value);
  void remove(std::string_view key);

  // Reads the file again (after a change made outside this service). A file that cannot be read
  // now, say one an editor is halfway through writing, leaves the values as they were.
  void reload();

  // From now on changes stay in this run and never reach the file, which belongs to another program
  // that holds the same profile: they still stay over what that program writes to it meanwhile.
  void keepChangesForThisRun();
  bool keepsChangesForThisRun() const { return runOnly_; }

  // Who tells the user that changes are not being saved.
  void setTell(Tell tell) { tell_ = std::move(tell); }
  // Whether a change is not in the file yet because the file refused it.
  bool owesWrite() const { return !owed_.empty(); }
  // Why the file refuses writes now: the latest refusal's problem; none while it takes them.
  std::optional<SettingsWriteProblem> writeProblem() const { return problem_; }
  // Lives as long as this service: for a notice that asks later whether the file still refuses.
  std::weak_ptr<const void> alive() const { return lifetime_.token(); }
  // At quit: writes the owed changes once more; answers whether the file now holds every change.
  bool saveBeforeQuitting();

  const std::filesystem::path& file() const { return file_; }
  // False when the file could not be read for another reason than its absence; changes are then
  // kept for this run only, so the unread file is never replaced.
  bool isWritable() const { return writable_; }

 private:
  struct KeyFileFree {
    void operator()(GKeyFile* file) const;
  };
  using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;

  void load();
  // Applies `change` to the cached settings and to a fresh reading of the file, then saves.
  template <class Change>
  void update(const std::string& key, Change&& change);
  // Writes the file: as it is on disk, with every owed key as the cache has it. Answers whether
  // the file took it; a refusal is logged, begins a failing period and is told once in it.
  bool write(KeyFile fresh);
  void writeFailed(SettingsWriteProblem problem);
  // Copies `keys` from the cache into `into` (removing those the cache has not).
  void applyCached(const std::set<std::string>& keys, GKeyFile* into) const;

  std::filesystem::path file_;
  KeyFile cache_;
  bool writable_ = true;
  Tell tell_;
  // The keys changed since the file last took a write.
  std::set<std::string> owed_;
  // Changes are kept for this run only; the keys changed so.
  bool runOnly_ = false;
  std::set<std::string> keptForRun_;
  bool failing_ = false;
  bool told_ = false;
  std::optional<SettingsWriteProblem> problem_;
  Lifetime lifetime_;
};

}  // namespace velmora::base
