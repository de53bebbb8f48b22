/*
 * Decides, from plain values and without touching a widget, what the setup card shows and how it
 * behaves. cardKind turns the model's state into a kind, and the kind then settles the caption and
 * the buttons. The other functions stand alone: focus order, spoken text, the card's frame and the
 * meaning of a key. Nothing here keeps state, so equal arguments give equal answers.
 */
#include "shell/setup/views/SetupLayout.hpp"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cmath>

namespace velmora::setup::layout {

CardKind cardKind(const State& state, const std::optional<Outcome>& outcome) {
  if (is<state::List>(state)) return CardKind::list;
  if (is<state::Done>(state)) return CardKind::done;
  if (is<state::MakeDefault>(state)) return CardKind::makeDefault;
  if (is<state::Budget>(state)) return CardKind::budget;
  // These four states share one card whose words come from the outcome, so without an outcome
  // there is nothing to build.
  if (is<state::Problem>(state) || is<state::AwaitingFile>(state) || is<state::NothingFound>(state) ||
      is<state::ImportFailed>(state))
    return outcome ? CardKind::outcome : CardKind::none;
  return CardKind::none;
}

bool showsCaption(CardKind kind) {
  return kind == CardKind::list || kind == CardKind::done || kind == CardKind::makeDefault || kind == CardKind::budget;
}

namespace {
using Style = kit::TextButtonStyle;

ButtonSpec notNow() { return {"Not now", Style::plain, "setup.notNow", ButtonAction::notNow, false}; }
ButtonSpec chooseFile(Style style, bool primary) {
  return {"Choose file\u2026", style, "setup.chooseFile", ButtonAction::chooseFile, primary};
}
}  // namespace

ButtonSet cardButtons(CardKind kind, const std::optional<Outcome>& outcome, std::string_view importTitle) {
  switch (kind) {
    case CardKind::none:
      return {};
    case CardKind::list:
      return {{notNow()}, {{std::string(importTitle), Style::primary, "setup.import", ButtonAction::import, true}}};
    case CardKind::done:
      return {{}, {{"Continue", Style::primary, "setup.continue", ButtonAction::continueOn, true}}};
    case CardKind::makeDefault:
      return {{notNow()},
              {{"Make Velmora the default", Style::primary, "setup.makeDefault", ButtonAction::makeDefault, true}}};
    case CardKind::budget:
      return {{notNow()}, {{"Set budget", Style::primary, "setup.setBudget", ButtonAction::setBudget, true}}};
    case CardKind::outcome:
      break;
  }
  if (!outcome) return {};
  // primaryChoosesFile wins over choosesFile: the file button then takes the primary place and Not
  // now stands in for Close. A set made here has at most one primary button.
  if (outcome->primaryChoosesFile) return {{notNow()}, {chooseFile(Style::primary, true)}};
  ButtonSet set;
  if (outcome->choosesFile) set.trailing.push_back(chooseFile(Style::outlined, false));
  // The desktop has no settings page that would let this program read another's files, so an
  // outcome that would offer one shows no such button.
  set.trailing.push_back({"Close", Style::primary, "setup.close", ButtonAction::close, true});
  return set;
}

int nextControl(int index, int count, Direction direction) {
  if (count <= 0) return -1;
  const int step = direction == Direction::backwards ? -1 : 1;
  // The second addition and remainder lift a negative result, since % keeps the sign in C++: from
  // 0 of 4 backwards, -1 % 4 is -1, plus 4 is 3, the last control.
  return ((index + step) % count + count) % count;
}

kit::painting::Corners choiceRowCorners(bool first, bool last) { return {first, first, last, last}; }

std::string tickSpokenLabel(std::string_view title, std::string_view detail) {
  std::string spoken(title);
  spoken += ", ";
  constexpr std::string_view dot = " \u00b7 ";
  std::size_t at = 0;
  while (at < detail.size()) {
    const std::size_t found = detail.find(dot, at);
    if (found == std::string_view::npos) {
      spoken.append(detail.substr(at));
      break;
    }
    spoken.append(detail.substr(at, found - at));
    spoken += ", ";
    // size() counts bytes, as find does, so the whole separator is passed over. The title "Work"
    // with the detail "3 tabs · 2 pins" gives "Work, 3 tabs, 2 pins".
    at = found + dot.size();
  }
  return spoken;
}

kit::Rect cardFrame(const kit::Rect& pageArea, double naturalHeight) {
  const double x = pageArea.x + std::round((pageArea.width - kPanelWidth) / 2);
  const double y = pageArea.y + kCardTop;
  const double room = std::max(0.0, pageArea.height - kCardTop - kCardBottomGap);
  // A page area 1000 wide and 600 high puts the card 280 from its left edge and leaves 600 - 120 -
  // 8 = 472, so a natural height of 500 is cut to 472. In an area lower than 128 the room is 0
  // rather than negative.
  return {x, y, kPanelWidth, std::min(naturalHeight, room)};
}

KeyVerdict hostKey(const KeyFacts& facts) {
  if (!facts.cardInWindow || facts.sheetUp || !facts.focusInCard) return KeyVerdict::pass;
  // Shift, Ctrl, Alt, Super, Meta and Hyper count; Caps Lock and Num Lock do not.
  constexpr auto held =
      GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SUPER_MASK | GDK_META_MASK | GDK_HYPER_MASK;
  // Ctrl+Return or Shift+Escape goes on to other handlers.
  if ((facts.state & held) != 0) return KeyVerdict::pass;
  switch (facts.keyval) {
    case GDK_KEY_Escape:
      return facts.doneCard ? KeyVerdict::continueAfterImport : KeyVerdict::skipStep;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return KeyVerdict::pressPrimary;
    default:
      return KeyVerdict::pass;
  }
}

}  // namespace velmora::setup::layout
