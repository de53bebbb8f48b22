#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace velmora::pages {

// The file name of the program's web process extension.
inline constexpr const char* processExtensionFile = "velmora-process-report.so";

// The folder of the program's own web process extension, found only from where the program itself
// lies: beside an installed program in `../lib/velmora/web-process-extensions`, or in the build
// folder's `web-process-extensions` at most two levels above a program built there. The folder and
// the module must belong to `owner` or to root and be writable by no one else, since the engine
// loads every module of the folder into its web processes. None when no such folder exists; pages
// then work without per-tab memory figures.
std::optional<std::filesystem::path> processExtensionFolder(const std::filesystem::path& program, uid_t owner);

// The folder for the running program, from /proc/self/exe (never from a setting or the
// environment).
std::optional<std::filesystem::path> ownProcessExtensionFolder();

}  // namespace velmora::pages
