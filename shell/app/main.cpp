#include <cstdio>
#include <cstdlib>
#include <optional>

#include "shell/app/VelmoraApplication.hpp"
#include "shell/app/VersionAnswer.hpp"
#include "shell/base/LaunchStage.hpp"
#include "shell/platform/RendererChoice.hpp"

int main(int argc, char* argv[]) {
  if (const std::optional<int> answered = velmora::answerVersionIfAsked(argc, argv)) return *answered;
  // What the launch spent before this line is the loading and linking of the libraries.
  velmora::base::logLaunchStage("program loaded");
  // GTK reads its renderer once, when it opens the display.
  velmora::platform::chooseRendererBeforeGtkStarts();
  auto app = velmora::VelmoraApplication::create();
  const int status = app->run(argc, argv);
  app->startInstalledUpdate();
  // The quit path has written the session and closed the store; the web views and models need no
  // orderly end, and tearing them down would only hold up the exit.
  std::fflush(nullptr);
  std::_Exit(status);
}
