#pragma once

#include <filesystem>
#include <functional>

namespace velmora::platform {

// Whether a file or folder was put in front of the user.
enum class FolderShown { shown, notShown };
using FolderShownAnswer = std::function<void(FolderShown)>;

// Shows a file in the desktop's file manager, selected: asks the file manager over D-Bus
// (org.freedesktop.FileManager1.ShowItems with the file's URI, made by GIO) and, when none answers,
// opens the folder that holds it with the folder's default application. Never a command line.
// Returns at once; `done` runs later on the main thread, `notShown` when neither way worked.
void showInFileManager(const std::filesystem::path& file, FolderShownAnswer done);

// Opens a folder with its default application (the file manager); `done` as above.
void openFolder(const std::filesystem::path& folder, FolderShownAnswer done);

}  // namespace velmora::platform
