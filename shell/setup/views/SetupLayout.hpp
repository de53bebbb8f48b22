#pragma once

#include <gdk/gdk.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/kit/ControlGeometry.hpp"
#include "shell/kit/Painting.hpp"
#include "shell/setup/Outcome.hpp"
#include "shell/setup/SetupState.hpp"

// The setup card's decisions that need no display: which card a state shows, its buttons, the
// order focus moves in, where the card sits over the page area and which keys the host takes.
namespace velmora::setup::layout {

inline constexpr double kPanelWidth = 440;
inline constexpr double kPanelInset = 21;
inline constexpr double kColumnWidth = kPanelWidth - 2 * kPanelInset;
inline constexpr double kBlockSpacing = 16;
inline constexpr double kCardTop = 120;
inline constexpr double kCardBottomGap = 8;
inline constexpr double kScrimAlpha = 0.72;
inline constexpr double kFadeSeconds = 0.12;

enum class CardKind { none, list, done, outcome, makeDefault, budget };
// The card the panel builds for a state; an outcome state without an outcome builds nothing.
CardKind cardKind(const State& state, const std::optional<Outcome>& outcome);
// The list, done, make-default and budget cards show the step caption and the large title.
bool showsCaption(CardKind kind);

enum class ButtonAction { import, notNow, continueOn, makeDefault, setBudget, chooseFile, close };
struct ButtonSpec {
  std::string title;
  kit::TextButtonStyle style = kit::TextButtonStyle::primary;
  std::string identifier;
  ButtonAction action = ButtonAction::close;
  // The button Return presses and refresh may dim.
  bool primary = false;
  bool operator==(const ButtonSpec&) const = default;
};
struct ButtonSet {
  std::vector<ButtonSpec> leading;
  std::vector<ButtonSpec> trailing;
  bool operator==(const ButtonSet&) const = default;
};
// The card's buttons, leading and trailing, in order.
ButtonSet cardButtons(CardKind kind, const std::optional<Outcome>& outcome, std::string_view importTitle);

// The control focus moves to from `index` of `count`, wrapping at both ends.
enum class Direction { forwards, backwards };
int nextControl(int index, int count, Direction direction);

// The highlight corners of a budget row by its place in its card.
kit::painting::Corners choiceRowCorners(bool first, bool last);

// A tick row's spoken label: its title, ", ", and the detail with each " · " read as ", ".
std::string tickSpokenLabel(std::string_view title, std::string_view detail);

// The card's frame over the page area (both in the container's coordinates): centred horizontally,
// its top 120 below the area's top, its bottom at least 8 above the area's bottom.
kit::Rect cardFrame(const kit::Rect& pageArea, double naturalHeight);

// What the host does with a key press while the card shows.
enum class KeyVerdict { pass, skipStep, continueAfterImport, pressPrimary };
struct KeyFacts {
  guint keyval = 0;
  GdkModifierType state = static_cast<GdkModifierType>(0);
  // The card is shown in the window the key belongs to.
  bool cardInWindow = false;
  // A dialog of the window (a file chooser, a sheet) is up.
  bool sheetUp = false;
  // The keyboard focus is on the window itself or inside the card.
  bool focusInCard = false;
  bool doneCard = false;
};
KeyVerdict hostKey(const KeyFacts& facts);

}  // namespace velmora::setup::layout
