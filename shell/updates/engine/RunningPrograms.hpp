#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace velmora::updates {

// Who owns what in a folder of versions that several running programs of one installation share:
// a second login session on the same home, or a program started outside the session. Each names
// what it makes after its own process, and what it leaves is taken only once that process has
// ended.

// The process id a name holds after `prefix` and before the first "-" that follows (or the
// name's end); none when the name holds no plain process id there.
std::optional<pid_t> ownerInName(std::string_view name, std::string_view prefix);

// Whether the process has ended. A process of another user still runs.
bool processEnded(pid_t pid);

// Whether a program of this user other than `except` runs from inside `folder` (its executable
// lies in it).
bool programRunsFrom(const std::filesystem::path& folder, pid_t except);

}  // namespace velmora::updates
