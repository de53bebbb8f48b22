/*
 * Diverts the program's own log lines into the recorder that exists, and passes others on to
 * GLib's default writer. The writer function is installed once and stays, finding the current
 * recorder through a global pointer. One mutex guards that pointer and another each recorder's
 * lines.
 */
#include "shell/base/LogRecorder.hpp"

#include <atomic>
#include <cstring>
#include <stdexcept>

#include "shell/base/Log.hpp"

namespace velmora::log {

namespace {

// The recorder that exists, guarded so that a line written on another thread never reaches a
// recorder being destroyed.
std::mutex activeMutex;
LogRecorder* active = nullptr;
// Mirrors whether `active` is set, so that isRecording, asked before each line is formatted, needs
// no lock.
std::atomic<bool> recording{false};
std::once_flag writerInstalled;

// A negative length means the value is null-terminated; otherwise it may lack a terminator and the
// length decides.
std::string fieldText(const GLogField& field) {
  if (field.length < 0) return std::string(static_cast<const char*>(field.value));
  return std::string(static_cast<const char*>(field.value), static_cast<std::size_t>(field.length));
}

}  // namespace

LogRecorder::LogRecorder() {
  // GLib takes one writer per process; it forwards to the recorder that exists at the moment.
  std::call_once(writerInstalled, [] { g_log_set_writer_func(&LogRecorder::writer, nullptr, nullptr); });
  std::lock_guard lock(activeMutex);
  // Throwing here leaves the existing recorder in place, since the destructor of a
  // half-constructed one does not run.
  if (active) throw std::logic_error("one log recorder at a time");
  active = this;
  recording = true;
}

LogRecorder::~LogRecorder() {
  std::lock_guard lock(activeMutex);
  active = nullptr;
  recording = false;
}

bool LogRecorder::isRecording() { return recording.load(); }

std::vector<LogRecorder::Line> LogRecorder::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogRecorder::messages(std::string_view category) const {
  std::vector<std::string> out;
  // Walks a copy of the lines, so the lock is not held meanwhile.
  for (const auto& line : lines())
    if (line.category == category) out.push_back(line.message);
  return out;
}

void LogRecorder::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

GLogWriterOutput LogRecorder::writer(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  Line line{{}, level, {}};
  bool ours = false;
  for (gsize i = 0; i < count; ++i) {
    if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) ours = fieldText(fields[i]) == domain;
    if (std::strcmp(fields[i].key, "VELMORA_CATEGORY") == 0) line.category = fieldText(fields[i]);
    if (std::strcmp(fields[i].key, "MESSAGE") == 0) line.message = fieldText(fields[i]);
  }
  if (ours) {
    // Held until the line is stored, so the destructor waits for it; activeMutex is taken before
    // mutex_.
    std::lock_guard lock(activeMutex);
    if (active) {
      std::lock_guard linesLock(active->mutex_);
      active->lines_.push_back(std::move(line));
      return G_LOG_WRITER_HANDLED;
    }
  }
  return g_log_writer_default(level, fields, count, data);
}

}  // namespace velmora::log
