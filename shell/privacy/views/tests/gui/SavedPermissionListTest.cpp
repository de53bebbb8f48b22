/*
 * Drives the saved permission list in a real window: states go in through show(), and picks come
 * back through onChoose into a vector that the tests read. Two kinds of update matter here. A
 * changed answer must keep the row widgets and the keyboard, while a forgotten answer rebuilds the
 * rows and hands the keyboard to the position left in pendingFocus. Typed keys need the window
 * focused, so the fixture waits for that before any test runs.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/privacy/views/SavedPermissionList.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/RealInput.hpp"

namespace velmora::privacy {
namespace {

using velmora_interface::PermissionAnswer;
using velmora_interface::PermissionKind;

// Host and kind make up the origin and the texts, so two entries with the same host and kind
// differ only in their answer.
SavedPermissionEntry entry(const std::string& host, PermissionKind kind = PermissionKind::camera,
                           PermissionAnswer answer = PermissionAnswer::allow) {
  const std::string kindName = kind == PermissionKind::camera ? "Camera" : "Microphone";
  return {"https://" + host, kind, answer, host, kindName, host + ", " + kindName};
}

// The list as the Privacy pane holds it, in a window of its own on the test display.
class SavedPermissionListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(testsupport::ensureGtk()); }

  void SetUp() override {
    list = std::make_unique<SavedPermissionList>(
        SavedPermissionWords{"Allowed", "Not allowed", "Ask next time", "Sites you answer show here.",
                             "Velmora can't read saved permissions this launch."},
        kit::Shape::rounded);
    list->onChoose = [this](const SavedPermissionEntry& chosen, SavedPermissionChoice choice,
                            std::optional<std::size_t> position) {
      // Keeps copies of what the tests compare, since the entry is only lent for the call.
      choices.push_back({chosen.host, choice, position});
    };
    // At the top of a taller window, as in its card: the list is as high as it asks.
    list->set_valign(Gtk::Align::START);
    // Taller than the list's limit of 245, so the window never decides its height.
    window.set_default_size(606, 300);
    window.set_child(*list);
    window.present();
    // Keys typed into an unfocused window would go elsewhere, so a failure here ends the set-up.
    ASSERT_TRUE(testsupport::focusWindow(window));
  }

  void TearDown() override {
    // The fixture owns the list through a unique_ptr, so the window has to let go of it before
    // either is destroyed.
    window.unset_child();
    window.destroy();
  }

  static SavedPermissionsState listing(std::vector<SavedPermissionEntry> entries) {
    return SavedPermissionsState::listing(std::move(entries));
  }
  // Runs the main loop for a moment, so that queued layout and focus changes are done before they
  // are read.
  void settle() { testsupport::spinFor(std::chrono::milliseconds(100)); }

  struct Choice {
    std::string host;
    SavedPermissionChoice choice;
    std::optional<std::size_t> position;
  };
  Gtk::Window window;
  std::unique_ptr<SavedPermissionList> list;
  std::vector<Choice> choices;
};

TEST_F(SavedPermissionListTest, ALineInsteadOfRowsWhileLoadingWithoutAnswersOrWithoutTheStore) {
  struct Case {
    SavedPermissionsState state;
    std::string line;
  };
  const Case cases[] = {
      {SavedPermissionsState::hidden(), ""},
      {SavedPermissionsState::loading(), ""},
      {SavedPermissionsState::closed(), "Velmora can't read saved permissions this launch."},
      {listing({}), "Sites you answer show here."},
  };
  // One list goes through all the states in turn, so each also has to clear what the one before
  // left. The height stays at 40 throughout, and show() answers false.
  for (const auto& c : cases) {
    EXPECT_FALSE(list->show(c.state));
    EXPECT_EQ(list->line().get_text().raw(), c.line);
    EXPECT_EQ(list->line().get_visible(), !c.line.empty());
    EXPECT_FALSE(list->scroller().get_visible());
    EXPECT_TRUE(list->rows().empty());
    EXPECT_EQ(list->height(), 40);
  }
}

TEST_F(SavedPermissionListTest, RowsGrowToSixAndScrollBeyondWithARuleAboveAllButTheFirst) {
  EXPECT_FALSE(list->show(listing({entry("a.example")})));
  EXPECT_EQ(list->height(), 40);
  ASSERT_EQ(list->rows().size(), 1u);
  EXPECT_FALSE(list->rows()[0]->hasRule());
  EXPECT_TRUE(list->scroller().get_visible());
  EXPECT_FALSE(list->line().get_visible());

  std::vector<SavedPermissionEntry> seven;
  for (int i = 0; i < 7; ++i) seven.push_back(entry("site" + std::to_string(i) + ".example"));
  // Here show() answers true: the height goes from 40 to 245.
  EXPECT_TRUE(list->show(listing(seven)));
  EXPECT_EQ(list->height(), 245);
  ASSERT_EQ(list->rows().size(), 7u);
  for (std::size_t i = 1; i < 7; ++i) EXPECT_TRUE(list->rows()[i]->hasRule()) << i;
  settle();
  EXPECT_EQ(list->get_height(), 245);
  // A row below the first is 41 high, one more than the 40 of a lone row.
  EXPECT_EQ(list->rows()[1]->get_height(), 41);
  // Seven rows need 40 + 6 × 41 = 286 points, more than the 245 shown, so the list can scroll.
  EXPECT_GT(list->scroller().get_vadjustment()->get_upper(), 245);
}

TEST_F(SavedPermissionListTest, AChangedAnswerKeepsTheRowsAndTheKeyboard) {
  list->show(listing({entry("a.example"), entry("b.example"), entry("c.example")}));
  settle();
  // Kept to compare with the widget found after the next show(): the same address means the row
  // wasn't rebuilt.
  auto* row = list->rows()[1].get();
  // The keyboard reaches the pop-up; Space opens its menu on "Allowed", Down and Return pick "Not allowed".
  row->choice().grab_focus();
  testsupport::typeKey(GDK_KEY_space);
  // The menu opens through the main loop, so Down and Return must wait until it is visible. The
  // null check covers the time before there is a menu.
  ASSERT_TRUE(testsupport::spinUntil([&] { return row->choice().menu() && row->choice().menu()->get_visible(); }));
  testsupport::typeKey(GDK_KEY_Down);
  testsupport::typeKey(GDK_KEY_Return);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !choices.empty(); }));
  EXPECT_EQ(choices.back().host, "b.example");
  EXPECT_EQ(choices.back().choice, SavedPermissionChoice::notAllowed);
  // The pop-up shows the pick at once, before any new state arrives.
  EXPECT_EQ(row->choice().selectedIndex(), 1);

  // The model's new state finds the answer there and only replaces the entry.
  list->show(listing(
      {entry("a.example"), entry("b.example", PermissionKind::camera, PermissionAnswer::deny), entry("c.example")}));
  EXPECT_EQ(list->rows()[1].get(), row);
  EXPECT_EQ(row->entry().answer, PermissionAnswer::deny);
  EXPECT_EQ(row->choice().selectedIndex(), 1);
  settle();
  // A rebuilt row would have lost the focus that the pop-up was given above.
  EXPECT_TRUE(row->choice().is_focus());
}

TEST_F(SavedPermissionListTest, AskNextTimeSnapsBackAndTheKeyboardGoesToTheRowInItsPlace) {
  list->show(listing({entry("a.example"), entry("b.example", PermissionKind::microphone, PermissionAnswer::deny),
                      entry("c.example")}));
  settle();
  auto* row = list->rows()[1].get();
  row->choice().grab_focus();
  row->choice().picked(2);
  // Asking next time is not an answer a row can show, so the pop-up returns to "Not allowed" at 1
  // while the choice is still reported.
  EXPECT_EQ(row->choice().selectedIndex(), 1);
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].choice, SavedPermissionChoice::askNextTime);
  // The row's position comes along because its pop-up has the keyboard; it tells where the focus
  // should go once the row is gone.
  EXPECT_EQ(choices[0].position, 1u);

  // The pane asks for that position; the rows are rebuilt without the forgotten answer.
  list->pendingFocus = choices[0].position;
  list->show(listing({entry("a.example"), entry("c.example")}));
  ASSERT_EQ(list->rows().size(), 2u);
  // c.example has moved up from 2 to 1, the position asked for, and takes the keyboard.
  EXPECT_TRUE(list->rows()[1]->choice().is_focus());
  // The request is used up by one rebuild, so a later one can't pull the keyboard back.
  EXPECT_FALSE(list->pendingFocus);

  // A choice from a pop-up without the keyboard carries no position.
  list->rows()[0]->choice().picked(1);
  EXPECT_EQ(choices.back().position, std::nullopt);

  // The last answers forgotten: the empty line, and nothing asked for.
  list->pendingFocus = 0;
  // With no rows there is nothing to focus, yet the request must still be dropped, or it would act
  // on a later list.
  list->show(listing({}));
  EXPECT_EQ(list->line().get_text().raw(), "Sites you answer show here.");
  EXPECT_FALSE(list->pendingFocus);
}

}  // namespace
}  // namespace velmora::privacy
