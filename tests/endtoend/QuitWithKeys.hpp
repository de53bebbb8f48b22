#pragma once

#include <filesystem>

#include "tests/endtoend/Program.hpp"

namespace velmora {

// Quits the program with Ctrl+Q once its windows are open (keys pressed before that reach no
// window, and a loaded machine opens them late), then waits for a clean end; fails the test with
// the program's log otherwise.
void quitWithKeys(Program& program, const std::filesystem::path& log);

}  // namespace velmora
