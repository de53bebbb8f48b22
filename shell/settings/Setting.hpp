#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/base/Log.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/UserDefaults.hpp"

namespace velmora::settings {

// Whether a change of the value is written to the log.
enum class Logging : unsigned char { logged, quiet };

// One key of the settings file as a typed, observable value: read through the key's one parse
// (which also gives its default), written back as the key's text when it changes, and read again
// when the file changes under the program. Readers inside a tracker follow it live. Main thread.
template <class T>
class Setting {
 public:
  // The value a stored text (none when the key is missing) means.
  using Read = T (*)(const std::optional<std::string>& stored);
  // The text a value is stored as; none removes the key.
  using Text = std::optional<std::string> (*)(const T& value);

  Setting(base::UserDefaults& file, std::string_view key, Read read, Text text, Logging logging)
      : file_(file), key_(key), read_(read), text_(text), logging_(logging), value_(read_(file_.text(key_))) {}
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

  // The value, registering the running tracker.
  const T& get() const { return value_.get(); }
  const T& peek() const { return value_.peek(); }
  const base::ObservationPoint& point() const { return value_.point(); }
  std::string_view key() const { return key_; }

  // Stores the value; tells the readers and writes the file only when it differs. Two values with
  // one text are not written twice. Answers whether the value differed.
  bool set(const T& value) {
    const std::optional<std::string> before = text_(value_.peek());
    if (!value_.set(value)) return false;
    const std::optional<std::string> after = text_(value);
    if (after == before) return true;
    if (after) {
      file_.setText(key_, *after);
    } else {
      file_.remove(key_);
    }
    if (logging_ == Logging::logged) log::settings.notice("Set {} to {}", key_, after.value_or(""));
    return true;
  }

  // Takes the value the file holds now (after a change made outside the program).
  void reread() { value_.set(read_(file_.text(key_))); }

 private:
  base::UserDefaults& file_;
  std::string key_;
  Read read_;
  Text text_;
  Logging logging_;
  base::Observable<T> value_;
};

}  // namespace velmora::settings
