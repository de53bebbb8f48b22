/*
 * Builds action rows from ready-made titles, keys and figures, wording what a row shows at its end
 * apart from what is spoken.
 */
#include "shell/commandbar/WindowActionRows.hpp"

#include <string_view>

namespace velmora::commandbar {

namespace {

constexpr std::string_view kFrees = "frees \u2248 ";
constexpr std::string_view kAbout = ", frees about ";
constexpr std::string_view kApprox = "\u2248";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<ActionRow> menuActionRow(Action action, const std::string& title, bool enabled,
                                       const std::optional<KeyHint>& keys) {
  if (!enabled) return std::nullopt;
  if (!keys) return ActionRow{action, title, std::nullopt, title};
  return ActionRow{action, title, ActionRow::Keys{keys->shown}, title + ", " + keys->spoken};
}

// The figure is used as handed over, so it comes without its own "≈". Three tabs and "1.2 GB" show
// "frees ≈ 1.2 GB" and speak "Rest 3 tabs, frees about 1.2 GB".
ActionRow restOfferedRow(std::size_t tabs, const std::string& freedFigure) {
  const std::string title = tabs == 1 ? "Rest 1 tab" : "Rest " + std::to_string(tabs) + " tabs";
  return ActionRow{Action::restOffered, title, ActionRow::Figure{std::string(kFrees) + freedFigure},
                   title + std::string(kAbout) + freedFigure};
}

ActionRow restThisTabRow(ActionRow menuRow, const std::optional<std::string>& memoryFigure) {
  if (!memoryFigure) return menuRow;
  std::string_view figure = *memoryFigure;
  // kFrees brings its own "≈", so the figure's is dropped: "≈ 120 MB" shows as "frees ≈ 120 MB". A
  // figure without the sign keeps its spaces too.
  if (figure.starts_with(kApprox)) {
    figure.remove_prefix(kApprox.size());
    while (!figure.empty() && isBlank(figure.front())) figure.remove_prefix(1);
    while (!figure.empty() && isBlank(figure.back())) figure.remove_suffix(1);
  }
  menuRow.end = ActionRow::Figure{std::string(kFrees) + std::string(figure)};
  menuRow.label = menuRow.title + std::string(kAbout) + std::string(figure);
  return menuRow;
}

}  // namespace velmora::commandbar
