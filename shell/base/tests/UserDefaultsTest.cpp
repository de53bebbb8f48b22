#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/UserDefaults.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"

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
  // A link to itself cannot be opened, even by root.
  const auto file = folder / "settings.ini";
  std::filesystem::create_symlink(file, file);
  log::LogRecorder recorder;
  UserDefaults defaults(file);
  EXPECT_FALSE(defaults.isWritable());
  defaults.setText("theme", "light");
  EXPECT_EQ(defaults.text("theme"), "light");
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  EXPECT_EQ(recorder.messages("settings").size(), 1u);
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

}  // namespace
}  // namespace velmora::base
