#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velmora::commandbar {

// The window's commands the command bar can offer, in the order it offers them.
enum class Action { restOffered, reload, reopenClosed, copyAddress, restThisTab };

inline constexpr std::array<Action, 5> allActions = {Action::restOffered, Action::reload, Action::reopenClosed,
                                                     Action::copyAddress, Action::restThisTab};

// The action's fixed name, as the log writes it ("Rest N tabs" whatever the number).
std::string_view actionName(Action action);

// What an offered action shows: its title, what stands at the row's right end and its spoken label.
struct ActionRow {
  struct Figure {
    std::string text;  // a memory figure, "frees ≈ …"
    friend bool operator==(const Figure&, const Figure&) = default;
  };
  struct Keys {
    std::string text;  // the key hint the main menu shows
    friend bool operator==(const Keys&, const Keys&) = default;
  };
  using End = std::variant<Figure, Keys>;

  Action action = Action::reload;
  std::string title;
  std::optional<End> end;
  std::string label;

  friend bool operator==(const ActionRow&, const ActionRow&) = default;
};

}  // namespace velmora::commandbar
