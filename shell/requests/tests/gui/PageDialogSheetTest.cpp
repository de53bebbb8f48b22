/*
 * Drives the sheets for a page's dialogs in real GTK windows. A helper builds each prompt with its
 * words from the core, the sheet is shown over the fixture's window, and its completion is
 * recorded with a count of calls. The tests then end the sheet by a button, a withdrawal or the
 * window's close, and compare the answer and the block choice. A sheet must complete once,
 * whichever ending comes first.
 */
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "shell/interface/CoreOperations.hpp"
#include "shell/requests/PageDialogSheet.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"

namespace velmora::requests {
namespace {

using browser::PageDialog;
namespace vi = velmora_interface;

class PageDialogSheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(testsupport::ensureGtk()) << "no display"; }

  // Builds what a tab would hand to the sheet. The dialog's own callback does nothing, because
  // these tests watch the completion given to `show` instead.
  browser::PageDialogPrompt prompt(PageDialog::Kind kind, bool offersBlock = false) {
    auto dialog = std::make_shared<PageDialog>(kind, browser::SecurityOrigin{"https", "a.example", 0}, "Go on?",
                                               [](const PageDialog::Answer&) {});
    dialog->offersBlock = offersBlock;
    browser::PageDialogPrompt::Words words;
    // A sign-in takes its words from another function, which also needs to know whether an earlier
    // attempt failed. Of the rest, whatever is neither a prompt nor a confirm gets the words of an
    // alert.
    if (const auto* signIn = std::get_if<PageDialog::SignIn>(&kind)) {
      words = velmora::core::signInWords("https", "a.example", 0, signIn->failed);
    } else {
      const auto which = std::holds_alternative<PageDialog::Prompt>(kind)    ? vi::DialogKind::prompt
                         : std::holds_alternative<PageDialog::Confirm>(kind) ? vi::DialogKind::confirm
                                                                             : vi::DialogKind::alert;
      words = velmora::core::dialogWords(which, "https", "a.example", 0, "Go on?", offersBlock);
    }
    return {1, dialog, words};
  }

  // The count tells a second completion apart from a single one, which the stored answer alone
  // could not show.
  struct Ended {
    std::optional<PageDialog::Answer> answer;
    browser::DialogBlock block = browser::DialogBlock::keep;
    int calls = 0;
  };
  // The completion writes through a reference, so the `Ended` must still exist whenever the sheet
  // completes.
  PageDialogSheet::Completion recordInto(Ended& ended) {
    return [&ended](std::optional<PageDialog::Answer> answer, browser::DialogBlock block) {
      ended.answer = std::move(answer);
      ended.block = block;
      ++ended.calls;
    };
  }

  // A member of the fixture, so it outlives the sheets, which are local to each test.
  Gtk::Window parent;
};

TEST_F(PageDialogSheetTest, APromptAnswersItsTextAndTheBlockBox) {
  parent.present();
  PageDialogSheet sheet(prompt(PageDialog::Prompt{"ann"}, true));
  Ended ended;
  sheet.show(parent, recordInto(ended));
  // A page's question holds only its tab, so unlike an alert over its window it must not be modal.
  EXPECT_FALSE(sheet.window().get_modal());
  EXPECT_EQ(sheet.window().get_transient_for(), &parent);
  ASSERT_NE(sheet.field(), nullptr);
  EXPECT_EQ(std::string(sheet.field()->get_text()), "ann");
  ASSERT_NE(sheet.blockBox(), nullptr);
  // Emptying the field tells an empty answer apart from both the suggested text and a cancelled
  // prompt.
  sheet.field()->set_text("");
  sheet.blockBox()->set_active(true);
  sheet.end(SheetEnding::firstButton);
  // The first ending stands: neither this one, which would cancel, nor the withdrawal after it may
  // reach the completion.
  sheet.end(SheetEnding::other);
  sheet.withdraw();
  EXPECT_EQ(ended.calls, 1);
  EXPECT_EQ(ended.answer, PageDialog::Answer(PageDialog::ConfirmAnswer{""}));
  EXPECT_EQ(ended.block, browser::DialogBlock::block);
  EXPECT_FALSE(sheet.window().get_visible());
}

TEST_F(PageDialogSheetTest, ASignInForgetsWhatWasTyped) {
  PageDialogSheet sheet(prompt(PageDialog::SignIn{false, "ann"}));
  Ended ended;
  sheet.show(parent, recordInto(ended));
  // The prompt was made without the offer to block, so the sheet has no such box and the accessor
  // gives null.
  EXPECT_EQ(sheet.blockBox(), nullptr);
  ASSERT_NE(sheet.password(), nullptr);
  EXPECT_EQ(std::string(sheet.field()->get_text()), "ann");
  sheet.password()->set_text("secret");
  sheet.end(SheetEnding::firstButton);
  EXPECT_EQ(ended.answer, PageDialog::Answer(PageDialog::SignInAnswer{"ann", "secret"}));
  // The fields are emptied only after their text went into the answer, so the password does not
  // stay behind in the widgets.
  EXPECT_EQ(std::string(sheet.password()->get_text()), "");
  EXPECT_EQ(std::string(sheet.field()->get_text()), "");
}

TEST_F(PageDialogSheetTest, WithdrawnOrClosedSheets) {
  {
    PageDialogSheet sheet(prompt(PageDialog::Confirm{}));
    Ended ended;
    sheet.show(parent, recordInto(ended));
    sheet.withdraw();
    sheet.withdraw();
    EXPECT_EQ(ended.calls, 1);
    // A withdrawal completes with no answer at all, which is not the same as `CancelAnswer`, the
    // result of the user declining.
    EXPECT_EQ(ended.answer, std::nullopt);
  }
  // The window manager's close answers as the second button: a confirm cancels, an alert confirms.
  for (const auto& [kind, expected] :
       {std::pair<PageDialog::Kind, PageDialog::Answer>{PageDialog::Confirm{}, PageDialog::CancelAnswer{}},
        {PageDialog::Alert{}, PageDialog::ConfirmAnswer{}}}) {
    PageDialogSheet sheet(prompt(kind));
    Ended ended;
    sheet.show(parent, recordInto(ended));
    sheet.window().close();
    // Waits for the completion instead of expecting it at once, and stops the test if it does not
    // come, as there would be no answer to compare.
    ASSERT_TRUE(testsupport::spinUntil([&] { return ended.calls > 0; }));
    EXPECT_EQ(ended.answer, expected);
  }
}

}  // namespace
}  // namespace velmora::requests
