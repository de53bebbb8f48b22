/*
 * Pins down the choices and the arithmetic behind the setup card through plain calls with literal
 * values, without building a widget. The earlier tests cover decisions: which card a state gets,
 * which buttons it carries, how focus moves, what a row speaks. The later ones mostly cover
 * frames, written as x, y, width and height, for the card over its page and for the parts inside a
 * row. The key test checks which verdict a key press gets from the facts around it.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "shell/setup/views/SetupLayout.hpp"
#include "shell/setup/views/SetupRowLayout.hpp"

namespace velmora::setup::layout {
namespace {

using Style = kit::TextButtonStyle;

// Flattens buttons to their identifiers in order, with a star after a primary one, so that one
// comparison checks order and emphasis together. An outlined Choose file before a primary Close
// reads as setup.chooseFile, setup.close*.
std::vector<std::string> identifiers(const std::vector<ButtonSpec>& plans) {
  std::vector<std::string> ids;
  for (const auto& plan : plans) ids.push_back(plan.identifier + (plan.primary ? "*" : ""));
  return ids;
}

TEST(SetupLayout, EachStateBuildsItsCard) {
  // One outcome with its flags off serves the four outcome states. NothingFound is tried with and
  // without it, which shows that the state by itself is not enough for a card.
  const Outcome outcome{"Nothing found", {}, false, false, false};
  struct Case {
    State state;
    std::optional<Outcome> outcome;
    CardKind kind;
  } cases[] = {
      {state::List{}, std::nullopt, CardKind::list},
      {state::Done{}, std::nullopt, CardKind::done},
      {state::MakeDefault{}, std::nullopt, CardKind::makeDefault},
      {state::Budget{}, std::nullopt, CardKind::budget},
      {state::NothingFound{}, outcome, CardKind::outcome},
      {state::Problem{}, outcome, CardKind::outcome},
      {state::AwaitingFile{}, outcome, CardKind::outcome},
      {state::ImportFailed{}, outcome, CardKind::outcome},
      // An outcome state without its outcome builds nothing; nor do the states without a card.
      {state::NothingFound{}, std::nullopt, CardKind::none},
      {state::Closed{}, std::nullopt, CardKind::none},
      {state::Reading{}, std::nullopt, CardKind::none},
  };
  // The index of the state's alternative tells which state failed, since the message would
  // otherwise not say.
  for (const auto& c : cases) EXPECT_EQ(cardKind(c.state, c.outcome), c.kind) << c.state.index();
  EXPECT_TRUE(showsCaption(CardKind::budget));
  EXPECT_FALSE(showsCaption(CardKind::outcome));
}

TEST(SetupLayout, TheButtonTable) {
  // The first two outcomes differ in the last flag alone. That flag turns Choose file from the
  // secondary button beside Close into the primary one opposite Not now.
  const Outcome both{"t", {}, true, true, false};
  const Outcome fileFirst{"t", {}, true, true, true};
  const Outcome plain{"t", {}, false, false, false};
  struct Case {
    CardKind kind;
    std::optional<Outcome> outcome;
    std::vector<std::string> leading, trailing;
  } cases[] = {
      {CardKind::list, std::nullopt, {"setup.notNow"}, {"setup.import*"}},
      {CardKind::done, std::nullopt, {}, {"setup.continue*"}},
      {CardKind::makeDefault, std::nullopt, {"setup.notNow"}, {"setup.makeDefault*"}},
      {CardKind::budget, std::nullopt, {"setup.notNow"}, {"setup.setBudget*"}},
      // No settings page to open here: the outcome offers the file and Close.
      {CardKind::outcome, both, {}, {"setup.chooseFile", "setup.close*"}},
      // Choosing a file as the main action: Not now and Choose file, whatever else the outcome says.
      {CardKind::outcome, fileFirst, {"setup.notNow"}, {"setup.chooseFile*"}},
      {CardKind::outcome, plain, {}, {"setup.close*"}},
      {CardKind::none, std::nullopt, {}, {}},
  };
  for (const auto& c : cases) {
    const ButtonSet set = cardButtons(c.kind, c.outcome, "Import 2 Spaces");
    EXPECT_EQ(identifiers(set.leading), c.leading) << static_cast<int>(c.kind);
    EXPECT_EQ(identifiers(set.trailing), c.trailing) << static_cast<int>(c.kind);
  }
  // The table above compares identifiers and emphasis, so these lines check titles, styles and
  // actions. The title passed in ends up on the list card's import button.
  const ButtonSet list = cardButtons(CardKind::list, std::nullopt, "Import 2 Spaces");
  EXPECT_EQ(list.leading[0], (ButtonSpec{"Not now", Style::plain, "setup.notNow", ButtonAction::notNow, false}));
  EXPECT_EQ(list.trailing[0].title, "Import 2 Spaces");
  EXPECT_EQ(cardButtons(CardKind::outcome, both, "").trailing[0],
            (ButtonSpec{"Choose file\u2026", Style::outlined, "setup.chooseFile", ButtonAction::chooseFile, false}));
  EXPECT_EQ(cardButtons(CardKind::outcome, fileFirst, "").trailing[0].style, Style::primary);
}

// Positions count from 0 and a step past either end goes round: among 4 controls, 3 forwards gives
// 0 and 0 backwards gives 3. A single control leads back to itself. With no controls the answer is
// -1, which a caller must not use as an index.
TEST(SetupLayout, FocusWrapsAtBothEnds) {
  EXPECT_EQ(nextControl(0, 4, Direction::forwards), 1);
  EXPECT_EQ(nextControl(3, 4, Direction::forwards), 0);
  EXPECT_EQ(nextControl(0, 4, Direction::backwards), 3);
  EXPECT_EQ(nextControl(2, 4, Direction::backwards), 1);
  EXPECT_EQ(nextControl(0, 1, Direction::backwards), 0);
  EXPECT_EQ(nextControl(0, 0, Direction::forwards), -1);
}

// The arguments say whether the row is first and whether it is last. First rounds the top pair of
// corners and last the bottom pair, so a lone row gets four and a middle row none.
TEST(SetupLayout, HighlightCornersFollowTheRowsPlace) {
  using kit::painting::Corners;
  EXPECT_EQ(choiceRowCorners(true, true), (Corners{true, true, true, true}));
  EXPECT_EQ(choiceRowCorners(true, false), (Corners{true, true, false, false}));
  EXPECT_EQ(choiceRowCorners(false, true), (Corners{false, false, true, true}));
  EXPECT_EQ(choiceRowCorners(false, false), (Corners{false, false, false, false}));
}

// The middle dot and the spaces around it become a comma and a space. An empty detail still leaves
// the separator behind the title, as in "A, ".
TEST(SetupLayout, TickRowsSpeakTheirDetailWithCommas) {
  EXPECT_EQ(tickSpokenLabel("Work", "3 tabs \u00b7 1 folder"), "Work, 3 tabs, 1 folder");
  EXPECT_EQ(tickSpokenLabel("Favourites", "4 tabs"), "Favourites, 4 tabs");
  EXPECT_EQ(tickSpokenLabel("A", ""), "A, ");
}

// The card is 440 wide, centred across the page and 120 below its top: 240 + (1000 - 440) / 2 =
// 520 and 40 + 120 = 160. In the 400-high page the height is cut to 400 - 8 - 120 = 272. In the
// 100-high page the same sum is -28, and the height stops at 0.
TEST(SetupLayout, TheCardSitsOverThePageArea) {
  struct Case {
    kit::Rect page;
    double natural;
    kit::Rect frame;
  } cases[] = {
      {{240, 40, 1000, 700}, 300, {520, 160, 440, 300}},
      // Too little room below: the card's bottom stays 8 above the area's bottom.
      {{0, 0, 800, 400}, 300, {180, 120, 440, 272}},
      {{0, 0, 800, 100}, 300, {180, 120, 440, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(cardFrame(c.page, c.natural), c.frame);
}

// A key acts only with the press in the window, no sheet up and the focus in the card; the passing
// Escape rows each break one of these. Caps Lock shares the state mask with Shift and Control but
// must not stop Return.
TEST(SetupLayout, TheHostTakesEscapeAndReturnOnly) {
  const auto shift = GDK_SHIFT_MASK;
  const auto control = GDK_CONTROL_MASK;
  const auto capsLock = GDK_LOCK_MASK;
  struct Case {
    guint key;
    GdkModifierType state;
    bool inWindow, sheet, focusInCard, done;
    KeyVerdict verdict;
  } cases[] = {
      {GDK_KEY_Escape, {}, true, false, true, false, KeyVerdict::skipStep},
      {GDK_KEY_Escape, {}, true, false, true, true, KeyVerdict::continueAfterImport},
      {GDK_KEY_Return, {}, true, false, true, false, KeyVerdict::pressPrimary},
      {GDK_KEY_KP_Enter, {}, true, false, true, false, KeyVerdict::pressPrimary},
      {GDK_KEY_Return, capsLock, true, false, true, false, KeyVerdict::pressPrimary},
      {GDK_KEY_Return, control, true, false, true, false, KeyVerdict::pass},
      {GDK_KEY_Return, shift, true, false, true, false, KeyVerdict::pass},
      {GDK_KEY_Escape, {}, true, true, true, false, KeyVerdict::pass},
      {GDK_KEY_Escape, {}, true, false, false, false, KeyVerdict::pass},
      {GDK_KEY_Escape, {}, false, false, true, false, KeyVerdict::pass},
      {GDK_KEY_a, {}, true, false, true, false, KeyVerdict::pass},
      {GDK_KEY_Tab, {}, true, false, true, false, KeyVerdict::pass},
  };
  for (const auto& c : cases) {
    // The facts are filled by position and four of them are neighbouring booleans, so a swapped
    // pair would still compile.
    const KeyFacts facts{c.key, c.state, c.inWindow, c.sheet, c.focusInCard, c.done};
    EXPECT_EQ(hostKey(facts), c.verdict) << c.key << " " << c.state;
  }
}

// The control starts at the inset of 12 and the title 10 after it, at 12 + 16 + 10 = 38. The
// detail ends 12 before the right edge: 396 - 12 - 60 = 324. The 900-wide title is therefore cut
// to 276, while the detail keeps its place.
TEST(SetupRows, TickRowsCutTheTitleAndKeepTheDetail) {
  const rows::TickFrames wide = rows::tickFrames(396, 36, 16, 80, 60, 18);
  EXPECT_EQ(wide.control, (kit::Rect{12, 10, 16, 16}));
  EXPECT_EQ(wide.title, (kit::Rect{38, 9, 80, 18}));
  EXPECT_EQ(wide.detail, (kit::Rect{324, 9, 60, 18}));
  // A long title gives way, 10 before the detail.
  const rows::TickFrames cut = rows::tickFrames(396, 36, 16, 900, 60, 18);
  EXPECT_EQ(cut.title.width, 324 - 10 - 38);
  EXPECT_EQ(cut.detail, wide.detail);
}

// The words start at 12 + 16 + 84 = 112 whatever the figure's width, so they line up from row to
// row. Their height plus 22 gives the row's height, 36 + 22 = 58, and each part is centred in it:
// (58 - 36) / 2 = 11 for the words.
TEST(SetupRows, ChoiceRowsKeepTheirWordsColumn) {
  EXPECT_EQ(rows::wordsWidth(396, 16), 372 - 16 - 84);
  EXPECT_EQ(rows::choiceHeight(18), 40);
  EXPECT_EQ(rows::choiceHeight(36), 58);
  const rows::ChoiceFrames frames = rows::choiceFrames(396, 58, 16, 50, 16, 36);
  EXPECT_EQ(frames.control, (kit::Rect{12, 21, 16, 16}));
  EXPECT_EQ(frames.figure, (kit::Rect{38, 21, 50, 16}));
  EXPECT_EQ(frames.words, (kit::Rect{112, 11, 272, 36}));
}

// The figure keeps its 20 and ends 12 before the right edge, at 396 - 12 - 20 = 364. The 500-wide
// name gets what is left between its inset and a gap of 12, which is 340.
TEST(SetupRows, FigureRowsKeepTheFigure) {
  const rows::FigureFrames frames = rows::figureFrames(396, 36, 500, 20, 18);
  EXPECT_EQ(frames.figure, (kit::Rect{364, 9, 20, 18}));
  EXPECT_EQ(frames.name, (kit::Rect{12, 9, 364 - 24, 18}));
}

}  // namespace
}  // namespace velmora::setup::layout
