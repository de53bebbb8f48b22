/*
 * Drives the settings window on a display with simulated clicks and keys, then checks the outcome
 * in the widgets, in the live settings and models, and in the settings file read anew. The fixture
 * owns the whole chain: a temporary folder, the settings kept in it, the budget, downloads and
 * updates models, and last the SettingsWindows built over them. A test opens the window with
 * openOn, acts, and waits with spinUntil, since effects arrive through the main loop. Tests that
 * want an updates group put it in the context before they open the window.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/popovermenu.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/Clock.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/base/UserDefaults.hpp"
#include "shell/commandbar/TypedText.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/kit/ApplicationAppearance.hpp"
#include "shell/kit/DesktopColorScheme.hpp"
#include "shell/kit/FillView.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/memory/MemoryBudget.hpp"
#include "shell/pages/WebViewFactory.hpp"
#include "shell/platform/PathBookmarks.hpp"
#include "shell/settings/DownloadsFolder.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/settings/panes/AdvancedPane.hpp"
#include "shell/settings/panes/AppearancePane.hpp"
#include "shell/settings/panes/FolderChooser.hpp"
#include "shell/settings/panes/GeneralPane.hpp"
#include "shell/settings/panes/MemoryPane.hpp"
#include "shell/settings/panes/SettingsWindows.hpp"
#include "shell/settings/panes/ShortcutsPane.hpp"
#include "shell/settings/views/PaneGeometry.hpp"
#include "shell/updates/UpdatesActions.hpp"
#include "shell/updates/UpdatesModel.hpp"
#include "tests/support/AnnouncedWorkArea.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/RealInput.hpp"

namespace velmora::settings {
namespace {

using namespace std::chrono_literals;

// Answers the chooser with a folder chosen beforehand, as a user picking it would.
class ChosenFolder final : public FolderChooser {
 public:
  std::optional<std::filesystem::path> answer;
  int asked = 0;
  base::Task<std::optional<std::filesystem::path>> chooseFolder(Gtk::Window&, std::filesystem::path) override {
    ++asked;
    // Read when the coroutine runs, so a test sets the answer before it clicks the button that
    // asks.
    co_return answer;
  }
};

// An updater that takes every change and copies it back into the model.
class AgreeingUpdater final : public updates::UpdatesActions {
 public:
  // The model is held by reference, so it has to outlive the updater; the fixture declares it
  // first.
  explicit AgreeingUpdater(updates::UpdatesModel& model) : model_(model) {}
  void checkForUpdates() override {}
  // Copying the choice back closes the circle: a click on the pane's switch reaches the updater,
  // the updater changes the model, and the test waits for the model.
  void setChecksAutomatically(bool on) override { model_.setChecksAutomatically(on); }
  void setDownloadsAutomatically(bool on) override { model_.setDownloadsAutomatically(on); }

 private:
  updates::UpdatesModel& model_;
};

// The first label under `root` that shows `text`, none when there is none.
Gtk::Widget* labelShowing(Gtk::Widget& root, const std::string& text) {
  // The root itself is tried before its children. The comparison is on raw() because
  // Glib::ustring's own equality goes by the locale's collation, not by bytes.
  if (auto* label = dynamic_cast<Gtk::Label*>(&root); label != nullptr && label->get_text().raw() == text) return label;
  for (Gtk::Widget* child = root.get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    // The search goes down into each child before it moves to the next sibling, so the first match
    // in tree order wins.
    if (Gtk::Widget* found = labelShowing(*child, text)) return found;
  }
  return nullptr;
}

// The point is relative to the widget: one of 40 by 30 is clicked at 20, 15. The widget must be
// laid out already, as a size of 0 would put the click on its corner.
void clickCentre(Gtk::Widget& widget) {
  testsupport::clickAt(widget, widget.get_width() / 2.0, widget.get_height() / 2.0);
}

// Members are built in the order of their declaration, and that order matters: the paths come from
// the folder, the settings from the file, and the downloads, budget and updater from what stands
// above them. The SettingsWindows comes last and is optional, so that the constructor's body can
// fill the context first.
class SettingsWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(testsupport::ensureGtk()); }

  SettingsWindowTest() {
    std::filesystem::create_directories(userDownloads);
    model.setActions(updater, updaterAlive);
    PaneContext context{.settings = settings, .downloadsFolder = downloads, .budget = budget};
    context.updates = &model;
    context.updateHost = "updates.velmora.org";
    // Collects what would be spoken, so that a test can compare the whole list; the number that
    // comes with a text is dropped.
    context.announce = [this](const std::string& text, int) { announced.push_back(text); };
    // The context is moved in, so a later change to it goes through windows->context(), as the
    // tests of the updates group do.
    windows.emplace(nullptr, std::move(context), &chooser);
  }
  // The windows work on the settings, budget, model and chooser of this fixture, so they go while
  // those still exist.
  ~SettingsWindowTest() override { windows.reset(); }

  // Made anew from the file at each call, so a check sees what was written and not what the
  // settings hold in memory.
  base::UserDefaults onDisk() const { return base::UserDefaults(file); }

  // Opens the window and waits until it is shown, laid out and has the keyboard.
  SettingsWindowController& openOn(std::optional<Pane> pane) {
    if (pane) {
      windows->show(*pane);
    } else {
      windows->show();
    }
    // open() is null while no window is up, so this relies on show having made the window by the
    // time it returns.
    SettingsWindowController& open = *windows->open();
    // EXPECT and not ASSERT, because a fatal GoogleTest assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(testsupport::spinUntil([&] { return open.window().get_mapped() && open.window().get_width() > 0; }));
    // Typed keys go to the window with the keyboard, and has_focus is true just for a widget whose
    // window has it.
    EXPECT_TRUE(testsupport::focusWindow(open.window()));
    settle();
    return open;
  }
  // A fixed wait, for checks that something did not happen, where there is no condition to wait
  // for, and for layout to come to rest before a click.
  static void settle() { testsupport::spinFor(80ms); }

  // The height of the window's content: the pane's, once the window fitted itself.
  static int contentHeight(SettingsWindowController& open) { return open.window().get_child()->get_height(); }

  testsupport::TemporaryFolder folder;
  std::filesystem::path file = folder.path() / "settings.ini";
  std::filesystem::path userDownloads = folder.path() / "Downloads";
  Settings settings{file};
  platform::PathBookmarks bookmarks;
  DownloadsFolder downloads{settings, bookmarks, userDownloads};
  // 16 shifted left by 30 is 17,179,869,184 bytes, or 16 GiB. The std::uint64_t is needed because
  // the shift would overflow an int.
  memory::MemoryBudget budget{settings, std::uint64_t{16} << 30};
  base::ManualClock clock{1'700'000'000'000};
  updates::UpdatesModel model{"0.3", clock, history::HistoryCalendar::current()};
  AgreeingUpdater updater{model};
  base::Lifetime updaterAlive;
  ChosenFolder chooser;
  std::vector<std::string> announced;
  std::optional<SettingsWindows> windows;
};

TEST_F(SettingsWindowTest, FirstOpeningShowsGeneralAndTheToolbarSwitchesAndFitsPanes) {
  // The settings file is new and holds no pane, so this shows which pane comes up without a stored
  // choice.
  SettingsWindowController& open = openOn(std::nullopt);
  EXPECT_EQ(open.shownPane(), Pane::general);
  EXPECT_EQ(open.window().get_title(), "General");
  EXPECT_EQ(open.window().get_child()->get_width(), 720);
  EXPECT_TRUE(open.switcher().button(Pane::general).get_active());
  const int generalHeight = contentHeight(open);
  // Equal heights mean that the pane neither scrolls nor leaves empty space below it.
  EXPECT_EQ(generalHeight, open.pane()->view().get_height());

  // Clicking the pane shown already neither rebuilds it nor writes the setting.
  SettingsPane* general = open.pane();
  clickCentre(open.switcher().button(Pane::general));
  settle();
  // The address tells whether the pane was rebuilt, as the old pane is still alive to compare
  // with.
  EXPECT_EQ(open.pane(), general);
  // A key missing from the file gives an empty optional, so this fails even if the default pane's
  // own name was written.
  EXPECT_FALSE(onDisk().text("settingsPane"));

  clickCentre(open.switcher().button(Pane::memory));
  ASSERT_TRUE(testsupport::spinUntil([&] { return open.shownPane() == Pane::memory; }));
  settle();
  EXPECT_EQ(onDisk().text("settingsPane"), "memory");
  EXPECT_EQ(open.window().get_title(), "Memory");
  EXPECT_TRUE(open.switcher().button(Pane::memory).get_active());
  EXPECT_FALSE(open.switcher().button(Pane::general).get_active());
  // The window fits the smaller pane: its content is exactly the pane, 720 wide.
  ASSERT_TRUE(testsupport::spinUntil([&] { return contentHeight(open) == open.pane()->view().get_height(); }));
  // Compared after the wait above, because until the window has fitted itself it may still have
  // the height of General.
  EXPECT_LT(contentHeight(open), generalHeight);
  EXPECT_EQ(open.window().get_child()->get_width(), 720);

  // Every pane opens from the toolbar, is titled after it and fits the window.
  for (const PaneItem& item : paneItems()) {
    // The loop starts from Memory, left open by the clicks above, and each click starts from the
    // pane before it, so panes are also fitted when going from a small one to a larger one and
    // back.
    clickCentre(open.switcher().button(item.pane));
    ASSERT_TRUE(testsupport::spinUntil([&] { return open.shownPane() == item.pane; })) << item.label;
    ASSERT_TRUE(testsupport::spinUntil([&] { return contentHeight(open) == open.pane()->view().get_height(); }))
        << item.label;
    EXPECT_EQ(open.window().get_title().raw(), item.label);
    // The file holds the pane's raw value, such as "memory" for Pane::memory, and not its label.
    EXPECT_EQ(onDisk().text("settingsPane"), std::string(rawValue(item.pane)));
  }
}

TEST_F(SettingsWindowTest, ShowingAPaneBringsItUpAndCtrlWClosesTheWindowUntilTheNextRequest) {
  for (const PaneItem& item : paneItems()) {
    // The first round opens the window; the later ones switch the pane of the window that is
    // already up.
    windows->show(item.pane);
    settle();
    ASSERT_NE(windows->open(), nullptr);
    EXPECT_EQ(windows->open()->shownPane(), item.pane);
    EXPECT_EQ(windows->open()->window().get_title().raw(), item.label);
    EXPECT_TRUE(windows->open()->switcher().button(item.pane).get_active());
  }
  SettingsWindowController& open = openOn(Pane::appearance);
  SettingsPane* shown = open.pane();
  // The settings command only brings the window forward.
  windows->show();
  // The same object is still shown, so a request without a pane leaves the open pane and its state
  // alone.
  EXPECT_EQ(open.pane(), shown);

  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_w});
  // From here on open and shown belong to a closed window and must not be used; the new window
  // gets its own reference.
  ASSERT_TRUE(testsupport::spinUntil([&] { return windows->open() == nullptr; }));
  settle();
  // The next request opens a new window on the last pane.
  SettingsWindowController& again = openOn(std::nullopt);
  // Appearance was asked for by show and not clicked in the toolbar, so a pane opened that way is
  // remembered too.
  EXPECT_EQ(again.shownPane(), Pane::appearance);
  // Escape closes the window as Ctrl+W does.
  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_TRUE(testsupport::spinUntil([&] { return windows->open() == nullptr; }));
}

TEST_F(SettingsWindowTest, AskingForTheMemoryPaneGivesTheKeyboardToTheBudget) {
  SettingsWindowController& open = openOn(Pane::memory);
  // A cast to a reference throws std::bad_cast when another kind of pane is shown, so the test
  // stops here instead of working on the wrong object.
  auto& pane = dynamic_cast<MemoryPane&>(*open.pane());
  EXPECT_TRUE(pane.stepper().lowerButton().has_focus());
  open.close();
  // The old window has to be gone first, or the next request would reuse it and would not test a
  // fresh opening.
  ASSERT_TRUE(testsupport::spinUntil([&] { return windows->open() == nullptr; }));

  // At the lowest budget the lower button is disabled, and the raise button takes the keyboard.
  while (budget.canLower.peek()) budget.step(memory::StepDirection::lower);
  SettingsWindowController& lowest = openOn(Pane::memory);
  auto& atLowest = dynamic_cast<MemoryPane&>(*lowest.pane());
  // GTK gives no focus to an insensitive widget, which is why the keyboard has to go to the other
  // button.
  EXPECT_FALSE(atLowest.stepper().lowerButton().is_sensitive());
  EXPECT_TRUE(atLowest.stepper().raiseButton().has_focus());
}

// Goes both ways: a click on the stepper has to reach the budget, the file and the announcements,
// and a step of the budget has to reach the stepper.
TEST_F(SettingsWindowTest, TheBudgetStepperWritesTheBudgetAndFollowsIt) {
  SettingsWindowController& open = openOn(Pane::memory);
  auto& pane = dynamic_cast<MemoryPane&>(*open.pane());
  BudgetStepper& stepper = pane.stepper();
  // The memory meter shows the budget of the next sample; a step asks for one at once.
  int samplesAsked = 0;
  budget.onReadNow = [&samplesAsked] { ++samplesAsked; };
  // Copied as text before the click, so that the wait below has an old value to differ from.
  const std::string before = stepper.figure().get_text();
  clickCentre(stepper.raiseButton());
  ASSERT_TRUE(testsupport::spinUntil([&] { return stepper.figure().get_text().raw() != before; }));
  EXPECT_EQ(stepper.figure().get_text().raw(), budget.figure.peek());
  // Comparing the whole list also proves that one click is announced once.
  EXPECT_EQ(announced, std::vector<std::string>{"Budget " + budget.figure.peek()});
  EXPECT_EQ(samplesAsked, 1);
  // ASSERT, because the optional is dereferenced on the next line.
  ASSERT_TRUE(onDisk().integer("memoryBudgetMB"));
  // The file counts in units of 2 to the power of 20 bytes, so shifting left by 20 gives bytes: a
  // stored 4096 would be 4,294,967,296.
  EXPECT_EQ(static_cast<std::uint64_t>(*onDisk().integer("memoryBudgetMB")) << 20, budget.bytes.peek());

  // A step made elsewhere (the memory panel's own buttons) reaches the open pane.
  const std::string raised = stepper.figure().get_text();
  // This step goes past the pane and straight to the budget, so the figure can change just by
  // following it.
  budget.step(memory::StepDirection::lower);
  ASSERT_TRUE(testsupport::spinUntil([&] { return stepper.figure().get_text().raw() != raised; }));
  EXPECT_EQ(stepper.figure().get_text().raw(), budget.figure.peek());
}

TEST_F(SettingsWindowTest, InTheSidebarCanBeTurnedOnlyWhileMemoryPerTabIsOn) {
  // The two settings start out opposed, which shows that the dependent switch keeps its own stored
  // choice while it can't be used: it reads on, but is not sensitive.
  settings.perTabMemory.set(false);
  settings.perTabMemoryInSidebar.set(true);
  SettingsWindowController& open = openOn(Pane::memory);
  auto& pane = dynamic_cast<MemoryPane&>(*open.pane());
  kit::SwitchControl& inSidebar = pane.perTabSidebarSwitch();
  EXPECT_TRUE(inSidebar.isOn());
  EXPECT_FALSE(inSidebar.is_sensitive());
  // A click on the disabled switch must change nothing, so there is a fixed wait and then a look
  // at the setting.
  clickCentre(inSidebar);
  settle();
  EXPECT_TRUE(settings.perTabMemoryInSidebar.peek());

  clickCentre(pane.perTabSwitch());
  ASSERT_TRUE(testsupport::spinUntil([&] { return inSidebar.is_sensitive(); }));
  EXPECT_EQ(onDisk().text("perTabMemory"), "true");
  // Turning memory per tab on makes the second switch usable without altering its value; the same
  // click as before now takes effect.
  EXPECT_TRUE(inSidebar.isOn());
  clickCentre(inSidebar);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !settings.perTabMemoryInSidebar.peek(); }));
  EXPECT_EQ(onDisk().text("perTabMemoryInSidebar"), "false");
}

TEST_F(SettingsWindowTest, AppearancePicksRecolourTheOtherWindowsAndReshapeThisOne) {
  // The application follows the theme setting as the program does; another window stands for an
  // open browser window.
  kit::DesktopColorScheme desktop;
  kit::ApplicationAppearance appearance(Gtk::Settings::get_default(), desktop);
  // The callback runs again when the theme setting changes, which is how a pick in the pane
  // reaches the other window. Returning nullopt means that no appearance is chosen and the
  // desktop's scheme decides.
  appearance.follow([this]() -> std::optional<kit::Appearance> {
    switch (settings.theme.get()) {
      case Theme::light:
        return kit::Appearance::light;
      case Theme::dark:
        return kit::Appearance::dark;
      case Theme::system:
        break;
    }
    return std::nullopt;
  });
  Gtk::Window browser;
  kit::FillView page(kit::ColorToken::ground);
  browser.set_child(page);
  browser.set_default_size(200, 100);
  browser.present();
  // Starting from dark makes both picks below real changes: first to light, then to system.
  settings.theme.set(Theme::dark);
  ASSERT_TRUE(testsupport::spinUntil([&] { return kit::appearanceOf(page) == kit::Appearance::dark; }));

  SettingsWindowController& open = openOn(Pane::appearance);
  auto& pane = dynamic_cast<AppearancePane&>(*open.pane());
  EXPECT_EQ(pane.themeControl().selectedTitle(), "Dark");
  // Segment 1 is light and segment 0 is system, so a change in the order of the segments has to be
  // carried over to these clicks.
  clickCentre(*pane.themeControl().segments()[1]);
  ASSERT_TRUE(testsupport::spinUntil([&] { return kit::appearanceOf(page) == kit::Appearance::light; }));
  EXPECT_EQ(onDisk().text("theme"), "light");
  clickCentre(*pane.themeControl().segments()[0]);
  ASSERT_TRUE(testsupport::spinUntil([&] { return settings.theme.peek() == Theme::system; }));
  EXPECT_EQ(onDisk().text("theme"), "system");
  EXPECT_EQ(appearance.chosen(), std::nullopt);

  SettingsPane* shown = open.pane();
  // Segment 1 of the shape control is flat.
  clickCentre(*pane.shapeControl().segments()[1]);
  ASSERT_TRUE(testsupport::spinUntil([&] { return pane.shapeControl().shape() == kit::Shape::flat; }));
  EXPECT_EQ(onDisk().text("shape"), "flat");
  // The pane's own controls follow the shape without the pane being built again.
  EXPECT_EQ(open.pane(), shown);
  EXPECT_EQ(pane.themeControl().shape(), kit::Shape::flat);
  // The page is declared after the browser window and so is destroyed before it; taking it out
  // first keeps the window from holding a child that is gone.
  browser.unset_child();
  // The Gtk::Settings object is shared by the tests of this process, so no chosen appearance is
  // left behind for the next one.
  appearance.choose(std::nullopt);
}

TEST_F(SettingsWindowTest, GeneralPaneWritesWhatALaunchShowsAndTheSearchEngine) {
  SettingsWindowController& open = openOn(Pane::general);
  auto& pane = dynamic_cast<GeneralPane&>(*open.pane());
  // Without a default-browser state the card starts with "When Velmora opens".
  EXPECT_EQ(pane.defaultRow(), nullptr);

  // The drop-down has no menu to look at until it is opened, so the wait below checks the pointer
  // before it asks whether the menu is mapped.
  clickCentre(pane.searchControl());
  ASSERT_TRUE(
      testsupport::spinUntil([&] { return pane.searchControl().menu() && pane.searchControl().menu()->get_mapped(); }));
  settle();
  // The third choice, at index 2. It is found in the menu by its text, as a user would find it.
  const std::string engine = pane.searchControl().choices().at(2);
  Gtk::Widget* item = labelShowing(*pane.searchControl().menu(), engine);
  ASSERT_NE(item, nullptr);
  clickCentre(*item);
  ASSERT_TRUE(testsupport::spinUntil([&] { return pane.searchControl().selectedIndex() == 2; }));
  // Index 2 is used in both lists, so the control's choices and core::searchEngines() have to keep
  // the same order.
  EXPECT_EQ(settings.searchEngine.peek(), core::searchEngines().at(2).engine);
  EXPECT_TRUE(onDisk().text("searchEngine"));
  // Words typed in the command bar now go to that engine (the bar reads the setting as it classifies).
  const auto search = commandbar::TypedText::classify("kiwi tart", settings.searchEngine.get());
  // The same words with the first engine give an address to compare with; if the setting had no
  // effect, the two would be equal.
  const auto before = commandbar::TypedText::classify("kiwi tart", core::searchEngines().at(0).engine);
  // std::get throws when the variant holds something else, so the kind is checked before the
  // address is read.
  ASSERT_TRUE(std::holds_alternative<commandbar::TypedText::Search>(search.value));
  EXPECT_NE(std::get<commandbar::TypedText::Search>(search.value).url,
            std::get<commandbar::TypedText::Search>(before.value).url);

  clickCentre(pane.openControl());
  ASSERT_TRUE(
      testsupport::spinUntil([&] { return pane.openControl().menu() && pane.openControl().menu()->get_mapped(); }));
  settle();
  Gtk::Widget* newWindow = labelShowing(*pane.openControl().menu(), "A new window");
  ASSERT_NE(newWindow, nullptr);
  clickCentre(*newWindow);
  ASSERT_TRUE(testsupport::spinUntil([&] { return settings.whenVelmoraOpens.peek() == WhenVelmoraOpens::newWindow; }));
  EXPECT_EQ(onDisk().text("whenVelmoraOpens"), "newWindow");
  // The help text under the row follows the choice, so it is read after the setting has changed.
  EXPECT_EQ(pane.openRow().helpLabel().get_text().raw(), "Velmora opens one window with the start page.");
}

TEST_F(SettingsWindowTest, TheUpdatesGroupGoesUnderTheGeneralCardForAsLongAsThePaneShows) {
  // What makes the group keeps its own object alive through the pointer the pane holds.
  struct Group {
    Gtk::Label view{"Updates"};
  };
  // A weak pointer watches the group without keeping it alive, so it expires as soon as the pane
  // lets go.
  std::weak_ptr<Group> made;
  windows->context().updatesCard = [&made](kit::Shape, double rowWidth) {
    EXPECT_EQ(rowWidth, 606);
    auto group = std::make_shared<Group>();
    made = group;
    // This shared_ptr constructor shares ownership of the group but points at its label. The pane
    // sees a plain widget, and when its last copy goes, the whole Group goes.
    return std::shared_ptr<Gtk::Widget>(group, &group->view);
  };
  SettingsWindowController& open = openOn(Pane::general);
  auto& pane = dynamic_cast<GeneralPane&>(*open.pane());
  ASSERT_NE(pane.updatesGroup(), nullptr);
  EXPECT_TRUE(pane.updatesGroup()->get_mapped());
  double x = 0;
  double y = 0;
  pane.updatesGroup()->translate_coordinates(pane.view(), 0, 0, x, y);
  // The corner is given in the pane's coordinates, so 40 is the group's distance from the pane's
  // left edge.
  EXPECT_EQ(x, 40);
  // A lower bound and not an exact place: more than four row heights down puts the group below the
  // card's rows.
  EXPECT_GT(y, pane.downloadsRow().get_height() * 4.0);
  EXPECT_FALSE(made.expired());
  clickCentre(open.switcher().button(Pane::memory));
  ASSERT_TRUE(testsupport::spinUntil([&] { return open.shownPane() == Pane::memory; }));
  // Leaving the pane destroys it along with its pointer, so nothing else may keep a copy of the
  // group.
  EXPECT_TRUE(made.expired());
}

// A laptop screen 768 high with a top bar of 32: the General pane with its Updates group is taller
// than that. The window ends at the work area with its width kept, and the pane scrolls down to its
// last group; a pane that fits takes its own height again.
TEST_F(SettingsWindowTest, OnAShortScreenTheWindowEndsAtTheWorkAreaAndThePaneScrolls) {
  // The screen's 768 less the 32 of the top bar.
  constexpr int workAreaHeight = 736;
  struct Group {
    Gtk::Label view{"Updates"};
  };
  windows->context().updatesCard = [](kit::Shape, double) {
    auto group = std::make_shared<Group>();
    // The label asks for a height of 320 to make the pane taller than the work area; the assertion
    // on paneHeight below checks that this is enough.
    group->view.set_size_request(-1, 320);
    return std::shared_ptr<Gtk::Widget>(group, &group->view);
  };
  {
    // Holds for this block, so the window has to be opened inside it to be fitted to the small
    // screen.
    testsupport::AnnouncedWorkArea laptop(32, 1366, workAreaHeight);
    SettingsWindowController& open = openOn(Pane::general);
    auto& pane = dynamic_cast<GeneralPane&>(*open.pane());
    const int paneHeight = pane.view().get_height();
    ASSERT_GT(paneHeight, workAreaHeight) << "the pane fits the screen; the test shows nothing";
    EXPECT_LE(open.window().get_height(), workAreaHeight);
    EXPECT_EQ(open.window().get_child()->get_width(), 720);
    EXPECT_LT(contentHeight(open), paneHeight);

    const Glib::RefPtr<Gtk::Adjustment> scrolled = open.scroller().get_vadjustment();
    // The adjustment's upper end is the full height of the pane, so nothing is cut off from
    // scrolling.
    EXPECT_EQ(scrolled->get_upper(), paneHeight);
    // The greatest value is the upper end less the visible part: a pane of 900 seen through 700
    // scrolls to 200.
    scrolled->set_value(scrolled->get_upper() - scrolled->get_page_size());
    settle();
    Gtk::Widget& group = *pane.updatesGroup();
    double x = 0;
    double top = 0;
    ASSERT_TRUE(group.translate_coordinates(open.scroller(), 0, 0, x, top));
    // Measured against the scroller and not the pane: from 0 down to the scroller's height, the
    // group is wholly in sight.
    EXPECT_GE(top, 0);
    EXPECT_LE(top + group.get_height(), open.scroller().get_height());

    windows->show(Pane::appearance);
    ASSERT_TRUE(testsupport::spinUntil([&] { return contentHeight(open) == open.pane()->view().get_height(); }));
    // The adjustment is the one scrolled to its end above, so a value of 0 shows that the next
    // pane starts at its top.
    EXPECT_EQ(scrolled->get_value(), 0);
    open.close();
    ASSERT_TRUE(testsupport::spinUntil([&] { return windows->open() == nullptr; }));
    // Takes the windows down while the small work area is still announced; the reset in the
    // fixture's destructor then finds nothing left to do.
    windows.reset();
    settle();
  }
}

TEST_F(SettingsWindowTest, TheDownloadsFolderChooserRefusesAFolderDownloadsCouldNotWriteTo) {
  const std::filesystem::path chosen = folder.path() / "Chosen";
  std::filesystem::create_directories(chosen);
  std::filesystem::path unwritable = folder.path() / "Locked";
  std::filesystem::create_directories(unwritable);
  // The owner may read and enter the folder but not write to it.
  std::filesystem::permissions(unwritable, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // The superuser writes anywhere its permissions say no; a folder of the kernel's stays unwritable.
  if (::access(unwritable.c_str(), W_OK) == 0) unwritable = "/proc/self";

  SettingsWindowController& open = openOn(Pane::general);
  auto& pane = dynamic_cast<GeneralPane&>(*open.pane());
  // Three reasons to refuse: a folder that can't be written to, one that doesn't exist and a path
  // that isn't absolute. None of them may reach the setting or the file.
  for (const std::filesystem::path& refused :
       {unwritable, folder.path() / "Missing", std::filesystem::path("relative")}) {
    chooser.answer = refused;
    clickCentre(pane.chooseFolderButton());
    ASSERT_TRUE(testsupport::spinUntil([&] { return pane.refusal() != nullptr; })) << refused;
    EXPECT_EQ(downloads.folder(), std::nullopt) << refused;
    EXPECT_FALSE(onDisk().text("downloadsFolder")) << refused;
    // The refusal has to be gone before the next round, whose wait would otherwise be met at once
    // by the old one.
    pane.refusal()->withdraw();
    settle();
  }

  chooser.answer = chosen;
  clickCentre(pane.chooseFolderButton());
  ASSERT_TRUE(testsupport::spinUntil([&] { return downloads.folder() == chosen; }));
  // The row shows the folder's own name, "Chosen", and not its whole path.
  ASSERT_TRUE(testsupport::spinUntil([&] { return pane.downloadsRow().helpLabel().get_text().raw() == "Chosen"; }));
  EXPECT_EQ(pane.refusal(), nullptr);
  // The path is spelled out because unwritable may name /proc/self by now.
  std::filesystem::permissions(folder.path() / "Locked", std::filesystem::perms::owner_all);
}

TEST_F(SettingsWindowTest, AdvancedSwitchesReachTheWebViewsAndAskTheUpdater) {
  // The web views follow the setting as the program's run has them follow it.
  pages::WebViewFactory views(pages::WebsiteStorage::inMemory, {});
  // The tracker runs its function again when the setting it read changes. It is declared after the
  // views it refers to and so ends before they do.
  base::Tracker following([&] { views.setPagesInspectable(settings.allowWebInspector.get()); });
  // The page is made while the setting is still off, so the test shows that a change reaches web
  // views that already exist.
  const pages::WebViewRef page = views.makeWebView(LoginGroup::shared());
  // Asks WebKit for the page's own setting, so the check covers the whole way from the switch to
  // the web view.
  auto inspectable = [&]() -> bool {
    return webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(page.get()));
  };
  EXPECT_FALSE(inspectable());

  SettingsWindowController& open = openOn(Pane::advanced);
  auto& pane = dynamic_cast<AdvancedPane&>(*open.pane());
  ASSERT_NE(pane.updatesSwitch(), nullptr);
  clickCentre(pane.inspectorSwitch());
  ASSERT_TRUE(testsupport::spinUntil([&] { return settings.allowWebInspector.peek(); }));
  EXPECT_EQ(onDisk().text("allowWebInspector"), "true");
  ASSERT_TRUE(testsupport::spinUntil([&] { return inspectable(); }));

  EXPECT_TRUE(pane.updatesSwitch()->isOn());
  clickCentre(*pane.updatesSwitch());
  // The switch asks the updater, and it is the updater that changes the model; the wait covers
  // both steps.
  ASSERT_TRUE(testsupport::spinUntil([&] { return !model.checksAutomatically().peek(); }));
  // A change made elsewhere moves the switch while the pane is open.
  model.setChecksAutomatically(true);
  ASSERT_TRUE(testsupport::spinUntil([&] { return pane.updatesSwitch()->isOn(); }));
}

TEST_F(SettingsWindowTest, AdvancedPaneOfABuildThatDoesNotUpdateItselfPromisesNoChecks) {
  // The host is the one the fixture's context names, so this is the very text the pane is expected
  // to show.
  const std::string promise = AdvancedPane::updatesHelp("updates.velmora.org");
  {
    SettingsWindowController& open = openOn(Pane::advanced);
    EXPECT_NE(labelShowing(*open.window().get_child(), promise), nullptr);
    open.window().close();
    settle();
  }
  // Set between the two openings, so the second pane is built for a build without updates.
  model.setActivity(updates::UpdatesActivity::unavailable());
  SettingsWindowController& open = openOn(Pane::advanced);
  // The old promise must be gone and not just joined by the new sentence, so both are looked for.
  EXPECT_EQ(labelShowing(*open.window().get_child(), promise), nullptr);
  EXPECT_NE(labelShowing(*open.window().get_child(), "This build of Velmora doesn't update itself."), nullptr);
  // Nor does its switch: it shows off, though the stored choice is on, and is dimmed, as no
  // setting makes such a build check.
  ASSERT_TRUE(model.checksAutomatically().peek());
  auto& pane = dynamic_cast<AdvancedPane&>(*open.pane());
  ASSERT_NE(pane.updatesSwitch(), nullptr);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !pane.updatesSwitch()->get_sensitive(); }));
  EXPECT_EQ(pane.updatesSwitch()->get_opacity(), 0.4);
  EXPECT_FALSE(pane.updatesSwitch()->isOn());
  // Showing the switch as off must not write that back: the model still holds the stored choice.
  EXPECT_TRUE(model.checksAutomatically().peek());
}

}  // namespace
}  // namespace velmora::settings
