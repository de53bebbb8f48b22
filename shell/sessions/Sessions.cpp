/*
 * Records the open browser windows in the store as they change, and reads them back when windows
 * are to be restored. A change reaches scheduleSave through a window's callback, waits in
 * delayedWrite or pageWait, and ends in save, which collects the records and drops a write that
 * would change nothing. Writes and clears run on a chain, each starting after the one before has
 * finished, so the store gets them in the order asked. A failed write sets flags that make the
 * next one carry every page state. Quitting waits for the end of the chain, up to a limit.
 */
#include "shell/sessions/Sessions.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "shell/base/Log.hpp"
#include "shell/base/Sleep.hpp"

namespace velmora::sessions {

namespace vi = velmora_interface;

SessionSleep mainContextSleep() {
  return [](std::chrono::milliseconds duration) -> base::Task<void> { co_await base::sleepFor(duration); };
}

Sessions::Sessions(SessionStoring& storage, WriteTrouble& trouble, const base::Clock& clock, SessionKeeping keeping,
                   SessionWindows windows, SessionSleep sleep, SessionRestoring restoring)
    : storage_(storage),
      trouble_(trouble),
      clock_(clock),
      windows_(std::move(windows)),
      sleep_(std::move(sleep)),
      restoring_(std::move(restoring)),
      keeping_(keeping) {
  // The windows as they are now, whole, in place of what the store refused.
  trouble_.whenWritesWork(lifetime_.token(), [this] {
    // Does nothing unless a refused write is still outstanding; during a quit, saveBeforeQuitting
    // has already asked for the last write.
    if (!owed_ || !writesAllowed() || isQuitting_) return;
    if (hasWindows_) {
      save(windows_(), StateScope::every, SessionUrgency::normal);
    } else if (lastWindow_) {
      saveLastWindow(SessionUrgency::normal);
    }
  });
}

std::int64_t Sessions::millisecondsSince(std::chrono::nanoseconds start) const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.continuous() - start).count();
}

// Three separate stops. Nothing sets storageClosed_ back, so a closed store ends saving for the
// run, while sessionUnread_ is lifted by a successful clear.
bool Sessions::writesAllowed() const {
  return keeping_.peek() == SessionKeeping::lastTabs && !storageClosed_ && !sessionUnread_;
}

// After a failed write or a switch back to keeping sessions, a keep could point at a state the
// store doesn't hold. The scope therefore stays at every until save queues a full write.
StateScope Sessions::routineScope(StateScope otherwise) const {
  return needsEveryState_ ? StateScope::every : otherwise;
}

void Sessions::leaveSessionAlone(std::string_view why) {
  sessionUnread_ = true;
  log::sessions.error("{}: the stored session stays as it is, and none is saved this launch", why);
}

// Restore

base::Task<std::vector<vi::RestoredWindow>> Sessions::restore(std::vector<std::string> nestIds,
                                                              std::optional<std::string> lastNest,
                                                              std::vector<vi::PinnedTabRecord> pinned) {
  if (keeping_.peek() != SessionKeeping::lastTabs) {
    log::sessions.info("When Velmora opens is a new window: no session read");
    co_return std::vector<vi::RestoredWindow>{};
  }
  // Needs a refused write as well as a kept window: once the store has taken the last window, the
  // normal read below brings it back.
  if (owed_ && lastWindow_ && writesAllowed()) {
    // The store never took the last window that closed: what it holds is older.
    std::vector<vi::SessionWindowRecord> windows{sessionWindowRecord(*lastWindow_)};
    auto restored = restoring_(windows, nestIds, lastNest, pinned);
    if (restored) {
      log::sessions.notice("the last window comes back as it closed, as the store hasn't taken it: {} tabs",
                           restoredTabCount(*restored));
      co_return std::move(*restored);
    }
    log::sessions.error("the last window couldn't come back as it closed ({}): the stored session is read",
                        restored.error());
  }
  const auto started = clock_.continuous();
  auto reading = storage_.session();
  auto read = co_await std::move(reading);
  // Taken before the core's restore runs, so the logged time covers the store's read alone.
  const auto elapsed = millisecondsSince(started);
  if (!read) {
    if (read.error().isClosed()) {
      storageClosed_ = true;
      log::sessions.notice("storage is closed: no session restored, and none saved this launch");
    } else {
      // The gateway has logged the failure. Writing now would replace windows that may still be
      // readable on the next launch.
      leaveSessionAlone("the session couldn't be read");
    }
    co_return std::vector<vi::RestoredWindow>{};
  }
  auto restored = restoring_(*read, nestIds, lastNest, pinned);
  if (!restored) {
    leaveSessionAlone(fmt::format("the session couldn't be restored ({})", restored.error()));
    co_return std::vector<vi::RestoredWindow>{};
  }
  log::sessions.notice("read the session in {} ms: {} windows, {} tabs to restore", elapsed, restored->size(),
                       restoredTabCount(*restored));
  co_return std::move(*restored);
}

// Doesn't look at lastWindow_, because restore falls back to the stored session when no refused
// record is held.
bool Sessions::keepsLastWindow() const { return writesAllowed() && !hasWindows_ && !isQuitting_; }

std::vector<vi::RestoredWindow> Sessions::reopenWindow(const vi::SessionWindowRecord& record,
                                                       const std::vector<std::string>& nestIds,
                                                       const std::optional<std::string>& lastNest,
                                                       const std::vector<vi::PinnedTabRecord>& pinned) {
  // The choice to keep sessions isn't checked here, so a closed window can be reopened under
  // either setting.
  std::vector<vi::SessionWindowRecord> windows{record};
  auto restored = restoring_(windows, nestIds, lastNest, pinned);
  if (!restored) {
    log::sessions.error("the closed window couldn't be reopened: {}", restored.error());
    return {};
  }
  log::sessions.info("reopened a closed window");
  return std::move(*restored);
}

// Windows

void Sessions::windowOpened(SessionWindow& window) {
  hasWindows_ = true;
  // The open windows are the session now.
  lastWindow_.reset();
  // The window may still call back after this object is gone, so the token is tested before any
  // member is touched.
  window.setOnChange([alive = lifetime_.token(), this](browser::SessionChange change) {
    if (!alive.expired()) scheduleSave(change);
  });
  scheduleSave();
}

void Sessions::windowClosing(SessionWindow& window) {
  // Comes first so that changes made by the closing itself no longer ask for a write.
  window.setOnChange({});
  if (isQuitting_) return;
  auto others = windows_();
  // The list may or may not still hold the closing window; erasing it makes the test below ask
  // about the other windows in both cases.
  std::erase(others, &window);
  if (!others.empty()) {
    // Takes every page state, since this record must stand alone once the window is gone. It is
    // kept whether or not sessions are written.
    closed_.push(sessionWindowRecord(window.sessionRecord(StateScope::every)));
    scheduleSave();
    return;
  }
  // The waiting write is replaced by the immediate one below; left to run, it would find no open
  // window.
  pending_.reset();
  if (writesAllowed() && hasWindows_) {
    // The kept copy holds every state because it may be written or restored by itself. The write
    // after it can use the narrower scope and leave unchanged states to the store.
    lastWindow_ = window.sessionRecord(StateScope::every);
    save({&window}, routineScope(StateScope::changedOrLive), SessionUrgency::normal);
  }
  hasWindows_ = false;
  log::sessions.info("kept the last window for the next one Velmora opens");
}

// Writes

void Sessions::scheduleSave(browser::SessionChange change) {
  if (!writesAllowed() || !hasWindows_ || isQuitting_) return;
  if (change == browser::SessionChange::pageDetail) {
    pageDetailOwed_ = true;
    if (pageWaiting_) {
      // Written when the page wait ends.
      pageDetailInWait_ = true;
      return;
    }
    // A page detail is content with any write already waiting and never moves it.
    if (!pending_) startWriteWait(delay);
    return;
  }
  // A change of the tabs is written within the delay, also when a later write was waiting.
  if (pending_ && pendingDue_ <= clock_.continuous() + delay) return;
  // Reached when no write is due soon enough. After a change at 0 s, due at 2 s, another at 1.5 s
  // finds 2 s within its own 3.5 s and has returned above, so both are written at 2 s.
  startWriteWait(delay);
}

void Sessions::startWriteWait(std::chrono::milliseconds wait) {
  // Replacing the lifetime cancels an earlier wait, so at most one delayed write is pending.
  pending_ = std::make_unique<base::Lifetime>();
  pendingDue_ = clock_.continuous() + wait;
  base::spawn(delayedWrite(wait), *pending_);
}

base::Task<void> Sessions::delayedWrite(std::chrono::milliseconds wait) {
  try {
    auto waiting = sleep_(wait);
    co_await std::move(waiting);
  } catch (const std::exception&) {
    // A wait that failed counts as elapsed.
  }
  // Dropping the lifetime that this task runs under is safe here: nothing below awaits.
  pending_.reset();
  // Checked again because the setting, the windows or a quit may have changed during the wait.
  if (writesAllowed() && hasWindows_ && !isQuitting_) {
    save(windows_(), routineScope(StateScope::changed), SessionUrgency::normal);
  }
}

base::Task<void> Sessions::pageWait(std::chrono::milliseconds wait) {
  try {
    auto waiting = sleep_(wait);
    co_await std::move(waiting);
  } catch (const std::exception&) {
    // A wait that failed counts as elapsed.
  }
  // As in `delayedWrite`: nothing below awaits.
  auto ending = std::move(pageWaiting_);
  // The lifetime now sits in a local: pageWaiting_ is empty, so save below can open the next wait,
  // while this task's own lifetime lasts until the task ends.
  if (!std::exchange(pageDetailInWait_, false)) {
    // The pages went quiet: their next detail is written after the usual delay.
    pageWait_ = delay;
    co_return;
  }
  // Under a steady stream of details the waits run 2, 4, 8, 16, 32 and then 60 seconds, where 64
  // is cut to the limit.
  pageWait_ = std::min(pageWait_ * 2, longestPageWait);
  // A write already waiting carries the details and starts the next page wait itself.
  if (pageDetailOwed_ && !pending_ && writesAllowed() && hasWindows_ && !isQuitting_) {
    save(windows_(), routineScope(StateScope::changed), SessionUrgency::normal);
  }
}

void Sessions::save(const std::vector<SessionWindow*>& windows, StateScope scope, SessionUrgency urgency) {
  // With no windows nothing is queued, so the stored session isn't replaced by an empty one.
  if (!writesAllowed() || windows.empty()) return;
  std::vector<vi::SessionWindowSave> records;
  records.reserve(windows.size());
  for (SessionWindow* window : windows) records.push_back(window->sessionRecord(scope));
  // Emptied only after all records are made, and before the store has answered. A refusal loses no
  // state, because failed asks for every state next time.
  for (SessionWindow* window : windows) window->forgetChangedTabs();
  // Page details written now open a page wait, during which new ones are held back.
  if (std::exchange(pageDetailOwed_, false) && !pageWaiting_ && !isQuitting_) {
    pageWaiting_ = std::make_unique<base::Lifetime>();
    base::spawn(pageWait(pageWait_), *pageWaiting_);
  }

  auto comparison = withStatesKept(records);
  // The comparison ignores page states, so a write that sets or clears one always goes through. A
  // title changed and changed back within the wait ends here.
  if (lastWritten_ && !writesAnyState(records) && comparison == *lastWritten_) return;
  // Set before the store answers; failed resets it, so the same records aren't skipped after a
  // refusal.
  lastWritten_ = std::move(comparison);
  needsEveryState_ = false;

  auto figures = sessionFigures(records);
  queue(Write{std::move(records), urgency, figures});
}

// Goes around save because the window itself is gone and only its record is left. The caller must
// have checked that lastWindow_ is set.
void Sessions::saveLastWindow(SessionUrgency urgency) {
  std::vector<vi::SessionWindowSave> records{*lastWindow_};
  auto figures = sessionFigures(records);
  queue(Write{std::move(records), urgency, figures});
}

void Sessions::queue(std::variant<Write, Clear> work) {
  // The new operation becomes the end of the chain and holds on to the one before it, which is
  // what keeps the order.
  auto previous = operations_;
  operations_ = std::make_shared<Operation>();
  base::spawn(runQueued(std::move(previous), operations_, std::move(work)), lifetime_);
}

base::Task<void> Sessions::runQueued(std::shared_ptr<Operation> previous, std::shared_ptr<Operation> current,
                                     std::variant<Write, Clear> work) {
  if (previous) co_await previous->finished;
  if (auto* writing = std::get_if<Write>(&work)) {
    auto written = write(std::move(*writing));
    current->succeeded = co_await std::move(written);
  } else {
    auto clearing = clear();
    current->succeeded = co_await std::move(clearing);
  }
  // Runs after a refusal too, so that one failed write doesn't hold up those behind it. The result
  // is stored first because the waiter reads it on waking.
  current->finished.finish();
}

base::Task<bool> Sessions::write(Write work) {
  const auto started = clock_.continuous();
  auto saving = storage_.saveSession(std::move(work.records), work.urgency);
  auto saved = co_await std::move(saving);
  if (!saved) {
    failed(saved.error());
    co_return false;
  }
  // Cleared before the report, so that the constructor's callback, should the report run it, finds
  // nothing owed and doesn't write again.
  owed_ = false;
  trouble_.succeeded();
  // Only the records were moved out of the work; its figures are still intact.
  const auto& figures = work.figures;
  log::sessions.debug("wrote the session in {} ms: {} windows, {} tabs, {} states, about {} bytes",
                      millisecondsSince(started), figures.windows, figures.tabs, figures.states, figures.bytes);
  co_return true;
}

base::Task<bool> Sessions::clear() {
  auto clearing = storage_.clearSession();
  auto cleared = co_await std::move(clearing);
  if (!cleared) {
    failed(cleared.error());
    co_return false;
  }
  owed_ = false;
  trouble_.succeeded();
  // The stored session is gone, so nothing unread is left to protect.
  sessionUnread_ = false;
  log::sessions.info("cleared the saved session");
  co_return true;
}

void Sessions::failed(const StorageFailure& failure) {
  // What the store holds is now uncertain, so neither the comparison nor a keep may rely on it.
  lastWritten_.reset();
  needsEveryState_ = true;
  // A closed store is final for this run: no write is marked as owed and no trouble is reported.
  if (failure.isClosed()) {
    storageClosed_ = true;
    log::sessions.notice("storage is closed: no session saved this launch");
    return;
  }
  owed_ = true;
  log::sessions.error("the session wasn't saved: {}", failure.text());
  trouble_.failed(failure);
}

// Quit

base::Task<void> Sessions::saveBeforeQuitting() {
  const auto started = clock_.continuous();
  quitWriteLate_ = false;
  bool asked = false;
  if (writesAllowed() && hasWindows_ && !isQuitting_) {
    save(windows_(), routineScope(StateScope::changedOrLive), SessionUrgency::urgent);
    asked = true;
  } else if (writesAllowed() && owed_ && lastWindow_ && !isQuitting_) {
    saveLastWindow(SessionUrgency::urgent);
    asked = true;
  }
  // Follows the save, which may just have opened a page wait that the resets below must end. From
  // here on, changes no longer schedule writes.
  isQuitting_ = true;
  pending_.reset();
  pageWaiting_.reset();
  // Without any operation this run there is nothing to wait for. Otherwise the chain's end is
  // awaited even if no write was asked for above, so that earlier work can finish.
  if (!operations_) co_return;
  auto awaited = operations_;
  auto racing = finishes(awaited, quitLimit);
  const bool inTime = co_await std::move(racing);
  const auto elapsed = millisecondsSince(started);
  if (!inTime) {
    quitWriteLate_ = true;
    log::sessions.error("the session's write before quitting took over {} ms: quitting anyway", elapsed);
    co_return;
  }
  // Said only when the session on disk is the one being quit with; a failed write has logged why.
  if (asked && awaited->succeeded) log::sessions.notice("wrote the session before quitting in {} ms", elapsed);
}

void Sessions::quitCancelled() {
  if (!std::exchange(isQuitting_, false)) return;
  log::sessions.notice("the quit was cancelled: the session is saved again as it changes");
}

base::Task<bool> Sessions::finishes(std::shared_ptr<Operation> operation, std::chrono::milliseconds limit) {
  // Shared by both racers, because the loser resumes after this function has returned and still
  // reads it.
  auto race = std::make_shared<Race>();
  base::spawn(raceOperation(std::move(operation), race), lifetime_);
  base::spawn(raceLimit(limit, race), lifetime_);
  co_await race->decided;
  co_return race->inTime;
}

base::Task<void> Sessions::raceOperation(std::shared_ptr<Operation> operation, std::shared_ptr<Race> race) {
  co_await operation->finished;
  if (std::exchange(race->done, true)) co_return;
  // Set before the waiter is woken, since finishes reads it next. When the limit wins, it stays
  // false.
  race->inTime = true;
  race->decided.finish();
}

base::Task<void> Sessions::raceLimit(std::chrono::milliseconds limit, std::shared_ptr<Race> race) {
  try {
    auto waiting = sleep_(limit);
    co_await std::move(waiting);
  } catch (const std::exception&) {
    // A wait that failed counts as elapsed.
  }
  if (std::exchange(race->done, true)) co_return;
  race->decided.finish();
}

// Policy

void Sessions::setKeeping(SessionKeeping keeping) {
  // Setting the same choice again must not clear the store or write everything anew.
  if (keeping == keeping_.peek()) return;
  keeping_.set(keeping);
  const bool keeps = keeping == SessionKeeping::lastTabs;
  log::sessions.notice("When Velmora opens: {}", keeps ? "tabs from last time" : "a new window");
  pending_.reset();
  lastWritten_.reset();
  if (keeps) {
    // Needed although the save asks for every state: with no window open, save returns early, and
    // the flag then makes the first later write a full one.
    needsEveryState_ = true;
    save(windows_(), StateScope::every, SessionUrgency::normal);
  } else {
    // Queued behind writes already under way, so none of them can put a session back after the
    // clear.
    queue(Clear{});
  }
}

}  // namespace velmora::sessions
