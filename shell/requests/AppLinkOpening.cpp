/*
 * Turns a page's link into a question, looking the program up at once but starting it only from
 * the answer's callback.
 */
#include "shell/requests/AppLinkOpening.hpp"

#include "shell/base/Log.hpp"
#include "shell/browser/AppLinkAddress.hpp"

namespace velmora::requests {

std::shared_ptr<browser::PageDialog> appLinkDialog(const browser::AppLinkRequest& link, LinkPrograms& programs) {
  const std::string scheme = link.url.scheme();
  if (scheme.empty()) return nullptr;
  std::optional<LinkPrograms::Program> program = programs.programFor(scheme);
  if (!program) {
    log::links.info("No program opens links of this kind: {}", scheme);
    return nullptr;
  }
  // Worked out now and captured by value, so the callback holds no reference to link or programs.
  const std::string address = browser::appLinkAddress(link.url.text());
  return std::make_shared<browser::PageDialog>(
      browser::PageDialog::OpenApp{program->name, program->location}, link.origin, "",
      [start = std::move(program->start), address](const browser::PageDialog::Answer& answer) {
        // An answer of another kind than a cancel goes on to start the program.
        if (std::holds_alternative<browser::PageDialog::CancelAnswer>(answer)) return;
        if (start) start(address);
      });
}

}  // namespace velmora::requests
