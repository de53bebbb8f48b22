#include <gtest/gtest.h>

#include "shell/app/AboutDialog.hpp"
#include "shell/base/RunMode.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/connections/tests/FakeConnectionStorage.hpp"
#include "shell/updates/UpdatesRun.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"

namespace velmora::app {
namespace {

using namespace std::chrono_literals;

// About names the run's version, the one the Updates card shows: a program updated to 0.1.1 says
// 0.1.1 in both, whatever version its core library reports.
TEST(AboutDialog, NamesTheRunsVersionAsTheUpdatesCardDoes) {
  ASSERT_TRUE(testsupport::ensureGtk()) << "no display";
  const base::ProgramVersion version{.build = "0.1.1", .display = "0.1.1"};
  base::testing::TemporaryFolder folder;
  settings::Settings settings(folder.path() / "settings.ini");
  connections::testing::FakeConnectionStorage storage;
  base::SystemClock clock;
  updates::UpdatesRun run(storage, settings, clock, version, base::RunMode::testHost, [] {});
  Gtk::AboutDialog& dialog = showAboutDialog(version, nullptr);
  EXPECT_EQ(dialog.get_program_name(), "Velmora");
  EXPECT_EQ(dialog.get_version(), "0.1.1");
  EXPECT_EQ(dialog.get_version().raw(), run.model().version());
  dialog.close();
  testsupport::spinFor(50ms);
}

}  // namespace
}  // namespace velmora::app
