/*
 * Asks GIO for the default program of a scheme and packs its name, its location and a callback
 * that launches it.
 */
#include "shell/requests/DesktopLinkPrograms.hpp"

#include <giomm/appinfo.h>

#include "shell/base/Log.hpp"
#include "shell/base/LoggedError.hpp"

namespace velmora::requests {

std::optional<LinkPrograms::Program> DesktopLinkPrograms::programFor(const std::string& scheme) {
  Glib::RefPtr<Gio::AppInfo> app = Gio::AppInfo::get_default_for_uri_scheme(scheme);
  if (!app) return std::nullopt;
  std::string location = "file:///";
  if (const auto executable = app->get_executable(); !executable.empty()) {
    const std::string found = Glib::find_program_in_path(executable);
    location = Glib::filename_to_uri(found.empty() ? std::string("/usr/bin/") + executable : found);
  }
  return Program{app->get_display_name(), browser::Url::parse(location).value_or(*browser::Url::parse("file:///")),
                 [app](const std::string& address) {
                   // A failed launch is only logged, whether reported by a false result or a
                   // Glib::Error.
                   try {
                     if (!app->launch_uri(address)) log::links.error("The program for a link did not start");
                   } catch (const Glib::Error& error) {
                     log::links.error("The program for a link did not start: {}", log::loggedError(error.gobj()));
                   }
                 }};
}

}  // namespace velmora::requests
