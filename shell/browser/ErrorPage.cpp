/*
 * Copies the core's error page records into the shell's own value field by field, so a field added
 * to both must also be copied here or it keeps its default.
 */
#include "shell/browser/ErrorPage.hpp"

#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser {

ErrorPage ErrorPage::fromRecord(const velmora_interface::ErrorPageRecord& record) {
  ErrorPage page;
  page.kind = record.kind;
  page.tone = record.tone;
  page.status = record.status;
  page.heading = record.heading;
  page.line = record.line;
  page.buttons.reserve(record.buttons.size());
  for (const auto& button : record.buttons) page.buttons.push_back({button.action, button.label});
  return page;
}

ErrorPage ErrorPage::stopped() { return fromRecord(velmora::core::stoppedPage()); }

}  // namespace velmora::browser
