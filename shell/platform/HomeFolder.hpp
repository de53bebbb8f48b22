#pragma once

#include <filesystem>

namespace velmora::platform {

// The user's home folder as the password database names it for the process's real user, so that
// a changed HOME does not send a look at other programs' files elsewhere; GLib's home folder when
// the database has no entry or the entry names no folder.
std::filesystem::path realHomeFolder();

}  // namespace velmora::platform
