#pragma once

#include "shell/settings/panes/FolderChooser.hpp"

namespace velmora::settings {

// The desktop's own chooser (through the file-chooser portal where there is one), modal to the
// window, opened in the starting folder, folders only, new folders allowed.
class NativeFolderChooser final : public FolderChooser {
 public:
  base::Task<std::optional<std::filesystem::path>> chooseFolder(Gtk::Window& parent,
                                                                std::filesystem::path start) override;
};

}  // namespace velmora::settings
