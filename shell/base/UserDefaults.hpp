#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct _GKeyFile GKeyFile;

namespace velmora::base {

// The program's one settings service: every setting of every part of the program is a key here.
// The file ($XDG_CONFIG_HOME/velmora/settings.ini) is read once when the service is made; each
// change is written at once, atomically, with the file's other keys read back from disk first, so
// two services over one file never lose each other's keys. Values changed by another process are
// picked up by `reload`. A missing file is an empty set of settings; a file that cannot be
// read as a key file, or anything but a regular file in its place (a named pipe, a link, which are
// never opened for reading or followed), is moved aside (kept, never overwritten) and the run
// starts without it.
// Confined to the main thread.
class UserDefaults {
 public:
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
  void update(Change&& change);

  std::filesystem::path file_;
  KeyFile cache_;
  bool writable_ = true;
};

}  // namespace velmora::base
