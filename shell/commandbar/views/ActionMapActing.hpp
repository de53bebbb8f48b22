#pragma once

#include <giomm/actionmap.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/base/Lifetime.hpp"
#include "shell/commandbar/CommandBarActing.hpp"
#include "shell/commandbar/WindowActionRows.hpp"

namespace velmora::commandbar {

// The command bar's actions over a window's actions and the application's: an action is offered while
// its command is enabled, shows the key chord the menus give it, and runs by activating the command.
// "Rest this tab" shows the active tab's memory figure instead of its keys when there is one; the rest
// offer is offered while the window shows one. A command whose enabled state it has read tells, one
// turn later, that it turned on or off, so an open bar asks again.
class ActionMapActing : public CommandBarActing {
 public:
  struct RestOffer {
    std::size_t tabs = 0;
    std::string freedFigure;
  };
  struct Services {
    // The window's actions ("win.…") and the application's ("app.…"); either may be missing.
    Gio::ActionMap* window = nullptr;
    Gio::ActionMap* application = nullptr;
    // The first chord of a detailed action in GTK's notation ("<Control>r"), none without one.
    std::function<std::optional<std::string>(std::string_view action)> chordOf = [](std::string_view) {
      return std::optional<std::string>();
    };
    // The active tab's memory figure, read under the command bar's tracking.
    std::function<std::optional<std::string>()> activeMemoryFigure = [] { return std::optional<std::string>(); };
    // Required: the rest offer the window shows now (none while it shows none), and resting it.
    std::function<std::optional<RestOffer>()> restOffer;
    std::function<void()> restOffered;
    // A command read since turned on or off (several changes in one turn tell once).
    std::function<void()> changed = [] {};
  };

  explicit ActionMapActing(Services services);
  ~ActionMapActing() override;
  ActionMapActing(const ActionMapActing&) = delete;
  ActionMapActing& operator=(const ActionMapActing&) = delete;

  std::optional<ActionRow> actionRow(Action action) override;
  void perform(Action action) override;

 private:
  // The map and the plain name of a detailed action's command.
  std::pair<Gio::ActionMap*, std::string> command(std::string_view detailed) const;
  std::optional<ActionRow> menuRow(Action action, const std::string& title, std::string_view detailed);
  void follow(std::string_view detailed, const Glib::RefPtr<Gio::Action>& command);

  Services services_;
  std::map<std::string, sigc::connection, std::less<>> followed_;
  bool changeQueued_ = false;
  base::Lifetime lifetime_;
};

}  // namespace velmora::commandbar
