#include "shell/app/DefaultBrowserCommand.hpp"

#include <giomm/simpleaction.h>

#include "shell/app/CommandValidation.hpp"
#include "shell/base/Task.hpp"

namespace velmora::app {

DefaultBrowserCommand::DefaultBrowserCommand(Gtk::Application& application, run::DefaultBrowser& state)
    : state_(state) {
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
