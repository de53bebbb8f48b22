/*
 * Drives the history page with synthetic keys, pointer moves and clicks, then checks the rows and
 * lines shown, the callbacks the fixture records (opened, clears, announced) and the addresses
 * left in the store. Tests record visits with visit(), whose last argument is the visit's age, and
 * then call showPage() before sending input. Effects arrive through the main loop, so a test waits
 * with spinUntil() for an expected change and calls settle() before checking that something stayed
 * as it was.
 */
#include <gtkmm/button.h>

#include "shell/history/tests/FullDiskHistory.hpp"
#include "shell/history/views/ClearHistorySheet.hpp"
#include "shell/history/views/HistoryDayRowView.hpp"
#include "shell/history/views/tests/gui/HistoryPageFixture.hpp"
#include "shell/requests/FailureNotice.hpp"

// The history page as a user meets it: real keys and clicks through the X server, the encrypted
// store on disk behind it.
namespace velmora::history::testing {
namespace {

using std::chrono::minutes;

// Adds only the data set that is large enough for paging; the page, model, store and recorded
// callbacks come from the fixture.
class HistoryViewTest : public HistoryPageFixture {
 protected:
  // Two full days fill the first page (it stops after the first day boundary past 200 visits); one
  // older visit waits for the next.
  void fillThreeDays() {
    // Today's visits are 1 to 150 minutes old and yesterday's 1440 to 1589, so the fixture's clock
    // must stand at least 150 minutes past midnight for the day counts to hold. The 200th visit
    // falls inside yesterday, and reading on to the day's end gives 300 rows.
    for (int i = 0; i < 150; ++i) {
      visit("https://today.example/" + std::to_string(i), "Today " + std::to_string(i), minutes(1 + i));
      visit("https://yesterday.example/" + std::to_string(i), "Yesterday " + std::to_string(i), minutes(24 * 60 + i));
    }
    // 4320 minutes is three whole days, which puts this visit under a third heading of its own.
    visit("https://old.example/", "Old page", minutes(3 * 24 * 60));
  }
};

// The item of a shown menu with the text.
Gtk::Widget* itemOf(Gtk::Widget& menu, const std::string& text) {
  // Depth-first search below the given widget; the widget itself is not compared, and null means
  // no descendant carries the text.
  for (Gtk::Widget* child = menu.get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    // The property is looked up first because g_object_get() on a class without it logs a warning
    // and leaves the output unset.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(child->gobj()), "text") != nullptr) {
      gchar* shown = nullptr;
      g_object_get(child->gobj(), "text", &shown, nullptr);
      // g_object_get() hands over a copy of the string, so the comparison has to be finished
      // before the copy is freed.
      const bool same = shown != nullptr && text == shown;
      g_free(shown);
      if (same) return child;
    }
    // Also reached by a child whose own text differs, since the item may be nested deeper inside
    // it.
    if (auto* found = itemOf(*child, text)) return found;
  }
  return nullptr;
}

// The ages are 90, 30 and 1445 minutes, recorded out of order, so the expected order can only come
// from the visit times and not from the order of recording.
TEST_F(HistoryViewTest, ShowsTodaysVisitsNewestFirstUnderTheirDay) {
  visit("https://news.example/", "Morning news", minutes(90));
  visit("https://weather.example/rain", "Rain radar", minutes(30));
  visit("https://recipes.example/soup", "Soup recipes", minutes(24 * 60 + 5));
  showPage();
  EXPECT_EQ(shownDays(), (std::vector<std::string>{"Today", "Yesterday"}));
  EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Rain radar", "Morning news", "Soup recipes"}));
  // The heading row speaks the day's name; the visit rows their title, host and time.
  auto* heading = dynamic_cast<HistoryDayRowView*>(view_->table().rowWidget(0));
  // Row 0 is a heading, not a visit: headings take row numbers in the table too.
  ASSERT_NE(heading, nullptr);
  // The label's own text is in capitals, while shownDays() gives the same day as "Today".
  EXPECT_EQ(heading->label().get_text(), "TODAY");
  EXPECT_EQ(gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(view_->titleLabel().gobj())),
            GTK_ACCESSIBLE_ROLE_HEADING);
  auto* rain = rowOf("Rain radar");
  ASSERT_NE(rain, nullptr);
  EXPECT_EQ(rain->text().host, "weather.example");
  EXPECT_EQ(rain->text().letter, "R");
  // First and last count within a day: "Morning news" is last although "Soup recipes" stands below
  // it under yesterday.
  EXPECT_TRUE(rain->isFirst());
  EXPECT_FALSE(rain->isLast());
  EXPECT_TRUE(rowOf("Morning news")->isLast());
  EXPECT_TRUE(view_->clearButton().get_sensitive());
  EXPECT_DOUBLE_EQ(view_->clearButton().get_opacity(), 1.0);
  EXPECT_FALSE(view_->lineLabel().get_visible());
  // One row is chosen by key and another hovered by pointer, so the saved picture holds both
  // states.
  testsupport::typeKey(GDK_KEY_Down);
  testsupport::moveTo(*rowOf("Soup recipes"), 300, 20);
  settle();
  EXPECT_TRUE(rowOf("Soup recipes")->isHovered());
  screenshot("history-page.png");
}

// A page's title is kept as the page gave it, and shown as the program shows outside text: controls
// dropped, a title that could reorder what stands beside it isolated, and the address where nothing
// visible is left.
TEST_F(HistoryViewTest, StoredTitlesAreShownCleanedAndABlankOneShowsTheAddress) {
  // BEL and U+009B are control characters from the two control ranges, below U+0020 and from
  // U+0080 to U+009F.
  visit("https://bell.example/", "Bell\a and\u009B more", minutes(10));
  // A zero width space, a zero width joiner, a right-to-left override and a byte order mark: a
  // title that is not empty yet draws nothing.
  visit("https://blank.example/page", "\u200B\u200D\u202E\uFEFF", minutes(20));
  visit("https://override.example/", "\u202Egnp.exe", minutes(30));
  showPage();
  struct Shown {
    std::string stored;
    std::string title;
    std::string letter;
  };
  // The third title keeps its override but is wrapped in U+2068 and U+2069, which confine the
  // reordering to the title. Its letter is G, so the invisible characters before it are skipped;
  // the blank title takes both text and letter from the address without its scheme.
  const Shown cases[] = {
      {"Bell\a and\u009B more", "Bell and more", "B"},
      {"\u200B\u200D\u202E\uFEFF", "blank.example/page", "B"},
      {"\u202Egnp.exe", "\u2068\u202Egnp.exe\u2069", "G"},
  };
  for (const Shown& c : cases) {
    // Rows are found by the stored title, not by the cleaned one that is displayed.
    auto* row = rowOf(c.stored);
    ASSERT_NE(row, nullptr) << c.title;
    EXPECT_EQ(row->titleLabel().text(), c.title);
    EXPECT_EQ(row->text().letter, c.letter) << c.title;
    // The row's label has to start with the cleaned title as well, so the cleaning is not limited
    // to the visible text.
    EXPECT_TRUE(row->text().label.starts_with(c.title + ", ")) << row->text().label;
  }
}

// "weather" stands in no title here, only in the host of two visits, so the first step also proves
// that addresses are searched.
TEST_F(HistoryViewTest, TypingWordsNarrowsTheRowsAndEscapeRestoresThem) {
  visit("https://news.example/", "Morning news", minutes(90));
  visit("https://weather.example/rain", "Rain radar", minutes(30));
  visit("https://weather.example/wind", "Wind forecast", minutes(20));
  showPage();
  ASSERT_EQ(shownTitles().size(), 3U);

  type("weather");
  ASSERT_TRUE(testsupport::spinUntil([&] { return shownTitles().size() == 2; }));
  EXPECT_EQ(view_->field().get_text(), "weather");
  EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Wind forecast", "Rain radar"}));

  // The field now holds "weather zzz"; two visits match the first word and none the second, so the
  // empty result shows that one matching word is not enough.
  type(" zzz");
  ASSERT_TRUE(testsupport::spinUntil([&] { return view_->lineLabel().get_visible(); }));
  EXPECT_TRUE(shownTitles().empty());
  EXPECT_EQ(view_->lineLabel().get_text(), "Velmora found nothing for \u201cweather zzz\u201d in your history.");
  // The line that replaces the rows is also the latest announcement, word for word.
  EXPECT_EQ(announced.back(), view_->lineLabel().get_text().raw());

  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_TRUE(testsupport::spinUntil([&] { return shownTitles().size() == 3; }));
  EXPECT_EQ(view_->field().get_text(), "");
  EXPECT_FALSE(view_->lineLabel().get_visible());
  // Escape in an empty field is taken and changes nothing.
  testsupport::typeKey(GDK_KEY_Escape);
  // The count is already 3, so waiting for 3 would pass at once; settling gives an unwanted
  // reaction time to appear.
  settle();
  EXPECT_EQ(shownTitles().size(), 3U);
  EXPECT_TRUE(view_->field().has_focus());
}

TEST_F(HistoryViewTest, ArrowsMoveTheChoiceAndReturnOpensIt) {
  visit("https://a.example/", "First", minutes(10));
  visit("https://b.example/", "Second", minutes(20));
  visit("https://c.example/", "Third", minutes(24 * 60 + 30));
  showPage();

  // Return with nothing chosen opens nothing; the up arrow chooses nothing.
  testsupport::typeKey(GDK_KEY_Return);
  // With no choice made, Up must not wrap round to the last visit.
  testsupport::typeKey(GDK_KEY_Up);
  settle();
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(model_->selection.peek(), std::nullopt);

  // The first Down goes from no choice to "First", the second to "Second".
  testsupport::typeKey(GDK_KEY_Down);
  testsupport::typeKey(GDK_KEY_Down);
  settle();
  ASSERT_NE(rowOf("Second"), nullptr);
  EXPECT_TRUE(rowOf("Second")->isChosen());
  EXPECT_FALSE(rowOf("First")->isChosen());
  // Moving the choice announces the label the model builds for the chosen entry.
  EXPECT_EQ(announced.back(), model_->rowText(*model_->entry(*model_->selection.peek())).label);

  testsupport::typeKey(GDK_KEY_Return);
  ASSERT_TRUE(testsupport::spinUntil([&] { return opened.size() == 1; }));
  // Opening leaves the choice in place, which is why the next Down continues from "Second".
  EXPECT_EQ(opened.back(), (std::pair<std::string, NewTab>{"https://b.example/", NewTab::no}));

  // Down again passes yesterday's heading to its visit; Ctrl+Return opens that in a new tab.
  testsupport::typeKey(GDK_KEY_Down);
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Return});
  ASSERT_TRUE(testsupport::spinUntil([&] { return opened.size() == 2; }));
  EXPECT_EQ(opened.back(), (std::pair<std::string, NewTab>{"https://c.example/", NewTab::yes}));
  // At the last visit the down arrow changes nothing.
  testsupport::typeKey(GDK_KEY_Down);
  settle();
  EXPECT_TRUE(rowOf("Third")->isChosen());
}

TEST_F(HistoryViewTest, ClickingAVisitOpensItAndCtrlClickOpensItInANewTab) {
  visit("https://a.example/", "First", minutes(10));
  visit("https://b.example/", "Second", minutes(20));
  showPage();
  auto* second = rowOf("Second");
  ASSERT_NE(second, nullptr);
  testsupport::clickAt(*second, 200, 20);
  ASSERT_TRUE(testsupport::spinUntil([&] { return opened.size() == 1; }));
  EXPECT_EQ(opened.back(), (std::pair<std::string, NewTab>{"https://b.example/", NewTab::no}));

  // Control is held as a key of its own around the click and released straight after, or the drag
  // below would carry it too.
  testsupport::holdKey(GDK_KEY_Control_L);
  testsupport::clickAt(*rowOf("First"), 200, 20);
  testsupport::letGoOfKey(GDK_KEY_Control_L);
  ASSERT_TRUE(testsupport::spinUntil([&] { return opened.size() == 2; }));
  EXPECT_EQ(opened.back(), (std::pair<std::string, NewTab>{"https://a.example/", NewTab::yes}));

  // A press on one visit released outside it opens nothing.
  testsupport::dragFromTo(*rowOf("First"), 200, 20, view_->titleLabel(), 5, 5);
  settle();
  // Two visits were opened above, so an unchanged count means the drag added none.
  EXPECT_EQ(opened.size(), 2U);
}

// "Drop me" was visited 20 minutes and 1440 minutes ago. One removal has to take both visits,
// since the address must vanish from the store and the title from every day.
TEST_F(HistoryViewTest, RemoveFromHistoryTakesTheRowAndTheStoredVisits) {
  visit("https://keep.example/", "Keep me", minutes(10));
  visit("https://drop.example/", "Drop me", minutes(20));
  visit("https://drop.example/", "Drop me", minutes(24 * 60));
  showPage();
  auto* drop = rowOf("Drop me");
  ASSERT_NE(drop, nullptr);
  testsupport::moveTo(*drop, 200, 20);
  // Button 3 is the secondary button under X, which opens the row's menu.
  testsupport::clickButton(3, std::chrono::milliseconds(30));
  // The row may have no menu until the press is handled, so the pointer is tested before its
  // visibility.
  ASSERT_TRUE(testsupport::spinUntil([&] { return drop->menu() && drop->menu()->get_visible(); }));

  // The menu lists exactly its three items, the last in a section of its own.
  const auto menu = view_->rowMenu("https://drop.example/");
  // The count is 2 although there are three entries, because the top level of the model holds
  // sections and each section links to a model with its own items.
  ASSERT_EQ(menu->get_n_items(), 2);
  std::vector<std::string> labels;
  for (int section = 0; section < 2; ++section) {
    const auto items = menu->get_item_link(section, Gio::MenuModel::Link::SECTION);
    for (int i = 0; i < items->get_n_items(); ++i) {
      const auto value = items->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
      labels.push_back(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(value).get());
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Open in new tab", "Copy address", "Remove from history"}));

  Gtk::Widget* remove = itemOf(*drop->menu(), "Remove from history");
  ASSERT_NE(remove, nullptr);
  // The click position is relative to the item, so half its width and height is its centre.
  testsupport::clickAt(*remove, remove->get_width() / 2.0, remove->get_height() / 2.0);
  ASSERT_TRUE(testsupport::spinUntil([&] { return shownTitles() == std::vector<std::string>{"Keep me"}; }));
  EXPECT_EQ(storedUrls(), (std::set<std::string>{"https://keep.example/"}));
}

// The visits are 10 and 20 minutes old, so two Downs choose "Drop me"; the key chord then removes
// it without the menu.
TEST_F(HistoryViewTest, ShiftDeleteRemovesTheChosenVisit) {
  visit("https://keep.example/", "Keep me", minutes(10));
  visit("https://drop.example/", "Drop me", minutes(20));
  showPage();
  testsupport::typeKey(GDK_KEY_Down);
  testsupport::typeKey(GDK_KEY_Down);
  testsupport::typeChord({GDK_KEY_Shift_L, GDK_KEY_Delete});
  ASSERT_TRUE(testsupport::spinUntil([&] { return shownTitles() == std::vector<std::string>{"Keep me"}; }));
  EXPECT_EQ(storedUrls(), (std::set<std::string>{"https://keep.example/"}));
}

// A removal the store cannot make (a full disk): the window says so and the row stays, as the visit does.
TEST_F(HistoryViewTest, ARemovalThatFailsIsToldOnTheWindowAndTheRowStays) {
  visit("https://keep.example/", "Keep me", minutes(10));
  visit("https://drop.example/", "Drop me", minutes(20));
  FullDiskHistory fullDisk(*storage_);
  // The visits were recorded through the working store first; the edits are swapped before
  // showPage() so that the page removes through the failing one.
  edits_ = std::make_unique<HistoryEdits>(fullDisk, clock_);
  showPage();
  testsupport::typeKey(GDK_KEY_Down);
  testsupport::typeKey(GDK_KEY_Down);
  testsupport::typeChord({GDK_KEY_Shift_L, GDK_KEY_Delete});
  ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(*window_) != nullptr; }));
  requests::AlertSheet& notice = *requests::FailureNotice::shownOn(*window_);
  EXPECT_EQ(notice.window().get_title(), "Velmora couldn't remove the page from History");
  // Gives a late removal of the row time to show before the rows and the store are compared.
  settle();
  EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Keep me", "Drop me"}));
  EXPECT_EQ(storedUrls(), (std::set<std::string>{"https://keep.example/", "https://drop.example/"}));
  notice.withdraw();
  // The page and the edits go before the stand-in store they read.
  window_->unset_child();
  // fullDisk is a local and dies at the closing brace, while these members would otherwise live on
  // in the fixture. They are released from the outside in: window, view, model, then the edits
  // that hold the store.
  window_->destroy();
  window_.reset();
  view_.reset();
  model_.reset();
  edits_.reset();
}

// The ages are 30, 180 and 1500 minutes, so an hour's span reaches only the first.
TEST_F(HistoryViewTest, ClearingTheLastHourRemovesOnlyThoseVisits) {
  visit("https://recent.example/", "Recent", minutes(30));
  visit("https://earlier.example/", "Earlier", minutes(180));
  visit("https://yesterday.example/", "Yesterday's", minutes(24 * 60 + 60));
  showPage();
  ASSERT_EQ(shownTitles().size(), 3U);

  testsupport::clickAt(view_->clearButton(), 10, 10);
  // The button only raises the page's callback, which the fixture counts; the sheet is therefore
  // made by the test itself.
  ASSERT_TRUE(testsupport::spinUntil([&] { return clears == 1; }));

  // The sheet reads the fixture's time, the one the page's visits are placed against, so the span
  // is not measured from the real clock.
  ClearHistorySheet sheet(
      *edits_, [this] { return now_; }, calendar_);
  bool ended = false;
  sheet.show(*window_, [&] { ended = true; });
  ASSERT_TRUE(testsupport::spinUntil([&] { return sheet.alert().window().get_mapped(); }));
  // The span is left at index 0, the one the sheet starts with, and the removal below follows it.
  EXPECT_EQ(sheet.spanChoice().selectedIndex(), 0);
  auto* clear = sheet.alert().buttons().front();
  EXPECT_EQ(clear->get_label(), "Clear history");
  EXPECT_TRUE(clear->has_css_class("destructive-action"));
  // A mapped window may not have been laid out yet; with a width of 0 the computed centre would be
  // the button's edge.
  ASSERT_TRUE(testsupport::spinUntil([&] { return clear->get_width() > 0; }));
  testsupport::spinFor(std::chrono::milliseconds(200));
  testsupport::clickAt(*clear, clear->get_width() / 2.0, clear->get_height() / 2.0);
  ASSERT_TRUE(testsupport::spinUntil([&] { return ended; }));

  // The page is not shown anew: its rows follow the store after the sheet has cleared it.
  ASSERT_TRUE(testsupport::spinUntil([&] { return shownTitles().size() == 2; }));
  EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Earlier", "Yesterday's"}));
  EXPECT_EQ(storedUrls(), (std::set<std::string>{"https://earlier.example/", "https://yesterday.example/"}));
}

TEST_F(HistoryViewTest, CancellingTheSheetClearsNothing) {
  visit("https://recent.example/", "Recent", minutes(30));
  showPage();
  ClearHistorySheet sheet(
      *edits_, [this] { return now_; }, calendar_);
  bool ended = false;
  sheet.show(*window_, [&] { ended = true; });
  ASSERT_TRUE(testsupport::spinUntil([&] { return sheet.alert().window().get_mapped(); }));
  // Another span is picked first, to show that a choice alone clears nothing until it is
  // confirmed.
  sheet.spanChoice().setSelectedIndex(3);
  // Escape has to reach the sheet's window; the history page's search field takes that key as
  // well.
  ASSERT_TRUE(testsupport::focusWindow(sheet.alert().window()));
  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_TRUE(testsupport::spinUntil([&] { return ended; }));
  settle();
  EXPECT_EQ(storedUrls(), (std::set<std::string>{"https://recent.example/"}));
}

TEST_F(HistoryViewTest, ScrollingNearTheEndReadsOlderDays) {
  fillThreeDays();
  showPage();
  ASSERT_EQ(shownTitles().size(), 300U);
  EXPECT_EQ(shownDays().size(), 2U);
  // Rows are made only around what shows.
  EXPECT_LT(view_->table().madeRows().size(), 60U);

  auto adjustment = view_->table().scroller().get_vadjustment();
  // The largest value an adjustment scrolls to is its upper bound less one page, so this is the
  // very end of the list.
  adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
  ASSERT_TRUE(testsupport::spinUntil([&] { return shownTitles().size() == 301; }));
  EXPECT_EQ(shownTitles().back(), "Old page");
  EXPECT_EQ(shownDays().size(), 3U);
  // The limit holds after the jump too, so rows made for the top do not pile up with those for the
  // end.
  EXPECT_LT(view_->table().madeRows().size(), 60U);
}

// Three modifiers with three keys make nine chords, and none of them may move the choice or empty
// the field.
TEST_F(HistoryViewTest, ArrowsAndEscapeWithAModifierAreLeftToTheField) {
  visit("https://a.example/", "First", minutes(10));
  visit("https://b.example/", "Second", minutes(20));
  showPage();
  type("example");
  // Both hosts contain "example", so the row count stays at 2 and cannot signal that the search
  // ran; the model's words can.
  ASSERT_TRUE(testsupport::spinUntil([&] { return model_->words.peek() == "example"; }));
  settle();
  for (const unsigned modifier : {GDK_KEY_Shift_L, GDK_KEY_Control_L, GDK_KEY_Alt_L}) {
    for (const unsigned key : {GDK_KEY_Down, GDK_KEY_Up, GDK_KEY_Escape}) {
      // GTK's own use of a chord may move the focus (Ctrl and an arrow do): each starts in the field.
      view_->focusField();
      testsupport::typeChord({modifier, key});
    }
  }
  settle();
  // No choice means no arrow was taken by the page, and the kept text means no Escape was.
  EXPECT_EQ(model_->selection.peek(), std::nullopt);
  EXPECT_EQ(view_->field().get_text(), "example");
  // The plain keys are the page's.
  view_->focusField();
  testsupport::typeKey(GDK_KEY_Down);
  settle();
  EXPECT_NE(model_->selection.peek(), std::nullopt);
  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_TRUE(testsupport::spinUntil([&] { return view_->field().get_text().empty(); }));
}

TEST_F(HistoryViewTest, AScrollBeforeTheViewFollowsTheFirstPageReadsNothingMore) {
  fillThreeDays();
  // A scroll or a layout in the turn the first page arrived, while the view still shows no rows.
  showPage([this] { view_->table().onScroll(); });
  // One read too many would bring in "Old page", giving 301 titles under three days.
  ASSERT_EQ(shownTitles().size(), 300U);
  EXPECT_EQ(shownDays().size(), 2U);
}

TEST_F(HistoryViewTest, WithoutHistoryTheLineSaysSoAndClearingIsOff) {
  showPage();
  ASSERT_TRUE(testsupport::spinUntil([&] { return view_->lineLabel().get_visible(); }));
  EXPECT_EQ(view_->lineLabel().get_text(), "Pages you visit appear here.");
  EXPECT_EQ(announced.back(), "Pages you visit appear here.");
  EXPECT_FALSE(view_->clearButton().get_sensitive());
  EXPECT_DOUBLE_EQ(view_->clearButton().get_opacity(), 0.4);
  // Headings count as rows, so zero also means that no day heading is left standing alone.
  EXPECT_EQ(view_->table().numberOfRows(), 0U);
}

}  // namespace
}  // namespace velmora::history::testing
