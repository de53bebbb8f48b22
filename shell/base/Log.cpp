/*
 * Hands finished log lines to GLib's structured logging with their domain, priority and category
 * as fields. Callers ask `enabled` first, so that dropped lines are not formatted. Whether private
 * arguments show is one atomic state for the process, taken from the environment at first use
 * unless `showPrivate` set it earlier.
 */
#include "shell/base/Log.hpp"

#include <glib.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <string>

#include "shell/base/LogRecorder.hpp"

namespace velmora::log {

namespace {

// Indexed by the value of Category, so the order must match the enumerators; with too few entries
// this still compiles and the last names are empty.
constexpr std::array<std::string_view, categoryCount> names{
    "app",   "storage",  "memory",  "tabs",    "content-rules", "nests", "downloads", "history",   "permissions",
    "pages", "settings", "network", "updates", "sessions",      "setup", "links",     "site-data",
};

GLogLevelFlags glibLevel(Level level) {
  switch (level) {
    case Level::debug:
      return G_LOG_LEVEL_DEBUG;
    case Level::info:
      return G_LOG_LEVEL_INFO;
    case Level::notice:
      return G_LOG_LEVEL_MESSAGE;
    case Level::error:
      return G_LOG_LEVEL_WARNING;
    case Level::fault:
      return G_LOG_LEVEL_CRITICAL;
  }
  return G_LOG_LEVEL_MESSAGE;
}

// The syslog priority journald files the line under.
const char* priority(Level level) {
  switch (level) {
    case Level::debug:
      return "7";
    case Level::info:
      return "6";
    case Level::notice:
      return "5";
    case Level::error:
    case Level::fault:
      return "4";
  }
  return "5";
}

// -1 until the environment has been read.
std::atomic<int> privateState{-1};

}  // namespace

std::string_view categoryName(Category category) { return names.at(static_cast<std::size_t>(category)); }

bool privateShown() {
  int state = privateState.load(std::memory_order_relaxed);
  if (state < 0) {
    const char* value = std::getenv("VELMORA_LOG_PRIVATE");
    const int fromEnvironment = value != nullptr && std::string_view(value) == "1" ? 1 : 0;
    // Stores only while the state is still -1, so a showPrivate call on another thread in the
    // meantime wins; the load after it picks up whichever value stands.
    privateState.compare_exchange_strong(state, fromEnvironment);
    state = privateState.load(std::memory_order_relaxed);
  }
  return state == 1;
}

void showPrivate(bool shown) { privateState.store(shown ? 1 : 0, std::memory_order_relaxed); }

bool enabled(Level level) {
  // A recorder takes lines of every level, including those GLib's default writer would drop.
  if (LogRecorder::isRecording()) return true;
  return !g_log_writer_default_would_drop(glibLevel(level), std::string(domain).c_str());
}

void write(Category category, Level level, std::string_view message) {
  const std::string text(message);
  const std::string domainText(domain);
  const std::string_view name = categoryName(category);
  // Length -1 marks null-terminated text, hence the string copies of domain and message; the
  // category passes its own length.
  const GLogField fields[] = {
      {"GLIB_DOMAIN", domainText.c_str(), -1},
      {"PRIORITY", priority(level), -1},
      {"VELMORA_CATEGORY", name.data(), static_cast<gssize>(name.size())},
      {"MESSAGE", text.c_str(), -1},
  };
  g_log_structured_array(glibLevel(level), fields, G_N_ELEMENTS(fields));
}

}  // namespace velmora::log
