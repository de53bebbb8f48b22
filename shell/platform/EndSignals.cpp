#include "shell/platform/EndSignals.hpp"

#include <glib-unix.h>

#include <csignal>

namespace velmora::platform {

struct EndSignals::Watch {
  EndSignals* owner;
  std::string_view name;
  guint source = 0;
};

const std::vector<EndSignals::Caught>& EndSignals::caught() {
  static const std::vector<Caught> signals{{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
  return signals;
}

EndSignals::EndSignals(Ending ending) : ending_(std::move(ending)) {
  for (const Caught& signal : caught()) {
    auto watch = std::make_unique<Watch>(Watch{this, signal.name});
    // GLib notes the signal in its handler and runs this from the main context, where anything may be
    // done; the handler stays until the source is removed.
    watch->source = g_unix_signal_add(
        signal.number,
        +[](gpointer data) -> gboolean {
          const auto* each = static_cast<Watch*>(data);
          each->owner->ending_(each->name);
          return G_SOURCE_CONTINUE;
        },
        watch.get());
    watches_.push_back(std::move(watch));
  }
}

EndSignals::~EndSignals() {
  // With the last source of a signal gone, GLib gives the signal its default action back.
  for (const auto& watch : watches_)
    if (watch->source != 0) g_source_remove(watch->source);
}

}  // namespace velmora::platform
