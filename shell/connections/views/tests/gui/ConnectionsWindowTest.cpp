#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/application.h>

#include <memory>

#include "shell/base/Clock.hpp"
#include "shell/connections/tests/FakeConnectionStorage.hpp"
#include "shell/connections/views/ConnectionEntryRowView.hpp"
#include "shell/connections/views/ConnectionsCommand.hpp"
#include "shell/connections/views/ConnectionsDayRowView.hpp"
#include "shell/connections/views/ConnectionsTextRowView.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/Screenshot.hpp"
#include "tests/support/SharedApplication.hpp"
#include "tests/support/TestFolders.hpp"

// The Connections window on the test display, over a traffic log whose store answers what the test
// sets, opened through the application's command as the menu opens it.
namespace velmora::connections {
namespace {

namespace vi = velmora_interface;
using namespace std::chrono_literals;
using testing::FakeConnectionStorage;
using testsupport::spinUntil;

constexpr std::int64_t hour = 3'600'000;

vi::ConnectionRecord ended(std::int64_t id, std::string kind, std::int64_t startedMs, vi::ConnectionOutcome outcome) {
  return {.id = id,
          .kind = std::move(kind),
          .host = "updates.velmora.app",
          .startedMs = startedMs,
          .endedMs = startedMs + 300,
          .state = {vi::ConnectionState::Ended{std::move(outcome)}},
          .received = 1200};
}

class ConnectionsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::ensureGtk()) GTEST_SKIP() << "no display";
    application_ = sharedApplication();
    settings_ = std::make_unique<settings::Settings>(folder_.path() / "settings.ini");
    log_ = std::make_unique<TrafficLog>(storage_, core::connectionInventory(), std::vector<vi::ConnectionRecord>{},
                                        LogContents::real, clock_);
    command_ = std::make_unique<ConnectionsCommand>(*application_, *log_, *settings_, clock_);
  }
  void TearDown() override {
    command_.reset();
    testsupport::spinFor(50ms);
  }

  // One application for every test of the process, with the file menu's chords as the program sets
  // them.
  static Glib::RefPtr<Gtk::Application> sharedApplication() {
    auto application = testsupport::sharedApplication("org.velmora.ConnectionsWindowTest");
    application->set_accel_for_action("win.close-tab", "<Control>w");
    application->set_accel_for_action("win.close", "<Control><Shift>w");
    return application;
  }

  // Opens the window through the application's command and waits for its list.
  ConnectionsWindow& open() {
    application_->activate_action(ConnectionsCommand::actionName);
    EXPECT_NE(command_->window(), nullptr);
    ConnectionsWindow& window = *command_->window();
    EXPECT_TRUE(spinUntil([&] { return window.view().list().rowCount() > 1 && window.window().get_width() > 0; }));
    testsupport::spinFor(100ms);
    return window;
  }

  template <class View>
  std::vector<View*> rowsOf(ConnectionsWindow& window) {
    std::vector<View*> found;
    ConnectionsListView& list = window.view().list();
    for (std::size_t i = 0; i < list.rowCount(); ++i)
      if (auto* view = dynamic_cast<View*>(&list.rowView(i))) found.push_back(view);
    return found;
  }

  // Two connections today, one yesterday (the clock stands at noon).
  void twoDays() {
    const std::int64_t noon = clock_.wallMilliseconds();
    storage_.list.records = {
        ended(3, "update-download", noon - 1 * hour, {vi::ConnectionOutcome::Done{200}}),
        ended(2, "update-check", noon - 2 * hour, {vi::ConnectionOutcome::Failed{vi::ConnectionFailure::offline}}),
        ended(1, "update-check", noon - 24 * hour, {vi::ConnectionOutcome::Done{200}}),
    };
    storage_.lastRow = 3;
  }

  testsupport::TemporaryFolder folder_;
  Glib::RefPtr<Gtk::Application> application_;
  std::unique_ptr<settings::Settings> settings_;
  base::ManualClock clock_{1'718'186'400'000};  // 12 June 2024, 10:00 UTC
  FakeConnectionStorage storage_;
  std::unique_ptr<TrafficLog> log_;
  std::unique_ptr<ConnectionsCommand> command_;
};

TEST_F(ConnectionsWindowTest, ListsTheConnectionsByDayWithTheirHostsAndOutcomes) {
  twoDays();
  ConnectionsWindow& window = open();
  EXPECT_EQ(window.window().get_title(), "Connections");
  EXPECT_EQ(window.window().get_width(), ConnectionsWindow::defaultWidth);
  EXPECT_EQ(window.window().get_height(), ConnectionsWindow::defaultHeight);

  const auto days = rowsOf<ConnectionsDayRowView>(window);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0]->label().get_text(), Glib::ustring(days[0]->name()).uppercase());
  const auto entries = rowsOf<ConnectionEntryRowView>(window);
  ASSERT_EQ(entries.size(), 3u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const vi::ConnectionRowWords words =
        core::connectionRowWords(storage_.list.records[i], log_->kind(storage_.list.records[i].kind));
    EXPECT_EQ(entries[i]->nameLabel().get_text().raw(), words.name) << i;
    EXPECT_EQ(entries[i]->hostLabel().get_text().raw(), "updates.velmora.app") << i;
    EXPECT_EQ(entries[i]->outcomeLabel().get_text().raw(), words.outcome) << i;
    EXPECT_EQ(entries[i]->outcomeLabel().get_tooltip_text().raw(), words.detail.value_or("")) << i;
    EXPECT_TRUE(entries[i]->hostLabel().get_child_visible()) << i;
  }
  // A day of two: 60 and 59 points; a day of one: a whole card of 60, with no separator.
  EXPECT_EQ(entries[0]->get_height(), 60);
  EXPECT_EQ(entries[1]->get_height(), 59);
  EXPECT_FALSE(entries[0]->frames().separatorHidden);
  EXPECT_TRUE(entries[1]->frames().separatorHidden);
  EXPECT_EQ(entries[2]->get_height(), 60);
  EXPECT_TRUE(entries[2]->isFirst() && entries[2]->isLast());
  // The content is 640 wide at the default width, starting 24 in.
  EXPECT_EQ(entries[0]->frames().card.x, 24.5);
  EXPECT_EQ(entries[0]->frames().card.width, 639);
  // The lead row stands first with its gap of 24.
  const auto texts = rowsOf<ConnectionsTextRowView>(window);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0]->gap(), 24);
  EXPECT_TRUE(testsupport::saveScreenshot(window.window(), testsupport::picturePath("connections-window.png")));
}

TEST_F(ConnectionsWindowTest, OneWindowPerProgramThatCtrlWClosesAndThatKeepsItsSize) {
  twoDays();
  ConnectionsWindow& first = open();
  ConnectionsModel* model = &first.model();
  // The command again brings the same window forward.
  application_->activate_action(ConnectionsCommand::actionName);
  EXPECT_EQ(&command_->window()->model(), model);

  first.window().set_default_size(700, 480);
  ASSERT_TRUE(spinUntil([&] { return first.window().get_width() == 700; }));
  ASSERT_TRUE(testsupport::focusWindow(first.window()));
  const int readsBefore = storage_.reads;
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_w});
  ASSERT_TRUE(spinUntil([&] { return command_->window() == nullptr; }));
  EXPECT_EQ(settings_->connectionsWindow.peek(), (settings::KeptWindowFrame{700, 480, false}));
  // The log let go of what it read.
  EXPECT_FALSE(log_->stored().peek().has_value());

  // Reopening reads the log again, in a new window of the kept size.
  storage_.list.records.pop_back();
  ConnectionsWindow& second = open();
  EXPECT_EQ(storage_.reads, readsBefore + 1);
  EXPECT_EQ(second.window().get_width(), 700);
  EXPECT_EQ(second.window().get_height(), 480);
  EXPECT_EQ(rowsOf<ConnectionEntryRowView>(second).size(), 2u);
  ASSERT_TRUE(testsupport::focusWindow(second.window()));
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_W});
  ASSERT_TRUE(spinUntil([&] { return command_->window() == nullptr; }));
}

TEST_F(ConnectionsWindowTest, EscapeClosesItAsItsCloseButtonDoes) {
  twoDays();
  ConnectionsWindow& window = open();
  window.window().set_default_size(700, 480);
  ASSERT_TRUE(spinUntil([&] { return window.window().get_width() == 700; }));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_TRUE(spinUntil([&] { return command_->window() == nullptr; }));
  EXPECT_EQ(settings_->connectionsWindow.peek(), (settings::KeptWindowFrame{700, 480, false}));
  EXPECT_FALSE(log_->stored().peek().has_value());
}

TEST_F(ConnectionsWindowTest, NothingTakesTheKeyboardOrASelection) {
  twoDays();
  ConnectionsWindow& window = open();
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  auto entries = rowsOf<ConnectionEntryRowView>(window);
  ASSERT_FALSE(entries.empty());
  testsupport::clickAt(*entries[0], 100, 20);
  testsupport::typeKey(GDK_KEY_Tab);
  testsupport::typeKey(GDK_KEY_Down);
  testsupport::spinFor(100ms);
  Gtk::Widget* focus = window.window().get_focus();
  // Only the scroller itself may hold the keyboard, for scrolling.
  EXPECT_TRUE(focus == nullptr || focus == &window.view().scroller() || !focus->is_ancestor(window.view().list()));
  EXPECT_FALSE(window.view().list().get_focusable());
}

TEST_F(ConnectionsWindowTest, FollowsTheShapeSettingAndReusesItsRows) {
  twoDays();
  ConnectionsWindow& window = open();
  auto entries = rowsOf<ConnectionEntryRowView>(window);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2]->frames().cardRadius, 13.5);
  settings_->shape.set(kit::Shape::flat);
  ASSERT_TRUE(spinUntil([&] { return entries[2]->shape() == kit::Shape::flat; }));
  ASSERT_TRUE(spinUntil([&] { return entries[2]->frames().cardRadius == 0; }));
  EXPECT_EQ(entries[2]->frames().dotRadius, 0);

  // A new connection while the window is open: the rows are shown again, the views reused.
  const unsigned made = window.view().list().madeRows();
  base::runUntilDone(log_->start("update-check", "updates.velmora.app"));
  ASSERT_TRUE(spinUntil([&] { return rowsOf<ConnectionEntryRowView>(window).size() == 4u; }));
  // One more entry row is made; the day headings, text rows and the other entries are reused.
  EXPECT_EQ(window.view().list().madeRows(), made + 1);
}

}  // namespace
}  // namespace velmora::connections
