#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace velmora::platform {

// Starts the program file on its own, with no arguments and this program's environment, through
// GIO's process launcher (an argument vector, never a shell's command line). The new process
// outlives this one.
std::expected<void, std::string> startProgram(const std::filesystem::path& program);

// Gives up this program's well-known name on the session bus and waits until the bus has done it,
// so that a program started next becomes the one running instance instead of handing its start to
// this one, which is ending. Nothing happens without a session bus.
void releaseBusName(const std::string& name);

}  // namespace velmora::platform
