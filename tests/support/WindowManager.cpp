#include "tests/support/WindowManager.hpp"

// X11's headers define names that glibmm and gtkmm use; those headers must come first, also when
// this file shares a unit of compilation with others.
// clang-format off
#include <gtkmm.h>
// clang-format on

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <gdk/x11/gdkx.h>
#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/support/ManagerClose.hpp"

namespace velmora::testsupport {
namespace {

using namespace std::chrono_literals;

// The manager's own configuration with its key bindings taken out: the rest (focus on click, the
// frames' buttons) stays as a user's desktop has it.
std::string configurationWithoutKeys() {
  std::ifstream in("/etc/xdg/openbox/rc.xml");
  if (!in) throw std::runtime_error("openbox's configuration /etc/xdg/openbox/rc.xml is missing (scripts/setup)");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto from = text.find("<keyboard>");
  const auto to = text.find("</keyboard>");
  if (from == std::string::npos || to == std::string::npos || to < from)
    throw std::runtime_error("openbox's configuration has no keyboard section");
  text.replace(from, to + std::string("</keyboard>").size() - from, "<keyboard></keyboard>");
  return text;
}

// Whether a manager announces itself on the root window: _NET_SUPPORTING_WM_CHECK names a window
// that names itself the same way.
bool announced(Display* display) {
  // A manager that ended leaves its window's name on the root: reading the gone window must answer
  // "not announced", not end the test through Xlib's default handler.
  const auto before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  struct Restore {
    XErrorHandler handler;
    ~Restore() { XSetErrorHandler(handler); }
  } restore{before};
  if (display == nullptr) return false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  auto windowOf = [&](Window of, Window* out) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data);
    const bool found = status == Success && type == XA_WINDOW && format == 32 && count == 1 && data != nullptr;
    if (found) *out = *reinterpret_cast<Window*>(data);
    if (data != nullptr) XFree(data);
    return found;
  };
  Window manager = 0, self = 0;
  return windowOf(DefaultRootWindow(display), &manager) && windowOf(manager, &self) && self == manager;
}

}  // namespace

WindowManager::WindowManager() {
  if (g_getenv("DISPLAY") == nullptr) throw std::runtime_error("no DISPLAY for the window manager");
  // Held open for as long as the manager runs: an X server whose last client leaves resets itself
  // and refuses connections meanwhile, so a short-lived connection of ours could leave the manager
  // unable to open the display.
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) throw std::runtime_error("the window manager's display cannot be opened");
  std::string pattern = (std::filesystem::temp_directory_path() / "velmora-wm-XXXXXX").string();
  if (g_mkdtemp_full(pattern.data(), 0700) == nullptr)
    throw std::system_error(errno, std::generic_category(), "window manager folder");
  folder_ = pattern;
  const std::filesystem::path configuration = folder_ / "rc.xml";
  std::ofstream(configuration) << configurationWithoutKeys();

  const std::string file = configuration.string();
  std::vector<const char*> argv{"openbox", "--sm-disable", "--config-file", file.c_str(), nullptr};
  process_ = fork();
  if (process_ < 0) throw std::system_error(errno, std::generic_category(), "fork for the window manager");
  if (process_ == 0) {
    // Its own settings and cache folders, so that nothing of the user's desktop comes in.
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
    // Its complaints about a missing menu file are noise in the tests' output.
    if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0) {
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    execvp(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!announced(display_)) {
    int status = 0;
    if (waitpid(process_, &status, WNOHANG) == process_) {
      process_ = -1;
      throw std::runtime_error("openbox ended before it managed the screen (is it installed? scripts/setup)");
    }
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("openbox never managed the screen");
    std::this_thread::sleep_for(5ms);
  }
}

WindowManager::~WindowManager() {
  if (process_ > 0) {
    kill(process_, SIGTERM);
    int status = 0;
    waitpid(process_, &status, 0);
  }
  if (display_ != nullptr) XCloseDisplay(display_);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool WindowManager::close(Gtk::Window& window) { return window.get_mapped() && closeThroughWindowManager(window); }

bool WindowManager::managing() const { return process_ > 0 && kill(process_, 0) == 0 && announced(display_); }

}  // namespace velmora::testsupport
