#include "shell/app/DefaultBrowserCommand.hpp"

#include <gio/gio.h>
#include <giomm/simpleaction.h>

#include <filesystem>
#include <string>

#include "shell/app/CommandValidation.hpp"
#include "shell/base/Task.hpp"

namespace velmora::app {

namespace {

// The desktop entry the program installs for itself when the desktop knows none.
std::string entryTemplate() {
  GBytes* bytes = g_resources_lookup_data("/org/velmora/Velmora/org.velmora.Velmora.desktop",
                                          G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (bytes == nullptr) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data, size);
  g_bytes_unref(bytes);
  return text;
}

std::filesystem::path ownProgram() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error);
}

}  // namespace

DefaultBrowserCommand::DefaultBrowserCommand(Gtk::Application& application)
    : lookup_(DefaultBrowser::desktopId, entryTemplate(), ownProgram()),
      state_(lookup_, DefaultBrowser::desktopId, {}) {
  auto action = Gio::SimpleAction::create("make-default-browser");
  action->signal_activate().connect([this](const Glib::VariantBase&) {
    CommandFacts facts;
    facts.isDefaultBrowser = state_.isDefault();
    facts.isAskingDefault = state_.isAsking();
    // The menu may have stayed open while the state changed.
    if (!validateCommand(AppCommand::makeDefaultBrowser, facts).enabled) return;
    base::spawn(state_.makeDefault(), lifetime_);
  });
  application.add_action(action);
  enabling_.emplace([this, action] {
    CommandFacts facts;
    facts.isDefaultBrowser = state_.isDefault();
    facts.isAskingDefault = state_.isAsking();
    action->set_enabled(validateCommand(AppCommand::makeDefaultBrowser, facts).enabled);
  });
  // Another program may have become the default meanwhile: look again when Velmora comes forward.
  activeWindow_ = application.property_active_window().signal_changed().connect([this] { cameForward_.emit(); });
  state_.startWatching(cameForward_);
}

DefaultBrowserCommand::~DefaultBrowserCommand() { activeWindow_.disconnect(); }

}  // namespace velmora::app
