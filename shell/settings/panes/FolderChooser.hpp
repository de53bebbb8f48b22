#pragma once

#include <gtkmm/window.h>

#include <filesystem>
#include <optional>

#include "shell/base/Task.hpp"

namespace velmora::settings {

// The desktop's folder chooser over a window: answers the folder the user chose, none when they
// cancelled.
class FolderChooser {
 public:
  virtual ~FolderChooser() = default;
  virtual base::Task<std::optional<std::filesystem::path>> chooseFolder(Gtk::Window& parent,
                                                                        std::filesystem::path start) = 0;
};

}  // namespace velmora::settings
