/*
 * Builds small folder trees below a temporary folder and asks processExtensionFolder where the
 * module for a given program path lies. One test covers the places that are looked in, the next
 * damages an accepted tree in one way at a time, and the last looks for the module of the running
 * test program. The trees belong to the effective user, whose id is passed along with the path.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/pages/memory/ProcessExtensionFolder.hpp"

namespace velmora::pages {
namespace {

namespace fs = std::filesystem;

// Puts the module into `folder` (made 0755) and answers the folder.
fs::path placeModule(const fs::path& folder) {
  // The modes are set outright because the umask shapes what creation gives: under 002 the new
  // folder would be 0775, which its group can write to. Only the innermost folder is set; its
  // parents keep the mode they were created with.
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  // The unnamed stream closes at the end of this statement, so the file is written before its mode
  // is set.
  std::ofstream(folder / processExtensionFile) << "module";
  ::chmod((folder / processExtensionFile).c_str(), 0755);
  return folder;
}

TEST(ProcessExtensionFolderTest, FoundOnlyInTheProgramsOwnFolders) {
  struct Case {
    const char* what;
    const char* program;  // below the temporary folder
    const char* module;   // folder of the module below the temporary folder
    bool found;
  };
  // For build/shell/memory/tests the program's folder is two levels below build, where the module
  // is found; build/a/b/c/tests puts it three levels below. The installed program is found across
  // folders instead, from usr/bin to usr/lib/velmora.
  const Case cases[] = {
      {"installed program", "usr/bin/velmora", "usr/lib/velmora/web-process-extensions", true},
      {"program at the build folder's top", "build/velmora", "build/web-process-extensions", true},
      {"program one level down", "build/shell/velmora", "build/web-process-extensions", true},
      {"test program two levels down", "build/shell/memory/tests", "build/web-process-extensions", true},
      {"three levels down is too far", "build/a/b/c/tests", "build/web-process-extensions", false},
      {"a folder of another name", "build/shell/velmora", "build/extensions", false},
  };
  for (const Case& c : cases) {
    base::testing::TemporaryFolder root;
    const fs::path module = placeModule(root.path() / c.module);
    // Just the module is created, not the program, so the search has to work from the program's
    // path alone.
    const auto found = processExtensionFolder(root.path() / c.program, ::geteuid());
    if (c.found) {
      EXPECT_EQ(found, module) << c.what;
    } else {
      EXPECT_FALSE(found.has_value()) << c.what;
    }
  }
}

TEST(ProcessExtensionFolderTest, AModuleOthersCouldChangeOrALinkIsNotLoaded) {
  // 0775 lets the group write to the module and 0757 lets everyone else. With the folder at 0777
  // the module's own 0755 does not help, since others could put a different file in its place. The
  // last two swap the module for a link and for a folder of the same name.
  const std::function<void(const fs::path&)> spoilers[] = {
      [](const fs::path& folder) { ::chmod((folder / processExtensionFile).c_str(), 0775); },
      [](const fs::path& folder) { ::chmod((folder / processExtensionFile).c_str(), 0757); },
      [](const fs::path& folder) { ::chmod(folder.c_str(), 0777); },
      [](const fs::path& folder) {
        fs::remove(folder / processExtensionFile);
        std::ofstream(folder / "elsewhere.so") << "module";
        fs::create_symlink(folder / "elsewhere.so", folder / processExtensionFile);
      },
      [](const fs::path& folder) {
        fs::remove(folder / processExtensionFile);
        fs::create_directory(folder / processExtensionFile);
      },
  };
  // A lambda has no name to print, so its position in the table tells which one failed.
  int index = 0;
  for (const auto& spoil : spoilers) {
    base::testing::TemporaryFolder root;
    const fs::path folder = placeModule(root.path() / "build/web-process-extensions");
    // The untouched tree must be accepted first; otherwise the refusal below could have another
    // cause than the damage done by spoil.
    ASSERT_TRUE(processExtensionFolder(root.path() / "build/shell/velmora", ::geteuid()).has_value());
    spoil(folder);
    EXPECT_FALSE(processExtensionFolder(root.path() / "build/shell/velmora", ::geteuid()).has_value()) << index;
    ++index;
  }
  // A relative program path says nothing about where the program lies.
  EXPECT_FALSE(processExtensionFolder("build/shell/velmora", ::geteuid()).has_value());
}

TEST(ProcessExtensionFolderTest, TheTestProgramFindsTheBuiltModule) {
  // This program is built beside the module, as the browser is.
  EXPECT_TRUE(ownProcessExtensionFolder().has_value());
}

}  // namespace
}  // namespace velmora::pages
