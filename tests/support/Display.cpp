/*
 * Starts GTK for the GUI tests under chosen environment variables, and separately gives a test a
 * private folder that lasts as long as its object. The variables are set before GTK starts because
 * they are read during or after its start.
 */
#include "tests/support/Display.hpp"

#include <glib.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace velmora::testsupport {

bool ensureGtk() {
  // The initialiser runs on the first call only, so a failed start is remembered too.
  static const bool ready = [] {
    g_setenv("GTK_A11Y", "test", TRUE);
    g_setenv("GSK_RENDERER", "cairo", TRUE);
    g_setenv("GDK_BACKEND", "x11", FALSE);
    // WebKit's accelerated compositing needs a GPU the test display lacks.
    g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
    if (!gtk_init_check()) return false;
    Gtk::init_gtkmm_internals();
    return true;
  }();
  return ready;
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
  // The X's are replaced in place, so afterwards the pattern holds the real path.
  if (g_mkdtemp_full(pattern.data(), 0700) == nullptr)
    throw std::system_error(errno, std::generic_category(), "temporary folder");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // Read-only folders made by a test must not keep their contents from being removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // The iterator enters a folder only at the next increment, after its permissions are restored.
    if (it->is_directory(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace velmora::testsupport
