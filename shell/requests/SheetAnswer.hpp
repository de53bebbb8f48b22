#pragma once

#include <string>

#include "shell/browser/PageDialog.hpp"

namespace velmora::requests {

// How a page dialog's sheet ended: its first (default) button, or any other way (the second
// button, Escape, the window closing the sheet).
enum class SheetEnding { firstButton, other };

// What the sheet's texts hold when it ends: the prompt's text or the sign-in name, and the
// sign-in password.
struct SheetFields {
  std::string field;
  std::string password;
};

// The answer a sheet gives its page: a prompt confirms with its text, a sign-in with its name and
// password, a confirm or an open-in-app question confirms; anything but the first button cancels,
// except for an alert, which has nothing to cancel and always confirms.
browser::PageDialog::Answer sheetAnswer(const browser::PageDialog::Kind& kind, SheetEnding ending,
                                        const SheetFields& fields);

}  // namespace velmora::requests
