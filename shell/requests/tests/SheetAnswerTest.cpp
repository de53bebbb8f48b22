/*
 * Checks how the way a sheet ended, together with what its fields held, becomes the answer for the
 * page. Each row of the table pairs a kind of dialog with an ending.
 */
#include <gtest/gtest.h>

#include "shell/requests/SheetAnswer.hpp"

namespace velmora::requests {
namespace {

using browser::PageDialog;

TEST(SheetAnswer, Table) {
  const SheetFields typed{"ann", "secret"};
  const SheetFields empty{};
  // The dereference relies on this literal address being one that parses.
  const auto app = PageDialog::OpenApp{"Mail", *browser::Url::parse("file:///usr/bin/mail")};
  struct Case {
    const char* name;
    PageDialog::Kind kind;
    SheetEnding ending;
    SheetFields fields;
    PageDialog::Answer expected;
  };
  // An emptied prompt still confirms, with an empty text, so it stays distinct from a cancelled
  // one. Typed text is dropped when the sheet ended any other way. An alert confirms under both
  // endings, where the other kinds cancel.
  const Case cases[] = {
      {"prompt, first button", PageDialog::Prompt{"x"}, SheetEnding::firstButton, typed,
       PageDialog::ConfirmAnswer{"ann"}},
      {"prompt emptied", PageDialog::Prompt{"x"}, SheetEnding::firstButton, empty, PageDialog::ConfirmAnswer{""}},
      {"prompt, other", PageDialog::Prompt{"x"}, SheetEnding::other, typed, PageDialog::CancelAnswer{}},
      {"sign-in", PageDialog::SignIn{}, SheetEnding::firstButton, typed, PageDialog::SignInAnswer{"ann", "secret"}},
      {"sign-in, other", PageDialog::SignIn{}, SheetEnding::other, typed, PageDialog::CancelAnswer{}},
      {"confirm", PageDialog::Confirm{}, SheetEnding::firstButton, empty, PageDialog::ConfirmAnswer{}},
      {"confirm, other", PageDialog::Confirm{}, SheetEnding::other, empty, PageDialog::CancelAnswer{}},
      {"open in app", app, SheetEnding::firstButton, empty, PageDialog::ConfirmAnswer{}},
      {"open in app, other", app, SheetEnding::other, empty, PageDialog::CancelAnswer{}},
      {"alert", PageDialog::Alert{}, SheetEnding::firstButton, empty, PageDialog::ConfirmAnswer{}},
      {"alert, other", PageDialog::Alert{}, SheetEnding::other, empty, PageDialog::ConfirmAnswer{}},
  };
  // The row's name goes into the failure message, since every row is checked by this same line.
  for (const auto& c : cases) EXPECT_EQ(sheetAnswer(c.kind, c.ending, c.fields), c.expected) << c.name;
}

}  // namespace
}  // namespace velmora::requests
