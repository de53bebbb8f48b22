#pragma once

#include <gtkmm/window.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "shell/setup/SetupWords.hpp"

namespace velmora::setup {

// Asks for the file to import through the desktop's own file chooser (a portal where there is one),
// modal over the window: one file, no folders, the browser's file-name extensions, the prompt
// "Import", in the Downloads folder when the words say so. `done` gets the file, or nothing when the
// user cancelled.
using ChooseImportFile = std::function<void(Gtk::Window& parent, const SetupWords::FilePanel& panel,
                                            std::function<void(std::optional<std::filesystem::path>)> done)>;
void chooseImportFileOnDesktop(Gtk::Window& parent, const SetupWords::FilePanel& panel,
                               std::function<void(std::optional<std::filesystem::path>)> done);

}  // namespace velmora::setup
