#include "shell/requests/AppLinkOpening.hpp"

#include <giomm/appinfo.h>

#include "shell/base/Log.hpp"
#include "shell/browser/AppLinkAddress.hpp"

namespace velmora::requests {

std::shared_ptr<browser::PageDialog> appLinkDialog(const browser::AppLinkRequest& link) {
  const std::string scheme = link.url.scheme();
  if (scheme.empty()) return nullptr;
  Glib::RefPtr<Gio::AppInfo> app = Gio::AppInfo::get_default_for_uri_scheme(scheme);
  if (!app) {
    log::links.info("No program opens links of this kind: {}", scheme);
    return nullptr;
  }
  std::string location = "file:///";
  if (const auto executable = app->get_executable(); !executable.empty()) {
    location =
        Glib::filename_to_uri(Glib::find_program_in_path(executable).empty() ? std::string("/usr/bin/") + executable
                                                                             : Glib::find_program_in_path(executable));
  }
  const auto appUrl = browser::Url::parse(location).value_or(*browser::Url::parse("file:///"));
  const std::string address = browser::appLinkAddress(link.url.text());
  return std::make_shared<browser::PageDialog>(
      browser::PageDialog::OpenApp{app->get_display_name(), appUrl}, link.origin, "",
      [app, address](const browser::PageDialog::Answer& answer) {
        if (std::holds_alternative<browser::PageDialog::CancelAnswer>(answer)) return;
        try {
          if (!app->launch_uri(address)) log::links.error("The program for a link did not start");
        } catch (const Glib::Error& error) {
          log::links.error("The program for a link did not start: {}", std::string(error.what()));
        }
      });
}

}  // namespace velmora::requests
