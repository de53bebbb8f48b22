#pragma once

#include <gtkmm/printsettings.h>
#include <gtkmm/window.h>

#include <filesystem>
#include <optional>
#include <string>

#include "shell/base/Task.hpp"

namespace velmora::window {

// What the window asks the user before it saves or prints a page: where the file goes, and how to
// print. The program asks through the platform's file chooser and print dialog; tests answer
// without them, since neither can be driven on a virtual display.
class PageSavePanels {
 public:
  virtual ~PageSavePanels() = default;
  // The file to save the page into, with `proposedName` offered; none when the user cancelled.
  virtual base::Task<std::optional<std::filesystem::path>> chooseFile(Gtk::Window& parent,
                                                                      std::string proposedName) = 0;
  // Settings to print with at once instead of asking through the print dialog; none asks.
  virtual Glib::RefPtr<Gtk::PrintSettings> presetPrintSettings() { return {}; }
};

}  // namespace velmora::window
