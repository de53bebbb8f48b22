#pragma once

#include <glib.h>

#include <mutex>
#include <string>
#include <vector>

namespace velmora::log {

// Records the lines of the "Velmora" domain written while it exists, from any thread, at every
// level; for tests. Lines of other domains, and every line while no recorder exists, go to GLib's
// default writer. One recorder at a time.
class LogRecorder {
 public:
  struct Line {
    std::string category;
    GLogLevelFlags level;
    std::string message;
    friend bool operator==(const Line&, const Line&) = default;
  };

  LogRecorder();
  ~LogRecorder();
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  std::vector<Line> lines() const;
  // The messages of one category, in order.
  std::vector<std::string> messages(std::string_view category) const;
  void clear();

  static bool isRecording();

 private:
  static GLogWriterOutput writer(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer);

  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace velmora::log
