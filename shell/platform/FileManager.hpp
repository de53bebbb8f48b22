#pragma once

#include <filesystem>

namespace velmora::platform {

// Shows a file in the desktop's file manager, selected: asks the file manager over D-Bus
// (org.freedesktop.FileManager1.ShowItems with the file's URI, made by GIO) and, when none answers,
// opens the folder that holds it with the folder's default application. Never a command line.
// Returns at once; the answer comes later on the main thread.
void showInFileManager(const std::filesystem::path& file);

// Opens a folder with its default application (the file manager).
void openFolder(const std::filesystem::path& folder);

}  // namespace velmora::platform
