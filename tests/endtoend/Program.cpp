#include "tests/endtoend/Program.hpp"

#include <sys/prctl.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/MainLoop.hpp"

namespace velmora {

Program::Program(const std::filesystem::path& home, const std::string& bus, const std::filesystem::path& log,
                 const std::vector<std::string>& addresses, const Environment& environment) {
  // Every line it logs goes to the file, the informational ones a test may ask for included.
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDERR_MERGE);
  g_subprocess_launcher_setenv(launcher, "HOME", home.c_str(), TRUE);
  g_subprocess_launcher_setenv(launcher, "XDG_DATA_HOME", (home / "data").c_str(), TRUE);
  g_subprocess_launcher_setenv(launcher, "XDG_CONFIG_HOME", (home / "config").c_str(), TRUE);
  g_subprocess_launcher_setenv(launcher, "XDG_CACHE_HOME", (home / "cache").c_str(), TRUE);
  g_subprocess_launcher_setenv(launcher, "DBUS_SESSION_BUS_ADDRESS", bus.c_str(), TRUE);
  g_subprocess_launcher_setenv(launcher, "WEBKIT_DISABLE_COMPOSITING_MODE", "1", TRUE);
  g_subprocess_launcher_unsetenv(launcher, "VELMORA_TEST_HOST");
  // A user's program speaks to screen readers; the display tests' quiet accessibility is not its.
  g_subprocess_launcher_unsetenv(launcher, "GTK_A11Y");
  for (const auto& [name, value] : environment)
    g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
  g_subprocess_launcher_set_stdout_file_path(launcher, log.c_str());
  // The browser ends with the test program: a test that dies must not leave it running, holding
  // the output that the test runner waits to close.
  g_subprocess_launcher_set_child_setup(
      launcher, [](gpointer) { prctl(PR_SET_PDEATHSIG, SIGKILL); }, nullptr, nullptr);
  std::vector<const char*> argv{VELMORA_APP_PATH};
  for (const auto& address : addresses) argv.push_back(address.c_str());
  argv.push_back(nullptr);
  process_ = g_subprocess_launcher_spawnv(launcher, argv.data(), nullptr);
  g_object_unref(launcher);
}

Program::~Program() {
  if (process_ == nullptr) return;
  if (!exited()) g_subprocess_force_exit(process_);
  g_subprocess_wait(process_, nullptr, nullptr);
  g_object_unref(process_);
}

int Program::pid() const {
  const char* id = process_ != nullptr ? g_subprocess_get_identifier(process_) : nullptr;
  return id != nullptr ? std::atoi(id) : 0;
}

bool Program::exited() {
  // A zero-timeout wait: the process's end is noticed by the subprocess worker; poll its state.
  testsupport::spinFor(std::chrono::milliseconds(0));
  return g_subprocess_get_identifier(process_) == nullptr;
}

bool Program::waitForExit(std::chrono::milliseconds limit) {
  return testsupport::spinUntil([this] { return exited(); }, limit);
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool logHas(const std::filesystem::path& log, const std::string& text) {
  return fileText(log).find(text) != std::string::npos;
}

}  // namespace velmora
