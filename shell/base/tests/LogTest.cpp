/*
 * Checks log lines as the recorder receives them: category, GLib level and finished text. Tests
 * write through the category loggers and compare what the fixture's recorder captured. Whether
 * private arguments are shown is a setting that outlives a single test, so tests that depend on it
 * set it first and the teardown hides them again.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "shell/base/Log.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/base/LoggedError.hpp"

namespace velmora::log {
namespace {

class LogTest : public ::testing::Test {
 protected:
  // Also runs after a failed assertion, so a test that showed private text cannot leave it shown
  // for the next one.
  void TearDown() override { showPrivate(false); }
  LogRecorder recorder;
};

TEST_F(LogTest, PrivateArgumentsAreRedactedPublicOnesAndNumbersShown) {
  showPrivate(false);
  const std::string url = "https://example.org/secret?q=1";
  settings.error("Forgot the downloads folder {}: {}", secret(std::string("/home/u/Secret")), "access was refused");
  pages.notice("No internal page at {} after {} ms ({})", secret(url), 42, true);
  const auto lines = recorder.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (LogRecorder::Line{"settings", G_LOG_LEVEL_WARNING,
                                         "Forgot the downloads folder <private>: access was refused"}));
  EXPECT_EQ(lines[1],
            (LogRecorder::Line{"pages", G_LOG_LEVEL_MESSAGE, "No internal page at <private> after 42 ms (true)"}));
}

TEST_F(LogTest, PrivateArgumentsShowWhenAsked) {
  showPrivate(true);
  links.info("Went on without a sign-in for another site: {}", secret(std::string_view("example.org")));
  EXPECT_EQ(recorder.messages("links"),
            std::vector<std::string>{"Went on without a sign-in for another site: example.org"});
}

// A GError's domain and code are public; its message, which names files, is private.
TEST_F(LogTest, AnErrorsMessageIsPrivate) {
  // `G_FILE_ERROR_ISDIR` has the value 1, which is the code in the expected lines after the
  // domain's name.
  GError* error = g_error_new(G_FILE_ERROR, G_FILE_ERROR_ISDIR, "Failed to rename file “%s”", "/home/u/x.ini");
  showPrivate(false);
  settings.error("couldn't write: {}", loggedError(error));
  // A null error is accepted and gives a fixed text, which is shown although private arguments are
  // hidden.
  settings.error("couldn't follow: {}", loggedError(nullptr));
  showPrivate(true);
  settings.error("couldn't write: {}", loggedError(error));
  g_error_free(error);
  EXPECT_EQ(
      recorder.messages("settings"),
      (std::vector<std::string>{"couldn't write: g-file-error-quark 1: <private>", "couldn't follow: unknown error",
                                "couldn't write: g-file-error-quark 1: Failed to rename file “/home/u/x.ini”"}));
}

TEST_F(LogTest, UserTextIsNeverTheFormat) {
  // Braces and percent signs in an argument are printed as they are.
  const std::string hostile = "{} %s %n {0}";
  // The argument is put in once and not scanned again, so its `{0}` and `%s` come out unchanged.
  app.notice("launch: core {}", hostile);
  EXPECT_EQ(recorder.messages("app"), std::vector<std::string>{"launch: core {} %s %n {0}"});
}

TEST_F(LogTest, LevelsMapSoThatNothingAborts) {
  struct Case {
    Level level;
    GLogLevelFlags glib;
  };
  // GLib aborts on `G_LOG_LEVEL_ERROR`, so no level maps to it: `error` becomes a warning and
  // `fault` a critical.
  const Case cases[] = {{Level::debug, G_LOG_LEVEL_DEBUG},
                        {Level::info, G_LOG_LEVEL_INFO},
                        {Level::notice, G_LOG_LEVEL_MESSAGE},
                        {Level::error, G_LOG_LEVEL_WARNING},
                        {Level::fault, G_LOG_LEVEL_CRITICAL}};
  for (const auto& c : cases) memory.line(c.level, "level {}", static_cast<int>(c.level));
  const auto lines = recorder.lines();
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].level, cases[i].glib);
}

TEST_F(LogTest, EveryCategoryHasItsOwnName) {
  std::set<std::string_view> names;
  for (int i = 0; i < categoryCount; ++i) names.insert(categoryName(static_cast<Category>(i)));
  // The set drops duplicates, so two categories sharing a name would make it smaller than the
  // count.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(categoryCount));
  EXPECT_EQ(categoryName(Category::contentRules), "content-rules");
  EXPECT_EQ(categoryName(Category::siteData), "site-data");
  EXPECT_EQ(siteData.category(), Category::siteData);
}

TEST_F(LogTest, LinesFromSeveralThreadsAreAllWritten) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) network.info("thread {} line {}", t, i);
    });
  for (auto& thread : threads) thread.join();
  // 4 threads with 50 lines each make 200; they are joined first, so a smaller number means lost
  // lines.
  EXPECT_EQ(recorder.messages("network").size(), 200u);
}

}  // namespace
}  // namespace velmora::log
