#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "interface/types/ImportRecords.hpp"
#include "shell/import/ImportProblem.hpp"
#include "shell/interface/InterfaceError.hpp"

// How the core's import errors reach the setup: each becomes one problem, and the ones that carry
// a reason or a detail write it to the log on the way (category "setup"). The texts are the core's
// fixed words; none of them holds a path.
namespace velmora::import {

// A failure of the core interface itself, not of the import, becomes `otherwise` without a line.
ImportProblem sidebarProblem(const CallError<velmora_interface::SidebarFileError>& error, ImportProblem otherwise);
ImportProblem chromeProblem(const CallError<velmora_interface::ChromeImportError>& error);
ImportProblem safariProblem(const CallError<velmora_interface::SafariImportError>& error);

// The kind of a chosen Safari file by its name's extension: "zip", "HTML" or "another kind".
std::string_view fileKindWord(const std::filesystem::path& file);
// "1024 bytes", or "size unknown" when the size could not be read.
std::string sizeText(std::optional<std::uintmax_t> size);

}  // namespace velmora::import
