#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>

#include "shell/updates/engine/UpdateError.hpp"

namespace velmora::updates {

// How long a new version's program may take to answer its version: loading its libraries on a
// slow, busy computer takes a few seconds at most.
inline constexpr std::chrono::milliseconds startCheckLimit = std::chrono::seconds(30);

// Whether the program of the unpacked tree starts on this computer as version `version`: started
// as `velmora --version`, it must load its core library and answer that version within `limit`.
// A release whose program is cut short, is another program or finds another library in its core
// library's place would otherwise only fail at the next start, with the old version gone.
//
// It runs with no display, no session bus and no other variable of this program, with every
// library's symbols bound at its start, in `home`, an empty private folder given to it as its home
// and its folders for settings, data and cache (removed with the staging folder): it finds no
// profile, and nothing it might write stays. `doesNotStart` says what it did otherwise.
std::expected<void, UpdateError> answersItsVersion(const std::filesystem::path& tree, const std::string& version,
                                                   const std::filesystem::path& home,
                                                   std::chrono::milliseconds limit = startCheckLimit);

}  // namespace velmora::updates
