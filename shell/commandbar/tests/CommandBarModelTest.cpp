/*
 * Drives a CommandBarModel through typing, late history answers, selection and running rows. A
 * typical test opens the bar, types, hands out a history answer and lets the GLib main context run
 * dry before it reads groups and rows. Those turns matter: a changed tab list, for one, reaches
 * the rows only on a later turn. The model's two callbacks fill closes and openedCalls, which the
 * tests of running rows compare.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include "shell/base/LogRecorder.hpp"
#include "shell/commandbar/CommandBarModel.hpp"
#include "shell/commandbar/tests/CommandBarFakes.hpp"

namespace velmora::commandbar {
namespace {

using namespace testing;
using Kind = Group::Kind;

// Runs main context work until nothing is ready. FALSE keeps an iteration from blocking, so this
// returns at once when there is nothing to do.
void turns() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

std::vector<Kind> kinds(const CommandBarModel& model) {
  std::vector<Kind> out;
  for (const auto& group : model.groups()) out.push_back(group.kind);
  return out;
}

std::vector<std::string> titles(const CommandBarModel& model) {
  std::vector<std::string> out;
  for (const auto& row : model.rows()) out.push_back(row.title());
  return out;
}

// One window with three tabs, a second window with one, the window's actions and a history
// service that answers when the test says so.
class CommandBarModelTest : public ::testing::Test {
 protected:
  // Tab 2, Recipes, is active. Across both windows lastFront runs 40, 30, 20, 10, so by recency
  // the tabs stand 9, 1, 2, 3.
  CommandBarModelTest() {
    own.tabs.list.set({page(1, "Velmora News", "https://news.example/", 30),
                       page(2, "Recipes", "https://food.example/", 20),
                       page(3, "Newsletter", "https://www.letters.example/#top", 10)});
    own.tabs.active = 2;
    other.tabs.list.set({page(9, "News of the world", "https://world.example/", 40)});
    acting.offer(Action::reload, "Reload page");
    acting.offer(Action::copyAddress, "Copy address");
    acting.offer(Action::restThisTab, "Rest this tab");
    model.acting = &acting;
    // The model only says where focus should go; this handler has to call close, or the bar would
    // still be open after a row has run.
    model.onClose = [this](FocusAfterClose focus) {
      closes.push_back(focus);
      model.close();
    };
    model.onOpened = [this] { ++openedCalls; };
  }

  CommandBarModel::Services services() {
    return {[this] { return std::vector<CommandBarWindow*>{&own, &other}; }, &history, [this] { return engine; }};
  }

  void type(const std::string& text) {
    model.textChanged(text);
    turns();
  }

  FakeWindow own;
  FakeWindow other;
  FakeActing acting;
  FakeHistory history;
  velmora_interface::SearchEngine engine = velmora_interface::SearchEngine::google;
  // Declared after the windows, history and engine that its services point to, so these are built
  // before it and destroyed after it.
  CommandBarModel model{own.tabs, services()};
  std::vector<FocusAfterClose> closes;
  int openedCalls = 0;
};

TEST_F(CommandBarModelTest, OpenedForANewTabShowsNothingUntilSomethingIsTyped) {
  model.open(CommandBarModel::Purpose::newTab);
  EXPECT_TRUE(model.isOpen());
  EXPECT_TRUE(model.groups().empty());
  EXPECT_TRUE(history.asks.empty());
  EXPECT_TRUE(history.siteAsks.empty());
}

TEST_F(CommandBarModelTest, WordsGiveTabsActionsHistoryAndThenTheWeb) {
  model.open(CommandBarModel::Purpose::newTab);
  type("re");
  // The active tab (Recipes) never shows; the actions whose titles begin with the words do.
  EXPECT_EQ(kinds(model), (std::vector<Kind>{Kind::actions, Kind::web}));
  EXPECT_EQ(titles(model),
            (std::vector<std::string>{"Reload page", "Rest this tab", "Search the web for \u201cre\u201d"}));
  EXPECT_TRUE(model.groups().back().showsHeader);

  type("news");
  // The first question was for "re", the second is for "news". The addresses to leave out follow
  // the order of the tab rows, with the active tab's address last.
  ASSERT_EQ(history.asks.size(), 2u);
  // History must not repeat the tab rows' addresses nor the active tab's.
  EXPECT_EQ(history.asks[1]->leaveOut,
            (std::vector<std::string>{"https://world.example/", "https://www.letters.example/#top",
                                      "https://news.example/", "https://food.example/"}));
  FakeHistory::answer(*history.asks[1], std::vector<storage::CommandBarPage>{{"https://news.example/old", "Old news"}});
  turns();
  // Newsletter, in front at 10, still comes before Velmora News at 30, because a title that begins
  // with the word outranks recency.
  EXPECT_EQ(kinds(model), (std::vector<Kind>{Kind::tabs, Kind::history, Kind::web}));
  // Titles that begin with the words first, most recently in front first among equal ranks; the
  // other window's tab says where it is.
  EXPECT_EQ(titles(model), (std::vector<std::string>{"News of the world", "Newsletter", "Velmora News", "Old news",
                                                     "Search the web for \u201cnews\u201d"}));
  EXPECT_EQ(model.rows()[0].label(), "News of the world, other window");
}

// History's titles are shown as the program shows outside text: controls dropped, a title that could
// reorder what stands beside it isolated, the address where nothing visible is left.
TEST_F(CommandBarModelTest, HistoryTitlesAreShownCleanedAndABlankOneShowsTheAddress) {
  model.open(CommandBarModel::Purpose::newTab);
  type("zebra");
  // The first title holds a bell and a C1 control, the second nothing but invisible characters,
  // and the third starts with a right-to-left override.
  FakeHistory::answer(*history.asks.back(), std::vector<storage::CommandBarPage>{
                                                {"https://zebra.example/bell", "Zebra\a and\u009B more"},
                                                {"https://zebra.example/blank", "\u200B\u200D\u202E\uFEFF"},
                                                {"https://zebra.example/", "\u202Earbez"},
                                            });
  turns();
  // The web row is listed too, so the history rows are picked out by type rather than by index.
  std::vector<HistoryRow> rows;
  for (const auto& row : model.rows()) {
    if (const auto* found = std::get_if<HistoryRow>(&row.value)) rows.push_back(*found);
  }
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].title, "Zebra and more");
  EXPECT_EQ(rows[1].title, "zebra.example/blank");
  // The override is kept but enclosed in U+2068 and U+2069, an isolate and its end, so it cannot
  // turn the text around it.
  EXPECT_EQ(rows[2].title, "\u2068\u202Earbez\u2069");
  // The tile passes over the invisible override and takes the first visible letter, a, in upper
  // case.
  EXPECT_EQ(rows[2].tile, browser::TabTile::letter("A"));
}

TEST_F(CommandBarModelTest, AnAddressGivesTheWebRowFirst) {
  auto tabs = own.tabs.list.peek();
  // The title shares nothing with velmora.org, so this tab can be listed only through its address.
  tabs.push_back(page(4, "Front page", "https://www.velmora.org/"));
  own.tabs.list.set(tabs);
  model.open(CommandBarModel::Purpose::newTab);
  type("velmora.org");
  FakeHistory::answer(*history.asks.back(), std::vector<storage::CommandBarPage>{{"https://velmora.org/a", "A"}});
  turns();
  EXPECT_EQ(kinds(model), (std::vector<Kind>{Kind::web, Kind::tabs, Kind::history}));
  EXPECT_EQ(model.rows()[0].title(), "Open velmora.org");
  // The typed text had no scheme; https is put in front and no final slash is added.
  EXPECT_EQ(std::get<OpenRow>(model.rows()[0].value).url, "https://velmora.org");
}

TEST_F(CommandBarModelTest, NothingFoundShowsOnlyOnceHistoryAnswered) {
  model.open(CommandBarModel::Purpose::newTab);
  type("  zebra ");
  EXPECT_EQ(kinds(model), (std::vector<Kind>{Kind::web}));
  // The web group stands alone here and needs no header, while behind the actions for "re" it has
  // one.
  EXPECT_FALSE(model.groups()[0].showsHeader);
  EXPECT_EQ(model.nothingFound(), std::nullopt);
  FakeHistory::answer(*history.asks.back(), std::vector<storage::CommandBarPage>{});
  turns();
  // The words are quoted without the spaces typed around them.
  EXPECT_EQ(model.nothingFound(), "Velmora found nothing for \u201czebra\u201d in your tabs, history or actions.");

  // With no history service there is no answer to wait for, so the sentence is there straight
  // after textChanged, without a turn.
  CommandBarModel alone(own.tabs, {nullptr, nullptr, [] { return velmora_interface::SearchEngine::bing; }});
  alone.open(CommandBarModel::Purpose::newTab);
  alone.textChanged("zebra");
  EXPECT_TRUE(alone.nothingFound().has_value());
}

TEST_F(CommandBarModelTest, AHistoryAnswerOvertakenByANewerQuestionIsDropped) {
  model.open(CommandBarModel::Purpose::newTab);
  type("rec");
  type("reci");
  ASSERT_EQ(history.asks.size(), 2u);
  // This page's title would match "reci" as well, so only the age of its question can keep it out.
  FakeHistory::answer(*history.asks[0],
                      std::vector<storage::CommandBarPage>{{"https://stale.example/", "Recipes stale"}});
  turns();
  EXPECT_FALSE(model.historyAnswered());
  FakeHistory::answer(*history.asks[1],
                      std::vector<storage::CommandBarPage>{{"https://fresh.example/", "Recipes fresh"}});
  turns();
  EXPECT_TRUE(model.historyAnswered());
  EXPECT_EQ(titles(model), (std::vector<std::string>{"Recipes fresh", "Search the web for \u201creci\u201d"}));

  // An answer the gateway skipped (none) and one that arrives after the bar closed change nothing.
  type("recip");
  // No value is not the same as an empty list: an empty list counts as an answer with no pages,
  // while this leaves the earlier pages listed.
  FakeHistory::answer(*history.asks[2], std::nullopt);
  turns();
  EXPECT_EQ(titles(model).front(), "Recipes fresh");
  type("recipe");
  // The fourth question is still waiting here. Closing empties the groups, and its answer must not
  // fill them again.
  model.close();
  FakeHistory::answer(*history.asks[3], std::vector<storage::CommandBarPage>{{"https://late.example/", "Late"}});
  turns();
  EXPECT_TRUE(model.groups().empty());
}

TEST_F(CommandBarModelTest, OpenedOnThisTabShowsThisPageAndItsSite) {
  own.tabs.address = "https://www.food.example/pie";
  own.tabs.secure = true;
  model.open(CommandBarModel::Purpose::thisTab);
  turns();
  EXPECT_EQ(model.text(), "https://www.food.example/pie");
  EXPECT_TRUE(model.pageIsSecure());
  EXPECT_TRUE(model.showsOpenedAddress());
  // These actions are listed without being matched against the text, and there is no web row while
  // the text is still the opened address.
  EXPECT_EQ(titles(model), (std::vector<std::string>{"Copy address", "Reload page", "Rest this tab"}));
  ASSERT_EQ(history.siteAsks.size(), 1u);
  FakeHistory::answer(*history.siteAsks[0],
                      std::vector<storage::CommandBarPage>{{"https://food.example/cake", "Cake"}});
  turns();
  EXPECT_EQ(kinds(model), (std::vector<Kind>{Kind::thisPage, Kind::history}));

  // Typing leaves This page; typing the address back shows it again with the site pages.
  type("https://www.food.example/pi");
  // One letter less is enough to leave This page, and as the text is still an address the web
  // group comes first.
  EXPECT_EQ(kinds(model).front(), Kind::web);
  type("https://www.food.example/pie");
  // No second site answer is handed out, so the history group has to come from the one received
  // after opening.
  EXPECT_EQ(kinds(model), (std::vector<Kind>{Kind::thisPage, Kind::history}));
}

TEST_F(CommandBarModelTest, ASiteAnswerAfterAKeystrokeIsDroppedAndPagesWithoutSiteAskNothing) {
  own.tabs.address = "https://food.example/";
  model.open(CommandBarModel::Purpose::thisTab);
  turns();
  type("x");
  FakeHistory::answer(*history.siteAsks[0],
                      std::vector<storage::CommandBarPage>{{"https://food.example/cake", "Cake"}});
  turns();
  // The keystroke came before the answer, so the site's pages are gone for good: typing the
  // address back brings This page alone.
  type("https://food.example/");
  EXPECT_EQ(kinds(model), (std::vector<Kind>{Kind::thisPage}));

  model.close();
  own.tabs.address = "velmora://welcome";
  model.open(CommandBarModel::Purpose::thisTab);
  turns();
  // The one question is from the first opening; the velmora: address has no site to ask about.
  EXPECT_EQ(history.siteAsks.size(), 1u);
  EXPECT_EQ(kinds(model), (std::vector<Kind>{Kind::thisPage}));
}

TEST_F(CommandBarModelTest, SelectionStaysWhileRowsKeepTheirIdentities) {
  model.open(CommandBarModel::Purpose::newTab);
  type("re");
  // The rows are Reload page, Rest this tab and the search, at 0 to 2. A move up from 0 goes
  // nowhere and returns nothing, and a step of 5 from 1 stops at 2. Otherwise the result is the
  // spoken label, which is why the search has no quotation marks.
  EXPECT_EQ(model.moveSelection(-1), std::nullopt);
  EXPECT_EQ(model.moveSelection(1), "Rest this tab");
  EXPECT_EQ(model.moveSelection(5), "Search the web for re");
  EXPECT_EQ(model.moveSelection(1), std::nullopt);
  EXPECT_EQ(model.selection(), 2u);

  // A changed title keeps the identities and the selection.
  acting.offer(Action::restThisTab, "Rest this tab");
  // The figure changes what the row shows at its end, not which action it stands for.
  acting.offered[Action::restThisTab].end = ActionRow::Figure{"frees \u2248 80 MB"};
  model.advanceGeneration();
  model.refresh();
  EXPECT_EQ(model.selection(), 2u);
  // Other rows: the selection goes back to the first.
  type("rel");
  // For "rel" only Reload page and the search are left, so index 2 would not exist any more.
  EXPECT_EQ(model.selection(), 0u);
}

TEST_F(CommandBarModelTest, AChangedTabWhileOpenRebuildsOneTurnLater) {
  model.open(CommandBarModel::Purpose::newTab);
  type("zeb");
  // No tab or action matches "zeb", so the one group is the web search.
  EXPECT_EQ(model.groups().size(), 1u);
  auto tabs = own.tabs.list.peek();
  tabs.push_back(page(4, "Zebra facts", "https://zebra.example/"));
  own.tabs.list.set(tabs);
  // Read before the main context has turned, so the rows are still the old ones.
  EXPECT_EQ(model.groups().size(), 1u);
  turns();
  EXPECT_EQ(titles(model).front(), "Zebra facts");

  model.close();
  tabs.push_back(page(5, "Zebra crossing", "https://crossing.example/"));
  own.tabs.list.set(tabs);
  // A closed bar must stay empty even after work queued by the new list has had its turn.
  turns();
  EXPECT_TRUE(model.groups().empty());
}

TEST_F(CommandBarModelTest, RunningEachKindOfRow) {
  // Created before the first run, so that it catches the log line of each of the six.
  log::LogRecorder recorder;
  // A tab of another window: that window shows it.
  model.open(CommandBarModel::Purpose::newTab);
  type("world");
  model.run(0);
  EXPECT_EQ(other.shown, (std::vector<std::uint64_t>{9}));
  EXPECT_FALSE(model.isOpen());

  // A history page opens in a new tab for a bar opened for one.
  model.open(CommandBarModel::Purpose::newTab);
  type("cake");
  FakeHistory::answer(*history.asks.back(),
                      std::vector<storage::CommandBarPage>{{"https://food.example/cake", "Cake"}});
  turns();
  // No tab or action matches "cake", so the history page is row 0.
  model.run(0);
  // A search replaces the page of a bar opened on this tab.
  model.open(CommandBarModel::Purpose::thisTab);
  type("red fox");
  // Without an index the selected row runs, here the first, as nothing has moved the selection.
  model.run();
  model.open(CommandBarModel::Purpose::newTab);
  type("https://example.com/");
  model.run();
  EXPECT_EQ(own.tabs.opened,
            (std::vector<std::pair<std::string, OpenIn>>{{"https://food.example/cake", OpenIn::newTab},
                                                         {"https://www.google.com/search?q=red+fox", OpenIn::activeTab},
                                                         {"https://example.com/", OpenIn::newTab}}));
  // The history page, the search and the typed address count; showing a tab and running an action
  // do not, which gives 3 out of six runs.
  EXPECT_EQ(openedCalls, 3);

  // Actions: copying the address gives focus back, reloading gives it to the page.
  model.open(CommandBarModel::Purpose::newTab);
  type("copy");
  model.run();
  model.open(CommandBarModel::Purpose::newTab);
  type("reload");
  model.run();
  EXPECT_EQ(acting.performed, (std::vector<Action>{Action::copyAddress, Action::reload}));
  // One entry for each run, in order; only the fifth, Copy address, restores the focus.
  EXPECT_EQ(closes,
            (std::vector<FocusAfterClose>{FocusAfterClose::page, FocusAfterClose::page, FocusAfterClose::page,
                                          FocusAfterClose::page, FocusAfterClose::restore, FocusAfterClose::page}));
  // The lines tell what kind of row ran, and for an action its title, but carry no address, page
  // title or typed words.
  EXPECT_EQ(recorder.messages("tabs"),
            (std::vector<std::string>{"command bar: showed a tab", "command bar: opened a page from history",
                                      "command bar: searched the web", "command bar: opened an address",
                                      "command bar: ran Copy address", "command bar: ran Reload page"}));
}

TEST_F(CommandBarModelTest, ReturnWithNothingListedOpensTheOpenedAddressAgain) {
  // With no action offered and the site question unanswered, a bar opened on this tab has no rows
  // at all.
  acting.offered.clear();
  own.tabs.address = "https://food.example/";
  model.open(CommandBarModel::Purpose::thisTab);
  ASSERT_TRUE(model.rows().empty());
  model.run();
  EXPECT_EQ(own.tabs.opened,
            (std::vector<std::pair<std::string, OpenIn>>{{"https://food.example/", OpenIn::activeTab}}));
  EXPECT_EQ(closes, (std::vector<FocusAfterClose>{FocusAfterClose::page}));

  // A closed tab in no window closes the bar and does nothing else.
  model.open(CommandBarModel::Purpose::newTab);
  type("letter");
  // No turn follows, so row 0 still names tab 3, which is gone from the list by the time it runs.
  own.tabs.list.set({});
  model.run(0);
  EXPECT_TRUE(own.tabs.selected.empty());
  EXPECT_FALSE(model.isOpen());
}

}  // namespace
}  // namespace velmora::commandbar
