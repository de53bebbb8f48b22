/*
 * Offers window and application actions as command bar rows and runs them. The prefix of a name
 * such as win.reload-page picks the action map, and the rest picks the action in it. Building a
 * row also starts following that action's enabled state, and changes are gathered into one call of
 * changed on an idle turn. The rest offer bypasses the maps and uses its own two hooks.
 */
#include "shell/commandbar/views/ActionMapActing.hpp"

#include <giomm/simpleaction.h>
#include <glibmm/main.h>

#include <utility>

#include "shell/base/RequiredHooks.hpp"
#include "shell/commandbar/views/KeyHints.hpp"

namespace velmora::commandbar {

namespace {

// The command behind each action, as the menus name it.
std::string_view commandOf(Action action) {
  switch (action) {
    case Action::reload:
      return "win.reload-page";
    case Action::reopenClosed:
      return "app.reopen-closed-tab";
    case Action::copyAddress:
      return "win.copy-address";
    case Action::restThisTab:
      return "win.rest-tab";
    // Has no menu command: actionRow and perform deal with it before they get here. The empty name
    // would lead command to a null map.
    case Action::restOffered:
      break;
  }
  return {};
}

}  // namespace

std::pair<Gio::ActionMap*, std::string> ActionMapActing::command(std::string_view detailed) const {
  if (detailed.starts_with("win.")) return {services_.window, std::string(detailed.substr(4))};
  if (detailed.starts_with("app.")) return {services_.application, std::string(detailed.substr(4))};
  return {nullptr, {}};
}

ActionMapActing::ActionMapActing(Services services) : services_(std::move(services)) {
  base::requireHooks("ActionMapActing",
                     {{"restOffer", bool(services_.restOffer)}, {"restOffered", bool(services_.restOffered)}});
}

ActionMapActing::~ActionMapActing() {
  // The handlers capture this object, and the actions they are connected to may outlive it.
  for (auto& [name, connection] : followed_) connection.disconnect();
}

void ActionMapActing::follow(std::string_view detailed, const Glib::RefPtr<Gio::Action>& command) {
  // The same row can be asked for many times, but its action must be connected only once.
  if (followed_.contains(detailed)) return;
  followed_.emplace(std::string(detailed), command->property_enabled().signal_changed().connect([this] {
    // The first change queues the idle call and later ones join it, so three actions switching
    // together cause one call of changed.
    if (std::exchange(changeQueued_, true)) return;
    Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
      // This object may be gone by the idle turn, so the token is checked before a member is
      // touched.
      if (alive.expired()) return;
      // Cleared before the call, so that a change made during changed queues another turn.
      changeQueued_ = false;
      services_.changed();
    });
  }));
}

std::optional<ActionRow> ActionMapActing::menuRow(Action action, const std::string& title, std::string_view detailed) {
  const auto [map, name] = command(detailed);
  if (!map) return std::nullopt;
  auto found = map->lookup_action(name);
  // Followed even while disabled, when no row results, so that enabling it later is noticed.
  if (found) follow(detailed, found);
  const bool enabled = found && found->get_enabled();
  std::optional<KeyHint> keys;
  if (const auto chord = services_.chordOf(detailed)) keys = keyHintOf(*chord);
  return menuActionRow(action, title, enabled, keys);
}

std::optional<ActionRow> ActionMapActing::actionRow(Action action) {
  switch (action) {
    case Action::restOffered: {
      const auto offer = services_.restOffer();
      if (!offer) return std::nullopt;
      return restOfferedRow(offer->tabs, offer->freedFigure);
    }
    case Action::restThisTab: {
      auto row = menuRow(action, "Rest this tab", commandOf(action));
      if (!row) return std::nullopt;
      return restThisTabRow(std::move(*row), services_.activeMemoryFigure());
    }
    case Action::reload:
      return menuRow(action, "Reload page", commandOf(action));
    case Action::reopenClosed:
      return menuRow(action, "Reopen closed tab", commandOf(action));
    case Action::copyAddress:
      return menuRow(action, "Copy address", commandOf(action));
  }
  return std::nullopt;
}

void ActionMapActing::perform(Action action) {
  if (action == Action::restOffered) {
    services_.restOffered();
    return;
  }
  const auto [map, name] = command(commandOf(action));
  if (!map) return;
  auto found = map->lookup_action(name);
  // Asked again here, because the action may have been disabled since its row was built.
  if (found && found->get_enabled()) found->activate();
}

}  // namespace velmora::commandbar
