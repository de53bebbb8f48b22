/*
 * Feeds a history page: it reads stored visits page by page, turns them into day and entry rows,
 * and publishes them as observables with the selection and a line for an empty list. Showing,
 * searching and edits to history lead to a fresh load, while loadMore appends the next page. Reads
 * can suspend, so a serial number marks the current load, and an answer that finds another number
 * is dropped. Hiding the page raises the number too and empties the lists.
 */
#include "shell/history/HistoryModel.hpp"

#include <glib.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/storage/ShortAddress.hpp"

namespace velmora::history {
namespace {

std::string trimmed(const std::string& text) {
  constexpr const char* space = " \t\n\r\v\f";
  const auto first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::string hostOf(const std::string& address) {
  GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return {};
  std::string host;
  if (const char* raw = g_uri_get_host(uri)) {
    // An international name reads as the user wrote it, not in its ASCII form.
    gchar* unicode = g_hostname_to_unicode(raw);
    host = unicode ? unicode : raw;
    g_free(unicode);
  }
  g_uri_unref(uri);
  return host;
}

// The first character that is drawn, upper-cased: what is drawn as nothing (the isolate around a
// shown title, a zero-width space) comes before no letter.
std::string firstLetterUpper(const std::string& text) {
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
  int32_t at = 0;
  // Steps by code point, since a character outside the basic plane takes two UTF-16 units.
  while (at < unicode.length() && u_hasBinaryProperty(unicode.char32At(at), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
    at = unicode.moveIndex32(at, 1);
  if (at >= unicode.length()) return {};
  const icu::UnicodeString letter(static_cast<UChar32>(u_toupper(unicode.char32At(at))));
  std::string out;
  letter.toUTF8String(out);
  return out;
}

std::shared_ptr<const icu::DateFormat> makeTimeFormatter(const HistoryCalendar& calendar) {
  std::shared_ptr<icu::DateFormat> formatter(
      icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, calendar.locale()));
  formatter->setCalendar(calendar.calendar());
  return formatter;
}

}  // namespace

HistoryModel::HistoryModel(HistoryEdits& edits, const HistoryCalendar& calendar, std::function<StorageDate()> now,
                           std::function<KeepHistory()> keep)
    : edits_(edits),
      calendar_(calendar),
      now_(std::move(now)),
      keep_(std::move(keep)),
      timeFormatter_(makeTimeFormatter(calendar)),
      dayNamer_(calendar) {}

base::Task<void> HistoryModel::show() {
  isShown_ = true;
  if (!follower_) {
    // Runs at once and again after every edit; a hidden page lets the edit pass and reads
    // afresh when it is shown again.
    follower_ = std::make_unique<base::Tracker>([this, first = true]() mutable {
      (void)edits_.generation.get();
      // The first run only registers the dependency on the generation; show loads by itself right
      // after, and loading here too would read twice.
      if (first) {
        first = false;
        return;
      }
      if (isShown_) base::spawn(load(), lifetime_);
    });
  }
  co_await load();
}

void HistoryModel::hide() {
  isShown_ = false;
  // Makes the answer of a read still under way stale, so it can't refill the lists emptied below.
  ++serial_;
  days.set({});
  rows.set({});
  selection.set(std::nullopt);
  line.set(std::nullopt);
  next_.reset();
  // A stale read returns without touching this flag, so it has to be lowered here.
  isLoading.set(false);
}

base::Task<void> HistoryModel::search(std::string newWords) {
  if (newWords == words.peek()) co_return;
  // Kept even while hidden, so the next show searches for them.
  words.set(std::move(newWords));
  selection.set(std::nullopt);
  if (isShown_) co_await load();
}

base::Task<void> HistoryModel::load() {
  const std::int64_t number = ++serial_;
  const StorageDate now = now_();
  cutoff_ = dateFromMilliseconds(core::historyPruneBefore(millisecondsSince1970(now), keep_()));
  // The day starts depend only on the first and the last day; working out a year of them with the
  // calendar took a fair share of every keystroke, so they are kept until a day changes.
  const DaySpan span{calendar_.startOfDay(now), calendar_.startOfDay(cutoff_)};
  // Another load on the same day, with the cutoff still on its day, reuses the starts; the first
  // load after midnight works them out again.
  if (span != daySpan_) {
    dayStarts_ = history::dayStarts(now, cutoff_, calendar_);
    daySpan_ = span;
  }
  loadedAt_ = now;
  next_.reset();
  isLoading.set(true);
  const StorageDate from = dayStarts_.empty() ? now : dayStarts_.front();
  auto page = co_await fetchPage(words.peek(), from);
  // A newer load, or hide, has taken over the state, including the loading flag.
  if (number != serial_) co_return;
  isLoading.set(false);
  if (page) {
    applyPage(std::move(*page), Apply::replacing);
    co_return;
  }
  days.set({});
  rows.set({});
  selection.set(std::nullopt);
  line.set(Line{Line::Kind::unreadable, {}});
  if (page.error().isClosed()) {
    isClosed.set(true);
  } else {
    log::history.error("history: the list didn't load: {}", page.error().text());
  }
}

bool HistoryModel::canLoadMore() const { return isShown_ && !isLoading.peek() && next_.has_value(); }

base::Task<void> HistoryModel::loadMore() {
  if (!canLoadMore()) co_return;
  // Takes the number without raising it: a load or hide started meanwhile makes this page stale,
  // and the loading flag keeps a second loadMore out.
  const std::int64_t number = serial_;
  isLoading.set(true);
  auto page = co_await fetchPage(words.peek(), *next_);
  if (number != serial_) co_return;
  isLoading.set(false);
  if (page) {
    applyPage(std::move(*page), Apply::appending);
    co_return;
  }
  // Without a next position canLoadMore says no, so a failing page isn't asked for over and over;
  // the rows already shown stay.
  next_.reset();
  log::history.error("history: a page didn't load: {}", page.error().text());
}

base::Task<StorageAnswer<storage::HistoryPage>> HistoryModel::fetchPage(std::string pageWords, StorageDate from) {
  // The words reach the store as they were typed; it binds them, never splices them into SQL.
  co_return co_await edits_.reader().historyPage(std::move(pageWords), dayStarts_, from, cutoff_);
}

void HistoryModel::applyPage(storage::HistoryPage page, Apply mode) {
  // Made first, because replacing moves the days out of the page.
  std::vector<Row> pageRows = makeRows(page.days);
  if (mode == Apply::replacing) {
    // The page's days are taken over, not copied: a first page holds a few hundred entries.
    days.set(std::move(page.days));
    rows.set(std::move(pageRows));
    selection.set(std::nullopt);
  } else {
    // Appending leaves earlier row indexes as they were, so the selection stays valid.
    auto allDays = days.peek();
    allDays.insert(allDays.end(), std::make_move_iterator(page.days.begin()), std::make_move_iterator(page.days.end()));
    days.set(std::move(allDays));
    auto allRows = rows.peek();
    allRows.insert(allRows.end(), std::make_move_iterator(pageRows.begin()), std::make_move_iterator(pageRows.end()));
    rows.set(std::move(allRows));
  }
  next_ = page.next;
  isClosed.set(false);
  const std::string trimmedWords = trimmed(words.peek());
  const bool listed = !days.peek().empty();
  // Only a read without search words can show that there is no history; a search that finds
  // nothing leaves the flag as it was.
  if (trimmedWords.empty()) {
    hasHistory.set(listed);
  } else if (listed) {
    hasHistory.set(true);
  }
  if (listed) {
    line.set(std::nullopt);
  } else if (!trimmedWords.empty()) {
    line.set(Line{Line::Kind::nothingFound, trimmedWords});
  } else {
    line.set(Line{Line::Kind::noHistory, {}});
  }
}

std::vector<HistoryModel::Row> HistoryModel::makeRows(const std::vector<storage::HistoryDay>& pageDays) const {
  std::vector<Row> made;
  // Names days as seen at the latest load, so a page appended after midnight doesn't call a
  // different day Today.
  const StorageDate seenFrom = loadedAt_.value_or(now_());
  for (const auto& day : pageDays) {
    made.emplace_back(DayRow{dayNamer_.name(day.start, seenFrom)});
    // Three entries make four rows, the day and then the entries; a single entry is both first and
    // last.
    for (std::size_t i = 0; i < day.entries.size(); ++i) {
      made.emplace_back(EntryRow{day.entries[i], i == 0, i + 1 == day.entries.size()});
    }
  }
  return made;
}

// Day rows are skipped by stepping through entry positions: with entries at rows 1, 2 and 4, a
// step of 1 from row 2 lands on row 4. Steps past either end stop there, and none is answered when
// the selection doesn't change. Otherwise the answer is the new row's label.
std::optional<std::string> HistoryModel::moveSelection(int step) {
  const auto& listed = rows.peek();
  std::vector<std::size_t> entries;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (std::holds_alternative<EntryRow>(listed[i])) entries.push_back(i);
  }
  if (entries.empty()) return std::nullopt;
  std::size_t target = 0;
  const auto current = selection.peek();
  const auto at = current ? std::find(entries.begin(), entries.end(), *current) : entries.end();
  if (at != entries.end()) {
    const long position =
        std::clamp<long>(static_cast<long>(at - entries.begin()) + step, 0, static_cast<long>(entries.size()) - 1);
    target = entries[static_cast<std::size_t>(position)];
  } else {
    // With nothing selected, or a selection that is no entry, only a step forward starts, at the
    // first entry.
    if (step < 1) return std::nullopt;
    target = entries.front();
  }
  if (current == target) return std::nullopt;
  selection.set(target);
  return rowText(std::get<EntryRow>(listed[target]).entry).label;
}

HistoryModel::RowText HistoryModel::rowText(const storage::HistoryEntry& entry) const {
  RowText text;
  // A title with nothing visible left once cleaned for showing shows the address instead.
  text.title = core::shownTitle(entry.title);
  if (text.title.empty()) text.title = shortAddress(entry.url);
  text.host = hostOf(entry.url);
  text.letter = firstLetterUpper(text.title);
  text.time = formatDate(*timeFormatter_, entry.visited);
  // Empty parts are left out with their comma: a page without a host reads as title and time.
  for (const std::string* part : {&text.title, &text.host, &text.time}) {
    if (part->empty()) continue;
    if (!text.label.empty()) text.label += ", ";
    text.label += *part;
  }
  return text;
}

std::optional<storage::HistoryEntry> HistoryModel::entry(std::size_t row) const {
  const auto& listed = rows.peek();
  if (row >= listed.size()) return std::nullopt;
  if (const auto* found = std::get_if<EntryRow>(&listed[row])) return found->entry;
  return std::nullopt;
}

std::vector<std::string> HistoryModel::sampleTimes() const {
  const StorageDate day = loadedAt_.value_or(now_());
  std::vector<std::string> times;
  for (int hour = 0; hour < 24; ++hour) {
    // An hour lost to a clock change has no such time, so that day gives 23 samples.
    if (const auto at = calendar_.atTime(day, hour, 58)) times.push_back(formatDate(*timeFormatter_, *at));
  }
  return times;
}

}  // namespace velmora::history
