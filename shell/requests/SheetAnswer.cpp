/*
 * Turns a sheet's ending into its page's answer; the alert is tested first, so no ending can
 * cancel it.
 */
#include "shell/requests/SheetAnswer.hpp"

namespace velmora::requests {

using browser::PageDialog;

PageDialog::Answer sheetAnswer(const PageDialog::Kind& kind, SheetEnding ending, const SheetFields& fields) {
  if (std::holds_alternative<PageDialog::Alert>(kind)) return PageDialog::ConfirmAnswer{};
  if (ending != SheetEnding::firstButton) return PageDialog::CancelAnswer{};
  // An empty text still confirms, which keeps it distinct from cancelling.
  if (std::holds_alternative<PageDialog::Prompt>(kind)) return PageDialog::ConfirmAnswer{fields.field};
  if (std::holds_alternative<PageDialog::SignIn>(kind)) {
    return PageDialog::SignInAnswer{fields.field, fields.password};
  }
  return PageDialog::ConfirmAnswer{};
}

}  // namespace velmora::requests
