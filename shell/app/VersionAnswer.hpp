#pragma once

#include <optional>

namespace velmora {

// `velmora --version`: the program's one command-line mode besides the links and files other
// programs hand it. It makes sure that the core library beside it is the one it was built with (it
// loads it and compares the interface it follows) and prints base::versionLine of its build
// version. It opens no window and no display, reads no profile or setting and makes no connection;
// the updater starts a new version this way before putting it in use. The exit status when the
// command line asks for it (0 once the line is written, 1 when the core library is another one);
// none otherwise.
std::optional<int> answerVersionIfAsked(int argc, char* argv[]);

}  // namespace velmora
