/*
 * Drives the Privacy pane by clicks, keys and direct picks, then checks the outcome in the
 * settings, the store and the window's texts. The fixture opens a store in a temporary folder,
 * builds the models on it and hands the settings window a factory for the pane. A test puts its
 * visits, answers or replacement models in place first, then calls openPane. Work runs on the main
 * loop, so results are awaited with spinUntil instead of being read at once. TearDown closes the
 * window before it drops the models the pane points to.
 */
#include <gdk/gdkkeysyms.h>
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "shell/base/Clock.hpp"
#include "shell/history/HistoryEngine.hpp"
#include "shell/history/tests/FullDiskHistory.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/memory/MemoryBudget.hpp"
#include "shell/platform/PathBookmarks.hpp"
#include "shell/privacy/panes/PrivacyPane.hpp"
#include "shell/privacy/tests/SiteDataFakes.hpp"
#include "shell/requests/FailureNotice.hpp"
#include "shell/requests/WindowSheets.hpp"
#include "shell/settings/DownloadsFolder.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/settings/panes/SettingsWindows.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/FatalWarnings.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/TestFolders.hpp"
#include "tests/support/WindowPicture.hpp"

// The Privacy pane in the real settings window over the encrypted store on disk: the history it
// keeps, the answers it remembers, and website data from stand-in stores.
namespace velmora::privacy {
namespace {

using namespace std::chrono_literals;
using velmora_interface::KeepHistory;

using FullDisk = history::testing::FullDiskHistory;

// The encrypted store refusing to forget an answer, as on a full disk; everything else is the store's.
class RefusingForget final : public SavedPermissionStoring {
 public:
  // Holds a plain reference, so the wrapped store has to outlive this object.
  explicit RefusingForget(SavedPermissionStoring& store) : store_(store) {}
  base::Task<StorageAnswer<std::vector<velmora_interface::SavedPermission>>> savedPermissions() override {
    return store_.savedPermissions();
  }
  void rememberPermission(std::string site, std::vector<velmora_interface::PermissionKind> kinds,
                          velmora_interface::PermissionAnswer answer, StorageDate now) override {
    store_.rememberPermission(std::move(site), std::move(kinds), answer, now);
  }
  // Fails without reaching `store_`, so the answer really is still stored afterwards. The
  // failure's text is what the test below expects to be told as "The disk is full."
  base::Task<StorageAnswer<void>> forgetPermission(std::string, velmora_interface::PermissionKind) override {
    co_return std::unexpected(StorageFailure::failed("SQLITE_FULL"));
  }

 private:
  SavedPermissionStoring& store_;
};

// The texts of the labels inside a widget, in order.
void collectTexts(Gtk::Widget& widget, std::vector<std::string>& texts) {
  // Adds the widget's own text before those of its children, depth first, so the texts follow the
  // widget tree from top to bottom.
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) texts.push_back(label->get_text());
  for (auto* child = widget.get_first_child(); child != nullptr; child = child->get_next_sibling())
    collectTexts(*child, texts);
}
std::vector<std::string> textsOf(Gtk::Widget& widget) {
  std::vector<std::string> texts;
  collectTexts(widget, texts);
  return texts;
}

// Holds all that the pane needs, each part built on the ones before it: store, history engine,
// saved answers, site data, then the window. Tests may replace `engine` or `saved`, as long as
// they do so before the pane opens.
class PrivacyPaneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(testsupport::ensureGtk()); }

  // Builds from the store upwards, since each model takes a reference to what lies beneath it. No
  // window is shown yet, which leaves a test room to fill the store first.
  void SetUp() override {
    std::filesystem::create_directories(userDownloads);
    StorageOpeningPlan plan{StorageLocation::file, now(), dateFromMilliseconds(0), dateFromMilliseconds(0),
                            (folder.path() / "data").string()};
    std::filesystem::create_directories(folder.path() / "data");
    storage = StorageOpening::open(plan, std::make_shared<velmora::testing::FakeKeyring>());
    // Runs the loop until the store has answered a first read; only then is it checked for being
    // open.
    base::runUntilDone(storage->loginGroupIds());
    ASSERT_TRUE(storage->isOpen());
    engine = std::make_unique<history::HistoryEngine>(*storage, *storage, clock, settings);
    engine->start();
    saved = std::make_unique<SavedPermissions>(*storage, [] { return now(); });
    // Two sites, both in the shared group. The website-data row is expected to show a 2 because of
    // them, so a change here changes what the tests below wait for.
    stores.world = {{LoginGroup::shared(), "news.example", {"WKWebsiteDataTypeCookies"}},
                    {LoginGroup::shared(), "mail.example", {"WKWebsiteDataTypeCookies"}}};
    nests.nests = {testing::nestOn("Home", LoginGroup::shared())};
    siteData = std::make_unique<SiteData>(stores, nests, clock);

    settings::PaneContext context{.settings = settings, .downloadsFolder = downloads, .budget = budget};
    // Captures the fixture and reads the model pointers when the pane is made, not now. A test
    // that swaps `engine` or `saved` before openPane therefore gets a pane on the replacement.
    context.privacyPane = [this](settings::PaneContext& given, kit::Shape shape) {
      return std::make_unique<PrivacyPane>(given.settings, PrivacyModels{&engine->edits, saved.get(), siteData.get()},
                                           given.announce, shape);
    };
    windows.emplace(nullptr, std::move(context));
  }

  // Goes in the reverse order of SetUp. The pane's destructor still calls the saved answers, so
  // the window must go before the models, and the models before the store they read.
  void TearDown() override {
    {
      // Closing the window lets every widget of the pane go without a warning.
      testsupport::FatalWarnings fatal;
      // Warnings are fatal just within this block, so the check covers the widgets' end and not
      // the models' and the store's.
      windows.reset();
    }
    siteData.reset();
    saved.reset();
    engine.reset();
    storage.reset();
  }

  // The system clock may tick finer than a StorageDate, so the time is cut to the resolution the
  // store works with.
  static StorageDate now() {
    return std::chrono::time_point_cast<StorageDate::duration>(std::chrono::system_clock::now());
  }

  // Opens the settings window on the Privacy pane and waits until it is laid out with the keyboard.
  PrivacyPane& openPane() {
    windows->show(settings::Pane::privacy);
    auto& open = *windows->open();
    // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, which a helper
    // that returns a reference cannot do.
    EXPECT_TRUE(testsupport::spinUntil([&] { return open.window().get_mapped() && open.window().get_width() > 0; }));
    EXPECT_TRUE(testsupport::focusWindow(open.window()));
    testsupport::spinFor(150ms);
    auto* pane = dynamic_cast<PrivacyPane*>(open.pane());
    EXPECT_NE(pane, nullptr);
    return *pane;
  }

  // Looks positions up in the real choices, so the tests do not depend on the order in which the
  // core lists the periods.
  int positionOf(KeepHistory keep) { return keepHistoryPosition(core::keepHistoryChoices(), keep); }

  // Every stored address with a visit in the last year.
  std::set<std::string> storedUrls() {
    // Reads the history page by page: each page tells where the next one starts, and the loop ends
    // when a page names none. An address visited twice appears once, as the result is a set. It
    // runs the main loop while it waits, so pending work can move on during a call.
    const auto calendar = history::HistoryCalendar::current();
    const auto starts = history::dayStarts(now(), now() - 24h * 365, calendar);
    std::set<std::string> urls;
    std::optional<StorageDate> from = starts.front();
    while (from) {
      auto page = base::runUntilDone(storage->historyPage("", starts, *from, dateFromMilliseconds(0)));
      // A page that cannot be read ends the walk, and what was gathered so far is returned.
      if (!page) break;
      for (const auto& day : page->days) {
        for (const auto& entry : day.entries) urls.insert(entry.url);
      }
      from = page->next;
    }
    return urls;
  }

  // Declared first and so destroyed last, after the members that keep their files in it.
  testsupport::TemporaryFolder folder;
  std::filesystem::path userDownloads = folder.path() / "Downloads";
  settings::Settings settings{folder.path() / "settings.ini"};
  platform::PathBookmarks bookmarks;
  settings::DownloadsFolder downloads{settings, bookmarks, userDownloads};
  // 16 shifted left by 30 bits is 16 × 1,073,741,824 = 17,179,869,184 bytes, or 16 GiB. The value
  // is made 64 bits wide before the shift, because the result does not fit a 32-bit int.
  memory::MemoryBudget budget{settings, std::uint64_t{16} << 30};
  base::SystemClock clock;
  std::unique_ptr<Storage> storage;
  // Filled by the full-disk test alone. It belongs to the fixture because the engine built on it
  // lives until TearDown, longer than a local of the test body would.
  std::unique_ptr<FullDisk> fullDisk;
  std::unique_ptr<history::HistoryEngine> engine;
  std::unique_ptr<SavedPermissions> saved;
  testing::FakeSiteDataStores stores;
  testing::FakeSiteDataNests nests;
  std::unique_ptr<SiteData> siteData;
  std::optional<settings::SettingsWindows> windows;
};

TEST(KeepHistoryPositionTest, ThePeriodsOwnPlaceElseTheYearsElseTheFirst) {
  using Choice = velmora_interface::KeepHistoryChoice;
  const std::vector<Choice> all{{KeepHistory::day, "day", "One day"},
                                {KeepHistory::week, "week", "One week"},
                                {KeepHistory::year, "year", "One year"}};
  EXPECT_EQ(keepHistoryPosition(all, KeepHistory::week), 1);
  // Month is not in the list, so the year's place, 2, is the answer.
  EXPECT_EQ(keepHistoryPosition(all, KeepHistory::month), 2);
  // Without a year in the list either, the first place is left.
  EXPECT_EQ(keepHistoryPosition({all[0], all[1]}, KeepHistory::month), 0);
  EXPECT_EQ(keepHistoryPosition({}, KeepHistory::day), 0);
}

// The pane's voice is required and a pane context has none of its own: a pane made with a context
// nobody gave a voice is refused at once, instead of keeping silent for the user.
TEST_F(PrivacyPaneTest, APaneMadeWithAContextWithoutAVoiceIsRefused) {
  // The voice is left out of the initializer, so `announce` keeps its empty default.
  const settings::PaneContext bare{.settings = settings, .downloadsFolder = downloads, .budget = budget};
  EXPECT_THROW(PrivacyPane(settings, PrivacyModels{&engine->edits, saved.get(), siteData.get()}, bare.announce,
                           kit::Shape::rounded),
               std::invalid_argument);
}

TEST_F(PrivacyPaneTest, AShorterPeriodAsksFirstThenTheOlderVisitsLeaveTheStore) {
  settings.keepHistory.set(KeepHistory::month);
  // Visits 3 and 20 days old both fall within a month, but just the first falls within a week.
  // Going from month to week must therefore remove exactly one of them.
  storage->recordVisit("https://recent.example/", now() - 24h * 3, std::nullopt);
  storage->recordVisit("https://older.example/", now() - 24h * 20, std::nullopt);
  ASSERT_EQ(storedUrls().size(), 2u);
  auto& pane = openPane();
  EXPECT_EQ(pane.keepButton().selectedIndex(), positionOf(KeepHistory::month));
  EXPECT_TRUE(testsupport::saveWindowPicture(windows->open()->window(), testsupport::picturePath("privacy-pane.png")));

  // Cancel: the period stays, and so does the pop-up.
  pane.keepButton().picked(positionOf(KeepHistory::week));
  ASSERT_TRUE(testsupport::spinUntil([&] { return pane.keepQuestion() != nullptr; }));
  auto* question = pane.keepQuestion();
  EXPECT_EQ(question->window().get_title(), "Remove history older than one week?");
  ASSERT_TRUE(testsupport::focusWindow(question->window()));
  // The buttons stand in the order in which keepChosen lists their titles: 0 removes, 1 cancels.
  testsupport::clickAt(*question->buttons()[1], 5, 5);
  ASSERT_TRUE(testsupport::spinUntil([&] { return pane.keepQuestion() == nullptr; }));
  EXPECT_EQ(settings.keepHistory.peek(), KeepHistory::month);
  EXPECT_EQ(pane.keepButton().selectedIndex(), positionOf(KeepHistory::month));
  EXPECT_EQ(storedUrls().size(), 2u);

  // "Remove older history": the period is written and the history engine prunes at once.
  pane.keepButton().picked(positionOf(KeepHistory::week));
  ASSERT_TRUE(testsupport::spinUntil([&] { return pane.keepQuestion() != nullptr; }));
  question = pane.keepQuestion();
  ASSERT_TRUE(testsupport::focusWindow(question->window()));
  testsupport::clickAt(*question->buttons()[0], 5, 5);
  // The pruning follows the setting's change on its own time, so the store is read again and again
  // until one address is left.
  ASSERT_TRUE(testsupport::spinUntil([&] { return storedUrls().size() == 1; }));
  EXPECT_EQ(settings.keepHistory.peek(), KeepHistory::week);
  EXPECT_EQ(*storedUrls().begin(), "https://recent.example/");

  // A longer period is written without a question.
  pane.keepButton().picked(positionOf(KeepHistory::year));
  // No waiting is needed: a longer period is written within the pick itself, before picked
  // returns.
  EXPECT_EQ(pane.keepQuestion(), nullptr);
  EXPECT_EQ(settings.keepHistory.peek(), KeepHistory::year);
}

TEST_F(PrivacyPaneTest, ARememberedAnswerShowsAndAskNextTimeForgetsItInTheStore) {
  // Stored before the pane opens, so it has to come from the pane's first reading of the saved
  // answers.
  storage->rememberPermission("https://camera.example", {velmora_interface::PermissionKind::camera},
                              velmora_interface::PermissionAnswer::allow, now());
  auto& pane = openPane();
  auto& list = pane.permissionList();
  ASSERT_TRUE(testsupport::spinUntil([&] { return list.rows().size() == 1; }));
  EXPECT_EQ(list.rows()[0]->hostLabel().get_text(), "camera.example");
  // The choices stand as 0 for allowed, 1 for not allowed and 2 for ask next time; the picks below
  // use the same numbers.
  EXPECT_EQ(list.rows()[0]->choice().selectedIndex(), 0);

  // "Not allowed" is saved; "Ask next time" forgets the answer, so the site asks again.
  list.rows()[0]->choice().picked(1);
  // The change runs as a task of its own, so the store is asked until it holds one answer and that
  // answer is a refusal.
  ASSERT_TRUE(testsupport::spinUntil([&] {
    auto answers = base::runUntilDone(storage->rememberedPermissions("https://camera.example"));
    return answers && answers->size() == 1 && answers->begin()->second == velmora_interface::PermissionAnswer::deny;
  }));
  list.rows()[0]->choice().picked(2);
  // With its last row gone, the list shows its single line of text instead, so both are awaited
  // together.
  ASSERT_TRUE(testsupport::spinUntil([&] { return list.rows().empty() && list.line().get_visible(); }));
  auto answers = base::runUntilDone(storage->rememberedPermissions("https://camera.example"));
  ASSERT_TRUE(answers);
  EXPECT_TRUE(answers->empty());

  // The pane's going hides the list; its next showing reads the store again.
  windows->open()->close();
  // Closing the window destroys the pane, and the pane's destructor is what hides the saved
  // answers.
  ASSERT_TRUE(testsupport::spinUntil([&] { return saved->state().kind == SavedPermissionsState::Kind::hidden; }));
}

TEST_F(PrivacyPaneTest, TheWebsiteDataRowCountsAgainAndOpensTheSiteDataSheet) {
  auto& pane = openPane();
  // The 2 is the number of sites in `stores.world`. Until the count ends the row shows the
  // counting text.
  ASSERT_TRUE(testsupport::spinUntil([&] { return pane.siteDataRow().help().find('2') != std::string::npos; }));
  const auto counts = [&] {
    return std::count_if(stores.calls.begin(), stores.calls.end(),
                         [](const std::string& call) { return call.starts_with("bytesOnDisk"); });
  };
  // Taken after the row has shown its figure, so that a higher number later points to a new count
  // and not to the pane's first one.
  const auto countsBefore = counts();

  testsupport::clickAt(pane.manageButton(), 10, 10);
  ASSERT_TRUE(testsupport::spinUntil([&] { return pane.siteDataSheet() != nullptr; }));
  auto* sheet = pane.siteDataSheet();
  ASSERT_TRUE(testsupport::spinUntil([&] { return sheet->content().rows().size() == 3; }));
  ASSERT_TRUE(testsupport::focusWindow(sheet->window()));
  // A second press while the sheet is up opens nothing more.
  pane.manageSiteData();
  // The same pointer shows that the second call returned early and did not replace the sheet on
  // show.
  EXPECT_EQ(pane.siteDataSheet(), sheet);

  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_TRUE(testsupport::spinUntil([&] { return pane.siteDataSheet() == nullptr; }));
  // Closing the sheet counts the website data again.
  ASSERT_TRUE(testsupport::spinUntil([&] { return counts() > countsBefore; }));
}

// Clearing history on a full disk: the sheet closes, the settings window says in plain words that
// nothing was cleared and why, and every visit is still stored.
TEST_F(PrivacyPaneTest, AClearThatFailsOnAFullDiskIsToldOnTheSettingsWindow) {
  storage->recordVisit("https://one.example/", now() - 1min, std::nullopt);
  storage->recordVisit("https://two.example/", now() - 2min, std::nullopt);
  ASSERT_EQ(storedUrls().size(), 2u);
  fullDisk = std::make_unique<FullDisk>(*storage);
  // Replaced before openPane, because the factory takes the address of the engine's edits when the
  // pane is made.
  engine = std::make_unique<history::HistoryEngine>(*fullDisk, *storage, clock, settings);
  auto& pane = openPane();
  Gtk::Window& settingsWindow = windows->open()->window();

  testsupport::clickAt(pane.clearButton(), 10, 10);
  ASSERT_TRUE(testsupport::spinUntil([&] { return pane.clearSheet() != nullptr; }));
  auto& sheet = pane.clearSheet()->alert();
  ASSERT_TRUE(testsupport::focusWindow(sheet.window()));
  // The first button confirms the clearing; the second press on a button further down dismisses
  // the notice about its failure.
  testsupport::clickAt(*sheet.buttons()[0], 5, 5);
  // The notice is looked for on the settings window, since the clear-history sheet is gone by the
  // time the user reads it.
  ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(settingsWindow) != nullptr; }));
  requests::AlertSheet& notice = *requests::FailureNotice::shownOn(settingsWindow);
  EXPECT_EQ(pane.clearSheet(), nullptr);
  EXPECT_EQ(notice.window().get_title(), "Velmora couldn't clear history");
  EXPECT_THAT(textsOf(notice.window()),
              ::testing::Contains("The disk is full. Make some room on it, then try again. The pages you visited are "
                                  "still in History."));
  EXPECT_EQ(storedUrls().size(), 2u);
  EXPECT_TRUE(testsupport::saveWindowPicture(notice.window(), testsupport::picturePath("clear-history-failed.png")));

  // "OK" ends it; the window is free for the next question.
  ASSERT_TRUE(testsupport::focusWindow(notice.window()));
  testsupport::clickAt(*notice.buttons()[0], 5, 5);
  ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(settingsWindow) == nullptr; }));
  // A sheet still counted on the window would make manageSiteData and clearHistory return without
  // opening anything.
  EXPECT_FALSE(requests::WindowSheets::of(settingsWindow).hasSheet());
}

// "Ask next time" on an answer the store cannot forget: the settings window says so, and the list
// shows the answer again, as it is still stored.
TEST_F(PrivacyPaneTest, AnAnswerTheStoreCannotForgetIsToldAndStaysInTheList) {
  storage->rememberPermission("https://camera.example", {velmora_interface::PermissionKind::camera},
                              velmora_interface::PermissionAnswer::allow, now());
  // Reading and remembering still reach the real store, so the list fills as usual and forgetting
  // alone fails.
  RefusingForget refusing(*storage);
  saved = std::make_unique<SavedPermissions>(refusing, [] { return now(); });
  auto& pane = openPane();
  Gtk::Window& settingsWindow = windows->open()->window();
  auto& list = pane.permissionList();
  ASSERT_TRUE(testsupport::spinUntil([&] { return list.rows().size() == 1; }));

  list.rows()[0]->choice().picked(2);
  ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(settingsWindow) != nullptr; }));
  requests::AlertSheet& notice = *requests::FailureNotice::shownOn(settingsWindow);
  EXPECT_EQ(notice.window().get_title(), "Velmora couldn't forget the answer");
  // The text has two sources: the reason and advice come from the store's failure, and the last
  // sentence is the one chosenInList builds from the entry's spoken name.
  EXPECT_THAT(textsOf(notice.window()),
              ::testing::Contains("The disk is full. Make some room on it, then try again. Camera for "
                                  "camera.example is still saved."));
  // The row must be there after the refusal with its first choice, allowed, selected again,
  // although "Ask next time" was picked.
  ASSERT_TRUE(testsupport::spinUntil([&] { return list.rows().size() == 1; }));
  EXPECT_EQ(list.rows()[0]->hostLabel().get_text(), "camera.example");
  EXPECT_EQ(list.rows()[0]->choice().selectedIndex(), 0);
  notice.withdraw();
  // The pane has to go while `refusing` still exists: `saved` refers to that local, and the pane's
  // destructor calls `saved`. TearDown would close the window only after the test body, and its
  // locals, have ended.
  windows.reset();
}

// Removing a site's data that the engine keeps: the site data sheet says so on its own window and
// its list still shows the site.
TEST_F(PrivacyPaneTest, SiteDataTheEngineKeepsIsToldOnTheSiteDataSheet) {
  auto& pane = openPane();
  testsupport::clickAt(pane.manageButton(), 10, 10);
  ASSERT_TRUE(testsupport::spinUntil([&] { return pane.siteDataSheet() != nullptr; }));
  auto* sheet = pane.siteDataSheet();
  ASSERT_TRUE(testsupport::spinUntil([&] { return sheet->content().rows().size() == 3; }));
  ASSERT_TRUE(testsupport::focusWindow(sheet->window()));
  // The keys below go to whatever has the focus, so the sheet's field is given it first.
  sheet->content().focusField();
  // Set once the list has loaded, so that just the removal meets the failure.
  stores.removalFailures = {"the network process went away"};
  testsupport::typeKey(GDK_KEY_Down);
  ASSERT_TRUE(testsupport::spinUntil([&] { return sheet->content().selection().has_value(); }));
  // Copied before the removal, because the list is read again afterwards and the selection may no
  // longer point to the same row.
  const std::string site = sheet->content().rows()[*sheet->content().selection()].site.site;
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_BackSpace});
  ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(sheet->window()) != nullptr; }));
  requests::AlertSheet& notice = *requests::FailureNotice::shownOn(sheet->window());
  EXPECT_EQ(std::string(notice.window().get_title()), "Velmora couldn't remove all the data of " + site);
  EXPECT_THAT(textsOf(notice.window()), ::testing::Contains("The list shows what is still stored. Try again."));
  // Three rows as before: the site whose data the engine kept has not left the list.
  EXPECT_EQ(sheet->content().rows().size(), 3u);
  notice.withdraw();
}

TEST_F(PrivacyPaneTest, TheSheetClosingAndThePaneGoingLeaveNoWidgetBehind) {
  storage->rememberPermission("https://camera.example", {velmora_interface::PermissionKind::camera},
                              velmora_interface::PermissionAnswer::allow, now());
  auto& pane = openPane();
  ASSERT_TRUE(testsupport::spinUntil([&] { return pane.permissionList().rows().size() == 1; }));
  // From here to the end of the test a warning is fatal, which covers both the sheet's closing and
  // the change of pane.
  testsupport::FatalWarnings fatal;
  pane.manageSiteData();
  ASSERT_TRUE(testsupport::spinUntil([&] { return pane.siteDataSheet() != nullptr; }));
  auto* sheet = pane.siteDataSheet();
  ASSERT_TRUE(testsupport::spinUntil([&] { return sheet->content().rows().size() == 3; }));
  ASSERT_TRUE(testsupport::focusWindow(sheet->window()));
  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_TRUE(testsupport::spinUntil([&] { return pane.siteDataSheet() == nullptr; }));
  // Gives work that is still queued after the closing time to run, so that a late warning shows up
  // while `fatal` is in force.
  testsupport::spinFor(100ms);
  // Another pane takes the window's place; the Privacy pane's widgets go with it.
  windows->show(settings::Pane::general);
  // The cast gives null as soon as the window's pane is of another type, which means the Privacy
  // pane has been replaced.
  ASSERT_TRUE(testsupport::spinUntil([&] { return dynamic_cast<PrivacyPane*>(windows->open()->pane()) == nullptr; }));
  testsupport::spinFor(100ms);
}

TEST_F(PrivacyPaneTest, TheSwitchWritesBlockingAndClearHistoryShowsItsSheet) {
  auto& pane = openPane();
  // The click flips the switch, so the test holds only if blocking is on in fresh settings.
  ASSERT_TRUE(settings.contentBlocking.peek());
  testsupport::clickAt(pane.blockingSwitch(), 10, 10);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !settings.contentBlocking.peek(); }));

  // The pane enables this button by the state of the store, which SetUp has checked to be open.
  EXPECT_TRUE(pane.clearButton().get_sensitive());
  testsupport::clickAt(pane.clearButton(), 10, 10);
  // The test ends with the sheet still up, so TearDown also covers a pane that is destroyed while
  // its clear-history sheet is on show.
  ASSERT_TRUE(testsupport::spinUntil([&] { return pane.clearSheet() != nullptr; }));
}

}  // namespace
}  // namespace velmora::privacy
