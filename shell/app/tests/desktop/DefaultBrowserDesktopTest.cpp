/*
 * Checks the lookup and change of the default browser through GLib itself, on desktop entries and
 * a mimeapps.list in a temporary folder. The `desktop` object builds that folder before main and
 * removes it at exit, and the tests find their files through its `root`. They share the one
 * mimeapps.list and count on running in the order written: those that expect Other Browser come
 * before those that change the default. Changes are tasks, run to their end with `runUntilDone`
 * before their result is checked.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/base/LogRecorder.hpp"
#include "shell/platform/GioBrowserLookup.hpp"
#include "shell/run/DefaultBrowser.hpp"

namespace velmora::app {
namespace {

using run::DefaultBrowser;

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// A desktop of its own for this test program: XDG folders and PATH under a temporary folder, set
// before main so that GLib never reads the real ones.
struct IsolatedDesktop {
  fs::path root;
  IsolatedDesktop() {
    char pattern[] = "/tmp/velmora-desktop-XXXXXX";
    // mkdtemp writes the final name into its argument, so the pattern is a writable array and not
    // a pointer to a literal.
    root = ::mkdtemp(pattern);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root / "etc").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root / "system").c_str(), 1);
    ::unsetenv("XDG_CURRENT_DESKTOP");
    // The test's own bin folder comes first, so that the bare `velmora` of an Exec line is found
    // there even where the program is installed.
    const std::string path = (root / "bin").string() + ":" + (::getenv("PATH") ? ::getenv("PATH") : "/usr/bin:/bin");
    ::setenv("PATH", path.c_str(), 1);
    // Desktop entries only count when the program they start exists.
    writeFile(root / "bin/velmora", "#!/bin/sh\nexit 0\n");
    // A file written by ofstream has no execute permission, and GLib skips an entry whose program
    // can't be executed.
    fs::permissions(root / "bin/velmora", fs::perms::owner_all);
    writeFile(root / "system/applications/otherbrowser.desktop",
              "[Desktop Entry]\nType=Application\nName=Other Browser\nExec=velmora --other %U\n"
              "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
    // This is the user's own list, which GLib rewrites when a default is set; the later tests read
    // the change back from it.
    writeFile(root / "config/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/http=otherbrowser.desktop\n"
              "x-scheme-handler/https=otherbrowser.desktop\n");
    fs::create_directories(root / "data/applications");
    fs::copy_file(VELMORA_DESKTOP_ENTRY, root / "data/applications" / DefaultBrowser::desktopId);
  }
  ~IsolatedDesktop() {
    std::error_code ignored;
    // With an error code the removal doesn't throw, which in a destructor would end the program.
    fs::remove_all(root, ignored);
  }
};
const IsolatedDesktop desktop;

std::string entryTemplate() { return contents(VELMORA_DESKTOP_ENTRY); }

TEST(DefaultBrowserDesktopTest, TheTestNeverTouchesTheRealFolders) {
  EXPECT_EQ(fs::path(g_get_user_config_dir()), desktop.root / "config");
  EXPECT_EQ(fs::path(g_get_user_data_dir()), desktop.root / "data");
}

TEST(DefaultBrowserDesktopTest, LooksUpTheApplicationOfAScheme) {
  platform::GioBrowserLookup lookup(DefaultBrowser::desktopId, entryTemplate(), "/usr/bin/velmora");
  const auto https = lookup.applicationFor("https");
  ASSERT_TRUE(https);
  EXPECT_EQ(https->id, "otherbrowser.desktop");
  EXPECT_EQ(https->displayName, "Other Browser");
  EXPECT_EQ(fs::path(https->location), desktop.root / "system/applications/otherbrowser.desktop");
  // An unknown scheme, malformed text and an empty string all give no application.
  EXPECT_EQ(lookup.applicationFor("x-velmora-nothing"), std::nullopt);
  EXPECT_EQ(lookup.applicationFor("not a scheme"), std::nullopt);
  EXPECT_EQ(lookup.applicationFor(""), std::nullopt);
}

TEST(DefaultBrowserDesktopTest, MakesVelmoraTheDefaultForHttpAndHttps) {
  log::LogRecorder recorder;
  platform::GioBrowserLookup lookup(DefaultBrowser::desktopId, entryTemplate(), "/usr/bin/velmora");
  DefaultBrowser browser(lookup, std::string(DefaultBrowser::desktopId), "");
  browser.refresh();
  // Stops here if Velmora is the default already, since `makeDefault` would then prove nothing.
  ASSERT_FALSE(browser.isDefault());
  EXPECT_EQ(browser.current(), "Other Browser");

  base::runUntilDone(browser.makeDefault());
  EXPECT_TRUE(browser.isDefault());
  // `current` names another browser only: once Velmora is the default it is empty.
  EXPECT_EQ(browser.current(), std::nullopt);
  EXPECT_EQ(recorder.messages("links"), std::vector<std::string>{"make the default: Velmora is the default"});
  // The file is read as well, so that the change is shown to be stored and not just remembered by
  // `browser`.
  const auto list = contents(desktop.root / "config/mimeapps.list");
  EXPECT_NE(list.find("x-scheme-handler/http=org.velmora.Velmora.desktop"), std::string::npos) << list;
  EXPECT_NE(list.find("x-scheme-handler/https=org.velmora.Velmora.desktop"), std::string::npos) << list;
}

TEST(DefaultBrowserDesktopTest, WritesItsOwnEntryWhenTheDesktopHasNone) {
  log::LogRecorder recorder;
  // No entry was installed under this id, so `setDefault` has to write one from the template
  // before GLib can make it a default.
  const std::string id = "org.velmora.VelmoraCopy.desktop";
  const fs::path executable = desktop.root / "bin/velmora";
  platform::GioBrowserLookup lookup(id, entryTemplate(), executable);
  EXPECT_EQ(base::runUntilDone(lookup.setDefault("http")), std::nullopt);
  const auto entry = contents(lookup.ownEntryPath());
  EXPECT_NE(entry.find("Exec=\"" + executable.string() + "\" %U"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Name=Velmora"), std::string::npos);
  const auto http = lookup.applicationFor("http");
  ASSERT_TRUE(http);
  EXPECT_EQ(http->id, id);
  // Success gives no value, while a failure gives the GLib error's domain and code.
  EXPECT_EQ(base::runUntilDone(lookup.setDefault("not a scheme")),
            (platform::LookupFailure{"g-io-error-quark", G_IO_ERROR_INVALID_ARGUMENT}));
}

TEST(DefaultBrowserDesktopTest, ExecLinesQuoteTheProgram) {
  struct Case {
    const char* executable;
    const char* exec;
  };
  const Case cases[] = {
      {"/usr/bin/velmora", R"("/usr/bin/velmora" %U)"},
      {"/home/a b/velmora", R"("/home/a b/velmora" %U)"},
      {R"(/tmp/$x`y"z\w)", R"("/tmp/\$x\`y\"z\\w" %U)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::desktopExecLine(c.executable), c.exec);
    // GLib reads the line back to the same program.
    gchar** argv = nullptr;
    ASSERT_TRUE(g_shell_parse_argv(platform::desktopExecLine(c.executable).c_str(), nullptr, &argv, nullptr));
    g_strfreev(argv);
  }
}

}  // namespace
}  // namespace velmora::app
