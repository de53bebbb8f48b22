#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <memory>

#include "shell/base/Clock.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/updates/views/UpdatesCard.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/Screenshot.hpp"
#include "tests/support/TestFolders.hpp"

// The Updates card on the test display: it follows the model's states, and its button and switch
// reach the updater through the model's actions, with real clicks.
namespace velmora::updates {
namespace {

using namespace std::chrono_literals;
using A = UpdatesActivity;

class RecordingActions final : public UpdatesActions {
 public:
  void checkForUpdates() override { calls.push_back("check"); }
  void setChecksAutomatically(bool on) override { calls.push_back(on ? "checks on" : "checks off"); }
  void setDownloadsAutomatically(bool on) override { calls.push_back(on ? "installs on" : "installs off"); }
  std::vector<std::string> calls;
};

// The first label below `widget` showing `text`.
Gtk::Label* findLabel(Gtk::Widget& widget, const std::string& text) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget); label && label->get_text().raw() == text) return label;
  for (Gtk::Widget* child = widget.get_first_child(); child != nullptr; child = child->get_next_sibling())
    if (Gtk::Label* found = findLabel(*child, text)) return found;
  return nullptr;
}

class UpdatesCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::ensureGtk()) GTEST_SKIP() << "no display";
    model_.setActions(actions_, *alive_);
    card_ = std::make_unique<UpdatesCard>(model_);
    window_ = std::make_unique<Gtk::Window>();
    window_->set_child(card_->view());
    window_->set_default_size(720, 260);
    window_->present();
    ASSERT_TRUE(testsupport::spinUntil([&] { return card_->check().get_width() > 0; }));
  }
  void TearDown() override {
    if (window_) window_->unset_child();
    card_.reset();
    window_.reset();
  }
  // Lets the card's follower run after a change.
  void settle() { testsupport::spinFor(30ms); }

  base::ManualClock clock_{1'718'186'400'000};
  UpdatesModel model_{"0.3.0", clock_, history::HistoryCalendar::current()};
  RecordingActions actions_;
  std::unique_ptr<base::Lifetime> alive_ = std::make_unique<base::Lifetime>();
  std::unique_ptr<Gtk::Window> window_;
  std::unique_ptr<UpdatesCard> card_;
};

TEST_F(UpdatesCardTest, FollowsTheModelsStates) {
  EXPECT_EQ(card_->versionRow().label().get_text(), "Velmora 0.3.0");
  // Updates go in place when the program quits, and the row says so.
  EXPECT_EQ(card_->installRow().help(), "Velmora updates itself when it quits.");
  EXPECT_EQ(card_->check().accessibleLabel(), "Velmora 0.3.0: Check for updates");
  struct Case {
    const char* name;
    A activity;
    bool checksAutomatically;
    bool downloadsAutomatically;
    bool canCheck;
    std::string sentence;
    // The switch works only while checks are automatic and the build updates itself at all.
    bool installEnabled;
    // It shows the setting; a build that doesn't update itself never installs, and shows it off.
    bool installShownOn;
  };
  const Case cases[] = {
      {"idle", A::idle(), true, true, false, "Velmora checks for updates once a day.", true, true},
      {"checking", A::checking(), true, true, false, "Checking for updates…", true, true},
      {"found", A::found("0.4.0"), true, true, true, "Velmora 0.4.0 is available.", true, true},
      {"downloading", A::downloading("0.4.0"), true, false, false, "Downloading Velmora 0.4.0…", true, false},
      {"ready", A::ready("0.4.0"), true, true, true, "Velmora 0.4.0 installs when Velmora quits.", true, true},
      {"asks only", A::upToDate(), false, true, true, "Velmora checks only when you ask.", false, true},
      {"not installed", A::notInApplications(), false, false, false,
       "Velmora updates itself once it's installed in your home folder.", false, false},
      // A build without an update key: nothing it says may promise an update.
      {"no key", A::unavailable(), true, true, false, "This build of Velmora doesn't update itself.", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model_.setActivity(c.activity);
    model_.setChecksAutomatically(c.checksAutomatically);
    model_.setDownloadsAutomatically(c.downloadsAutomatically);
    model_.setCanCheck(c.canCheck);
    settle();
    EXPECT_EQ(card_->versionRow().helpLabel().get_text().raw(), c.sentence);
    EXPECT_EQ(card_->versionRow().help(), c.sentence);
    // The button works, at full strength, exactly while a check can start.
    EXPECT_EQ(card_->check().get_sensitive(), c.canCheck);
    EXPECT_EQ(card_->check().get_opacity(), c.canCheck ? 1.0 : 0.4);
    // The switch shows what the build does, and is dimmed while it has no effect.
    EXPECT_EQ(card_->install().isOn(), c.installShownOn);
    EXPECT_EQ(card_->install().get_sensitive(), c.installEnabled);
    EXPECT_EQ(card_->install().get_opacity(), c.installEnabled ? 1.0 : 0.4);
  }
  EXPECT_TRUE(actions_.calls.empty());
}

TEST_F(UpdatesCardTest, TheButtonAndTheSwitchReachTheUpdater) {
  model_.setCanCheck(true);
  settle();
  ASSERT_TRUE(testsupport::focusWindow(*window_));
  testsupport::clickAt(card_->check(), card_->check().get_width() / 2.0, card_->check().get_height() / 2.0);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !actions_.calls.empty(); }));
  testsupport::clickAt(card_->install(), 10, 10);
  ASSERT_TRUE(testsupport::spinUntil([&] { return actions_.calls.size() == 2; }));
  EXPECT_EQ(actions_.calls, (std::vector<std::string>{"check", "installs off"}));
  EXPECT_FALSE(card_->install().isOn());
  EXPECT_TRUE(testsupport::saveScreenshot(*window_, testsupport::picturePath("updates-card.png")));

  // A disabled button does nothing; without the updater, nothing is asked of anyone.
  model_.setCanCheck(false);
  settle();
  testsupport::clickAt(card_->check(), 10, 10);
  alive_.reset();
  model_.setCanCheck(true);
  settle();
  testsupport::clickAt(card_->check(), 10, 10);
  testsupport::clickAt(card_->install(), 10, 10);
  testsupport::spinFor(100ms);
  EXPECT_EQ(actions_.calls.size(), 2u);
}

// The settings pane holds only the group's pointer: the card behind it keeps following the model
// for as long as the pointer lives.
TEST_F(UpdatesCardTest, TheGroupKeepsItsCardFollowingTheModel) {
  std::shared_ptr<Gtk::Widget> group = makeUpdatesGroup(model_, kit::Shape::rounded, 606);
  ASSERT_NE(group, nullptr);
  window_->set_child(*group);
  model_.setActivity(A::found("0.4.0"));
  model_.setCanCheck(true);
  settle();
  EXPECT_NE(findLabel(*group, "Velmora 0.4.0 is available."), nullptr);
  model_.setActivity(A::checking());
  settle();
  EXPECT_NE(findLabel(*group, "Checking for updates…"), nullptr);
  window_->unset_child();
  group.reset();
  // Nothing follows a model whose card is gone.
  model_.setActivity(A::upToDate());
  settle();
}

}  // namespace
}  // namespace velmora::updates
