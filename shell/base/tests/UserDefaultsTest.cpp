#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <vector>

#include "shell/base/Log.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/base/UserDefaults.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/storage/tests/FullFileSystem.hpp"

namespace velmora::base {
namespace {

using testing::TemporaryFolder;

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

TEST(UserDefaultsTest, MissingFileIsEmptyAndNothingIsWrittenUntilAChange) {
  TemporaryFolder folder;
  const auto file = folder / "velmora/settings.ini";
  UserDefaults defaults(file);
  EXPECT_FALSE(defaults.contains("theme"));
  EXPECT_EQ(defaults.text("theme"), std::nullopt);
  EXPECT_EQ(defaults.boolean("budgetNotice"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(file));

  defaults.setText("theme", "dark");
  ASSERT_TRUE(std::filesystem::exists(file));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(UserDefaultsTest, TypedReadersTellABooleanFromOtherValues) {
  TemporaryFolder folder;
  const auto file = folder / "settings.ini";
  writeFile(file,
            "[settings]\n"
            "yes=true\nno=false\none=1\nzero=0\nword=YES\nnumber=42\nnegative=-7\nhuge=99999999999999999999\n"
            "spaced= 3\nempty=\n");
  UserDefaults defaults(file);
  struct Case {
    const char* key;
    std::optional<bool> boolean;
    std::optional<std::int64_t> integer;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"yes", true, std::nullopt, "true"},
      {"no", false, std::nullopt, "false"},
      {"one", true, 1, "1"},
      {"zero", false, 0, "0"},
      {"word", std::nullopt, std::nullopt, "YES"},
      {"number", std::nullopt, 42, "42"},
      {"negative", std::nullopt, -7, "-7"},
      {"huge", std::nullopt, std::nullopt, "99999999999999999999"},
      {"spaced", std::nullopt, 3, "3"},  // the key file drops blanks after "="
      {"empty", std::nullopt, std::nullopt, ""},
      {"missing", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(defaults.boolean(c.key), c.boolean);
    EXPECT_EQ(defaults.integer(c.key), c.integer);
    EXPECT_EQ(defaults.text(c.key), c.text);
  }
}

TEST(UserDefaultsTest, WrittenValuesReadBackInANewRun) {
  TemporaryFolder folder;
  const auto file = folder / "settings.ini";
  {
    UserDefaults defaults(file);
    defaults.setText("searchEngine", "duckduckgo");
    defaults.setText("odd", "line one\nline two = [x]");
    defaults.setBoolean("perTabMemory", false);
    defaults.setInteger("memoryBudgetMB", 4096);
    defaults.setText("gone", "soon");
    defaults.remove("gone");
  }
  UserDefaults again(file);
  EXPECT_EQ(again.text("searchEngine"), "duckduckgo");
  EXPECT_EQ(again.text("odd"), "line one\nline two = [x]");
  EXPECT_EQ(again.boolean("perTabMemory"), false);
  EXPECT_EQ(again.integer("memoryBudgetMB"), 4096);
  EXPECT_FALSE(again.contains("gone"));
}

TEST(UserDefaultsTest, TwoServicesOverOneFileNeverLoseEachOthersKeys) {
  TemporaryFolder folder;
  const auto file = folder / "settings.ini";
  UserDefaults first(file);
  UserDefaults second(file);
  first.setText("theme", "dark");
  second.setInteger("memoryBudgetMB", 2048);
  first.setBoolean("budgetNotice", false);
  second.remove("nothing");

  UserDefaults reread(file);
  EXPECT_EQ(reread.text("theme"), "dark");
  EXPECT_EQ(reread.integer("memoryBudgetMB"), 2048);
  EXPECT_EQ(reread.boolean("budgetNotice"), false);
  // Each service keeps the values it read at start: another's later writes are not picked up.
  EXPECT_FALSE(first.contains("memoryBudgetMB"));
}

// The run of a program that found its profile held by another: its changes are its own for the run,
// the owner's file is never written, and the owner's later changes still come in for the other keys.
TEST(UserDefaultsTest, ChangesKeptForThisRunNeverReachTheFileAndOutliveItsReadings) {
  TemporaryFolder folder;
  const auto file = folder / "settings.ini";
  UserDefaults owner(file);
  owner.setText("theme", "dark");
  const std::string before = contents(file);

  UserDefaults held(file);
  held.keepChangesForThisRun();
  held.setText("theme", "light");
  held.setBoolean("sidebarHidden", true);
  held.setInteger("memoryBudgetMB", 1024);
  held.remove("theme");
  EXPECT_EQ(contents(file), before);
  EXPECT_FALSE(held.owesWrite());
  EXPECT_TRUE(held.saveBeforeQuitting());
  EXPECT_EQ(contents(file), before);

  owner.setText("shape", "flat");
  owner.setBoolean("sidebarHidden", false);
  held.reload();
  EXPECT_EQ(held.text("shape"), "flat");
  EXPECT_EQ(held.boolean("sidebarHidden"), true);
  EXPECT_EQ(held.integer("memoryBudgetMB"), 1024);
  EXPECT_FALSE(held.contains("theme"));
  UserDefaults next(file);
  EXPECT_EQ(next.text("theme"), "dark");
  EXPECT_EQ(next.boolean("sidebarHidden"), false);
  EXPECT_FALSE(next.contains("memoryBudgetMB"));
}

TEST(UserDefaultsTest, DamagedFileIsMovedAsideNotOverwritten) {
  TemporaryFolder folder;
  const auto file = folder / "settings.ini";
  const std::string junk = "this is not a key file\n\x01\x02";
  writeFile(file, junk);
  log::LogRecorder recorder;
  UserDefaults defaults(file);
  EXPECT_FALSE(defaults.contains("theme"));
  defaults.setText("theme", "light");

  int asideCount = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (entry.path().filename().string().starts_with("settings.ini.unreadable-")) {
      ++asideCount;
      EXPECT_EQ(contents(entry.path()), junk);
    }
  }
  EXPECT_EQ(asideCount, 1);
  EXPECT_EQ(UserDefaults(file).text("theme"), "light");
  const auto lines = recorder.messages("settings");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("settings: couldn't read <private>")) << lines[0];
}

TEST(UserDefaultsTest, FileThatCannotBeReadIsNeverReplaced) {
  TemporaryFolder folder;
  // A regular file where the settings folder should be: the path cannot be read, even by root.
  writeFile(folder / "velmora", "kept");
  const auto file = folder / "velmora/settings.ini";
  log::LogRecorder recorder;
  UserDefaults defaults(file);
  EXPECT_FALSE(defaults.isWritable());
  defaults.setText("theme", "light");
  EXPECT_EQ(defaults.text("theme"), "light");
  EXPECT_EQ(contents(folder / "velmora"), "kept");
  EXPECT_EQ(recorder.messages("settings").size(), 1u);
}

// What stands in the file's place and is not a regular file is never opened for reading (a named
// pipe would hold the start until something wrote to it) nor followed (a link); it is moved aside
// as it is and the run starts without it.
TEST(UserDefaultsTest, APipeOrALinkInTheFilesPlaceIsMovedAsideWithoutWaiting) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& file, const std::filesystem::path& folder)> make;
    std::filesystem::file_type kept;
  };
  const Case cases[] = {
      {"named pipe", [](const auto& file, const auto&) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       std::filesystem::file_type::fifo},
      {"link to a key file",
       [](const auto& file, const auto& folder) {
         writeFile(folder / "elsewhere.ini", "[settings]\ntheme=dark\n");
         std::filesystem::create_symlink(folder / "elsewhere.ini", file);
       },
       std::filesystem::file_type::symlink},
      {"link to itself", [](const auto& file, const auto&) { std::filesystem::create_symlink(file, file); },
       std::filesystem::file_type::symlink},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    const auto file = folder / "settings.ini";
    c.make(file, folder.path());
    log::LogRecorder recorder;
    // Made on another thread, so that a reading that waits fails the test instead of holding it.
    auto made = std::async(std::launch::async, [&] { return std::make_unique<UserDefaults>(file); });
    if (made.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // Lets the waiting reading go before failing.
      const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
      made.wait();
      ADD_FAILURE() << "reading the settings waited for the " << c.name;
      continue;
    }
    auto defaults = made.get();
    EXPECT_TRUE(defaults->isWritable());
    EXPECT_FALSE(defaults->contains("theme"));

    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      if (entry.path().filename().string().starts_with("settings.ini.unreadable-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(std::filesystem::symlink_status(aside[0]).type(), c.kept);
    const auto lines = recorder.messages("settings");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("settings: couldn't read <private>: not a regular file; kept it as")) << lines[0];

    // The next change writes a regular file of its own; what a link pointed to stays as it was.
    defaults->setText("theme", "light");
    EXPECT_EQ(std::filesystem::symlink_status(file).type(), std::filesystem::file_type::regular);
    EXPECT_EQ(UserDefaults(file).text("theme"), "light");
    if (std::filesystem::exists(folder / "elsewhere.ini")) {
      EXPECT_EQ(contents(folder / "elsewhere.ini"), "[settings]\ntheme=dark\n");
    }
  }
}

// A pipe put in the file's place later leaves the values as they were and never holds a reading.
TEST(UserDefaultsTest, APipeThatAppearsLaterIsNeitherReadNorWaitedFor) {
  TemporaryFolder folder;
  const auto file = folder / "settings.ini";
  writeFile(file, "[settings]\ntheme=dark\n");
  UserDefaults defaults(file);
  std::filesystem::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  auto reloaded = std::async(std::launch::async, [&] { defaults.reload(); });
  if (reloaded.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    reloaded.wait();
    FAIL() << "reloading the settings waited for the pipe";
  }
  EXPECT_EQ(defaults.text("theme"), "dark");
}

TEST(UserDefaultsTest, FileThatCannotBeWrittenKeepsTheValueForTheRunAndLogs) {
  TemporaryFolder folder;
  // A regular file where the settings folder should be: the folder cannot be made.
  writeFile(folder / "velmora", "");
  const auto file = folder / "velmora/settings.ini";
  log::LogRecorder recorder;
  UserDefaults defaults(file);
  defaults.setText("theme", "dark");
  EXPECT_EQ(defaults.text("theme"), "dark");
  const auto lines = recorder.messages("settings");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().starts_with("settings: couldn't ")) << lines.back();
}

// A write that fails logs the file as private, and GLib's message, which names the file again,
// stays private too: no line's public text holds a path.
TEST(UserDefaultsTest, AFailedWriteLogsNoPath) {
  TemporaryFolder folder;
  const auto file = folder / "velmora/settings.ini";
  log::LogRecorder recorder;
  log::showPrivate(false);
  UserDefaults defaults(file);
  // A folder where the file should be, made after the start: the new file cannot be put in place.
  writeFile(file / "inside", "x");
  defaults.setText("theme", "dark");
  EXPECT_EQ(defaults.text("theme"), "dark");
  const auto lines = recorder.messages("settings");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().starts_with("settings: couldn't write <private>: g-file-error-quark ")) << lines.back();
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find(folder.path().string()), std::string::npos) << line;
    EXPECT_EQ(line.find("settings.ini"), std::string::npos) << line;
  }
}

TEST(UserDefaultsTest, KeysAndValuesTheFileCannotHoldAreRefused) {
  TemporaryFolder folder;
  const auto file = folder / "settings.ini";
  log::LogRecorder recorder;
  UserDefaults defaults(file);
  defaults.setText("theme", "dark");
  defaults.setText("bad=key", "x");
  defaults.setText("[group]", "x");
  defaults.setBoolean("", true);
  defaults.setText("theme", std::string("caf\xe9"));
  defaults.setText("theme", std::string("a\0b", 3));
  EXPECT_EQ(defaults.text("theme"), "dark");
  EXPECT_EQ(UserDefaults(file).text("theme"), "dark");
  EXPECT_EQ(recorder.messages("settings").size(), 5u);
  for (const auto& line : recorder.lines()) EXPECT_EQ(line.level, G_LOG_LEVEL_CRITICAL);
}

// A settings folder that cannot be made (here a file stands in its place, which stops root as well
// as a user): each change stays in effect for the run and is owed, the user is told once for the
// whole failing period, and the next change the file takes writes every owed one with it, over
// what others wrote meanwhile. The write at quit is one more try.
TEST(UserDefaultsTest, RefusedChangesAreToldOncePerPeriodAndWrittenWithTheNextChangeOrAtQuit) {
  TemporaryFolder folder;
  const auto blocker = folder / "velmora";
  const auto file = blocker / "settings.ini";
  log::LogRecorder recorder;
  std::vector<SettingsWriteProblem> told;
  UserDefaults defaults(file);
  defaults.setTell([&](SettingsWriteProblem problem) {
    told.push_back(problem);
    return true;
  });
  std::ofstream(blocker) << "not a folder";

  defaults.setText("searchEngine", "duckDuckGo");
  defaults.setBoolean("budgetNotice", false);
  EXPECT_EQ(told, std::vector<SettingsWriteProblem>{SettingsWriteProblem::other}) << "told once for the period";
  EXPECT_EQ(defaults.text("searchEngine"), "duckDuckGo") << "the change holds for the run";
  EXPECT_TRUE(defaults.owesWrite());
  EXPECT_EQ(defaults.writeProblem(), SettingsWriteProblem::other) << "why, for a notice that waited";
  EXPECT_FALSE(defaults.saveBeforeQuitting());
  EXPECT_EQ(told.size(), 1u);

  // The folder can be made again; another service writes first.
  std::filesystem::remove(blocker);
  UserDefaults other(file);
  other.setText("theme", "dark");
  defaults.setText("shape", "round");
  EXPECT_FALSE(defaults.owesWrite());
  EXPECT_EQ(defaults.writeProblem(), std::nullopt);
  UserDefaults reread(file);
  EXPECT_EQ(reread.text("searchEngine"), "duckDuckGo");
  EXPECT_EQ(reread.boolean("budgetNotice"), false);
  EXPECT_EQ(reread.text("shape"), "round");
  EXPECT_EQ(reread.text("theme"), "dark");

  // A full disk begins a new period, told anew; the write at quit takes what is owed once it can.
  {
    velmora::testing::FullFileSystem full;
    defaults.remove("shape");
    EXPECT_EQ(told.size(), 2u);
    EXPECT_FALSE(defaults.saveBeforeQuitting());
  }
  EXPECT_TRUE(UserDefaults(file).contains("shape"));
  EXPECT_TRUE(defaults.saveBeforeQuitting());
  EXPECT_FALSE(UserDefaults(file).contains("shape"));
  EXPECT_EQ(UserDefaults(file).text("theme"), "dark");
  EXPECT_EQ(told.size(), 2u);
}

}  // namespace
}  // namespace velmora::base
