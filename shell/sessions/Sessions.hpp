#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interface/types/SessionRecords.hpp"
#include "interface/types/StoreRecords.hpp"
#include "shell/base/Clock.hpp"
#include "shell/base/Completion.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/sessions/ClosedItems.hpp"
#include "shell/sessions/SessionKeeping.hpp"
#include "shell/sessions/SessionRecords.hpp"
#include "shell/sessions/SessionRestoring.hpp"
#include "shell/sessions/SessionWindow.hpp"
#include "shell/sessions/StateScope.hpp"
#include "shell/storage/SessionStoring.hpp"
#include "shell/storage/WriteTrouble.hpp"

namespace velmora::sessions {

// A wait on the main context for a duration; it may fail (throw), which counts as elapsed.
using SessionSleep = std::function<base::Task<void>(std::chrono::milliseconds)>;

// The wait of a running program: a timer on the main context.
SessionSleep mainContextSleep();

// Keeps the browser's session, every open window with its Nest lists, folders, tabs, pinned
// copies and page states, in the store, and reads it back at launch. One for the whole run, owned
// by the application; main thread only.
//
// The application's part:
//   - at launch, once the Nests and pinned tabs are loaded: `restore`, then open the answered
//     windows (or one new window) and call `windowOpened` for each;
//   - `windowOpened` and `windowClosing` for every browser window;
//   - `setKeeping` whenever the "When Velmora opens" setting changes;
//   - at quit, await `saveBeforeQuitting` before answering the quit request;
//   - opening a window while none is open: `restore` first when `keepsLastWindow`;
//   - reopening a closed window: `reopenWindow`.
class Sessions {
 public:
  static constexpr std::chrono::milliseconds delay{2000};
  // Page details (titles, addresses within a document) are written at most once per page wait;
  // while pages keep changing them the wait doubles up to this.
  static constexpr std::chrono::milliseconds longestPageWait{60000};
  static constexpr std::chrono::milliseconds quitLimit{2000};

  // A write the store refused is reported to `trouble`; once the store takes writes again the whole
  // session is written at once.
  Sessions(SessionStoring& storage, WriteTrouble& trouble, const base::Clock& clock, SessionKeeping keeping,
           SessionWindows windows, SessionSleep sleep = mainContextSleep(),
           SessionRestoring restoring = coreSessionRestoring());
  Sessions(const Sessions&) = delete;
  Sessions& operator=(const Sessions&) = delete;

  // The windows to open from the stored session: none when sessions are not kept, the store is
  // closed, or the session could not be read or restored (then the stored one stays untouched
  // for the rest of the run).
  base::Task<std::vector<velmora_interface::RestoredWindow>> restore(
      std::vector<std::string> nestIds, std::optional<std::string> lastNest,
      std::vector<velmora_interface::PinnedTabRecord> pinned);

  // Whether a window opened while none is open should first bring back the kept last window.
  bool keepsLastWindow() const;

  // The windows a kept closed window reopens as (its record alone through the core's restore).
  std::vector<velmora_interface::RestoredWindow> reopenWindow(
      const velmora_interface::SessionWindowRecord& record, const std::vector<std::string>& nestIds,
      const std::optional<std::string>& lastNest, const std::vector<velmora_interface::PinnedTabRecord>& pinned);

  void windowOpened(SessionWindow& window);
  void windowClosing(SessionWindow& window);

  // Asks for a write two seconds after the first unsaved change; later requests join it. A page
  // detail is held back while a page wait runs after the last write that carried one: it is
  // written when that wait ends, and the next wait is twice as long, so a page that keeps
  // changing its title costs fewer and fewer writes; a wait without a page detail ends the
  // holding back. A change of the tabs is never held back (it brings a waiting write forward) and
  // every change is written at quit.
  void scheduleSave(browser::SessionChange change = browser::SessionChange::tabs);

  // The write at quit; returns once it finished, or after `quitLimit` without cancelling it.
  base::Task<void> saveBeforeQuitting();
  // Whether the store refused the last session write it answered: the stored session is older
  // than the windows.
  bool owesWrite() const { return owed_; }
  // Whether the stored session could not be read or restored at the start: it stays as it is, and
  // no session is written this run.
  bool lastSessionUnread() const { return sessionUnread_; }
  // Whether the write at quit was still running when `quitLimit` ran out.
  bool quitWriteLate() const { return quitWriteLate_; }
  // The user chose to keep the program open after all: changes are saved again as before, and a
  // session still owed is written once the store takes writes.
  void quitCancelled();

  SessionKeeping keeping() const { return keeping_.get(); }
  // The "When Velmora opens" choice changed: switching to a new window clears the stored
  // session, switching back writes it at once with every page state.
  void setKeeping(SessionKeeping keeping);

  ClosedItems& closed() { return closed_; }
  const ClosedItems& closed() const { return closed_; }

 private:
  // One store operation on the chain, and how it ended.
  struct Operation {
    base::Completion finished;
    bool succeeded = false;
  };
  struct Write {
    std::vector<velmora_interface::SessionWindowSave> records;
    SessionUrgency urgency = SessionUrgency::normal;
    SessionFigures figures;
  };
  struct Clear {};
  // Which of two racers came first.
  struct Race {
    bool done = false;
    bool inTime = false;
    base::Completion decided;
  };

  bool writesAllowed() const;
  StateScope routineScope(StateScope otherwise) const;
  void save(const std::vector<SessionWindow*>& windows, StateScope scope, SessionUrgency urgency);
  // Writes the last window that closed, whose write the store refused.
  void saveLastWindow(SessionUrgency urgency);
  void startWriteWait(std::chrono::milliseconds wait);
  base::Task<void> delayedWrite(std::chrono::milliseconds wait);
  base::Task<void> pageWait(std::chrono::milliseconds wait);
  void queue(std::variant<Write, Clear> work);
  base::Task<void> runQueued(std::shared_ptr<Operation> previous, std::shared_ptr<Operation> current,
                             std::variant<Write, Clear> work);
  base::Task<bool> write(Write work);
  base::Task<bool> clear();
  void failed(const StorageFailure& failure);
  base::Task<bool> finishes(std::shared_ptr<Operation> operation, std::chrono::milliseconds limit);
  base::Task<void> raceOperation(std::shared_ptr<Operation> operation, std::shared_ptr<Race> race);
  base::Task<void> raceLimit(std::chrono::milliseconds limit, std::shared_ptr<Race> race);
  void leaveSessionAlone(std::string_view why);
  std::int64_t millisecondsSince(std::chrono::nanoseconds start) const;

  SessionStoring& storage_;
  WriteTrouble& trouble_;
  const base::Clock& clock_;
  SessionWindows windows_;
  SessionSleep sleep_;
  SessionRestoring restoring_;
  ClosedItems closed_;
  base::Observable<SessionKeeping> keeping_;

  std::shared_ptr<Operation> operations_;
  // The waiting delayed write lives while this does; dropping it cancels the write.
  std::unique_ptr<base::Lifetime> pending_;
  std::chrono::nanoseconds pendingDue_{};
  // The page wait after a write that carried page details, while it runs, and its length.
  std::unique_ptr<base::Lifetime> pageWaiting_;
  std::chrono::milliseconds pageWait_ = delay;
  // A page detail is not written yet; one came while the page wait ran.
  bool pageDetailOwed_ = false;
  bool pageDetailInWait_ = false;
  std::optional<std::vector<velmora_interface::SessionWindowSave>> lastWritten_;
  // The last window as it closed, with every page state, while no window is open: when the store
  // refused its write, a window asked for meanwhile comes back as this rather than as the older
  // stored session, and it is written once the store takes writes again or at quit.
  std::optional<velmora_interface::SessionWindowSave> lastWindow_;
  bool storageClosed_ = false;
  // The stored session could not be read or restored this run: it is never written over.
  bool sessionUnread_ = false;
  bool hasWindows_ = false;
  bool isQuitting_ = false;
  bool needsEveryState_ = false;
  // The last write the store answered was refused: the stored session is older than the windows.
  bool owed_ = false;
  bool quitWriteLate_ = false;

  // Declared last so that it ends first: tasks bound to it never resume into the fields above.
  base::Lifetime lifetime_;
};

}  // namespace velmora::sessions
