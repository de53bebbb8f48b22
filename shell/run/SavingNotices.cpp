/*
 * Turns trouble with keeping the user's data into words, and puts two of those wordings on screen.
 * The functions that build words hold no state: they take a damage report, a settings problem or a
 * reason and return text. The two notice functions return callbacks that look up the front window
 * at each call, show the words there, and answer false when there was no window to show them in.
 * The settings notice also hands over a recheck, which builds its words again from the settings as
 * they are by then.
 */
#include "shell/run/SavingNotices.hpp"

#include "shell/window/BrowserWindowController.hpp"

namespace velmora::run {

namespace {

// Shows the words on the front window; answers whether there was one.
bool tellOnFront(const std::function<window::BrowserWindowController*()>& front, requests::FailureNotice::Words words,
                 requests::FailureNotice::Recheck recheck = {}) {
  // Asked at each call and not remembered, since the window in front changes and may close between
  // calls. `front` is called untested, so it must hold a function: an empty `std::function`
  // throws.
  window::BrowserWindowController* window = front();
  if (window == nullptr) return false;
  // The `FailureNotice` is a temporary that ends with this statement, so the words and the recheck
  // are moved into `show` and must not refer to anything local here.
  requests::FailureNotice(window->window())
      .show(std::move(words), requests::FailureNotice::Asking::unasked, std::move(recheck));
  return true;
}

}  // namespace

namespace {

// What a lost part of the saved data is called in the notice.
std::string lostPartWords(const LostPart& lost) {
  // The phrases start in lower case and have no full stop, because they are joined into the middle
  // of a sentence. `whole` changes the wording for pinned tabs, Nests and history; the other parts
  // read the same either way.
  switch (lost.part) {
    case SavedPart::lastSession:
      return "your windows and tabs from last time";
    case SavedPart::pinnedTabs:
      return lost.whole ? "your pinned tabs" : "some of your pinned tabs";
    case SavedPart::pinnedPages:
      return "the pages your pinned tabs showed last time";
    case SavedPart::nests:
      return lost.whole ? "your Nests and their tabs" : "some of your Nests and their tabs";
    case SavedPart::nestLogins:
      return "which of your Nests used shared website logins";
    case SavedPart::history:
      return lost.whole ? "your history" : "part of your history";
    case SavedPart::siteSettings:
      return "some of your sites' zoom levels and camera and microphone answers";
    case SavedPart::connections:
      return "part of the list of Velmora's own connections";
  }
  // Reached only by a value that no case names, so that every path still returns words.
  return "part of your saved data";
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The separator goes before an item, so the first gets none. With three items, i = 1 adds ", "
    // and i = 2, where i + 1 equals the size, adds " and ".
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

}  // namespace

requests::FailureNotice::Words damagedDataWords(const DamageReport& report, const std::string& dataFolder,
                                                LastTabs lastTabs) {
  // Starts with a space because it is appended to a finished sentence. It captures by reference,
  // so it can be used only within this call.
  const auto keptFile = [&](const std::string& name) {
    return " The damaged file is kept as “" + name + "” in the folder " + dataFolder + ".";
  };
  // The order of the cases matters: a finished repair is told first, then a repair that left a
  // kept file, then a disk that stopped the repair, and last whatever remains.
  if (report.mended) {
    std::vector<std::string> lost;
    for (const LostPart& part : report.mended->lostParts()) lost.push_back(lostPartWords(part));
    // With part of the history and then all pinned tabs lost, this reads "What couldn't be read is
    // gone: part of your history and your pinned tabs."
    const std::string what =
        lost.empty() ? "Nothing in it was lost." : "What couldn't be read is gone: " + listed(lost) + ".";
    return {"Part of Velmora's saved data was damaged",
            "Velmora's database had a damaged part. " + what + " Velmora repaired its database" +
                (lost.empty() ? "" : " with everything else") + ", and what you do from now on is saved as usual." +
                keptFile(report.mended->keptName)};
  }
  const std::optional<RepairFailure>& failed = report.repairFailure;
  if (failed && failed->keptName) {
    // The repaired file is the database now; the next start opens it.
    return {"Part of Velmora's saved data was damaged",
            "Velmora's database had a damaged part. Velmora repaired its database but couldn't open the repaired "
            "one, so what you do from now on isn't saved. Quit Velmora and open it again to go on with the repaired "
            "data." +
                keptFile(*failed->keptName)};
  }
  // Empty when the tabs were read, so both wordings below can append it unconditionally; otherwise
  // it brings its own leading space.
  const std::string lastTime =
      lastTabs == LastTabs::unread
          ? " Your windows and tabs from last time couldn't be read, and the tabs you open now won't be kept for the "
            "next start."
          : "";
  // Empty when no repair failure was reported, and then the wording at the end applies. The code
  // is compared as text, so any other code than the two named below also ends there.
  const std::string code = failed ? failed->failure.text() : std::string();
  if (failed && failed->failure.kind() == StorageFailure::Kind::failed &&
      (code == "SQLITE_FULL" || code == "SQLITE_IOERR")) {
    // The damaged data is all still there: the next start with a disk that takes writes repairs it.
    const bool full = code == "SQLITE_FULL";
    // The explicit `std::string` is needed: the conditional after the `+` yields a `const char*`,
    // and two character pointers can't be added.
    return {"Part of Velmora's saved data is damaged",
            std::string("Velmora's database has a damaged part that can't be read or written, and ") +
                (full ? "the disk is full, so Velmora couldn't repair it."
                      : "the disk couldn't be written, so "
                        "Velmora couldn't repair it.") +
                " What was saved in that part is missing for now, and changes to it aren't kept." + lastTime +
                " Everything else Velmora can read and write is kept. " +
                (full ? "Make some room on the disk, then quit Velmora and open it again: Velmora repairs its data "
                        "once there is room."
                      : "Quit Velmora and open it again once the disk works: Velmora repairs its data then.")};
  }
  // Offered only in this last case. Where the disk stopped the repair, a later start can still
  // repair the data, so moving the database away would give up what is left to save.
  const std::string startOver =
      " To start over with new saved data, quit Velmora and move the file velmora.db out of the folder " + dataFolder +
      " before you open it again.";
  return {"Part of Velmora's saved data is damaged",
          "Velmora's database has a damaged part that can't be read or written, and it couldn't be repaired. What "
          "was saved in that part is missing, and changes to it aren't kept." +
              lastTime + " Everything else Velmora can read and write is kept." + startOver};
}

StoreDamage::Tell damagedDataNotice(std::function<window::BrowserWindowController*()> front, std::string dataFolder,
                                    std::function<LastTabs()> lastTabs) {
  return [front = std::move(front), dataFolder = std::move(dataFolder),
          lastTabs = std::move(lastTabs)](const DamageReport& report) {
    // The words are built, and `lastTabs` is called, before a window is looked for, so both happen
    // even when the answer is false. `lastTabs` must hold a function, as it is not tested.
    return tellOnFront(front, damagedDataWords(report, dataFolder, lastTabs()));
  };
}

requests::FailureNotice::Words unsavedSettingsWords(base::SettingsWriteProblem problem) {
  std::string why;
  switch (problem) {
    case base::SettingsWriteProblem::full:
      why = "The disk is full. Make some room on it.";
      break;
    case base::SettingsWriteProblem::readOnly:
      why = "Velmora's settings folder can't be written to.";
      break;
    case base::SettingsWriteProblem::other:
      why = "Velmora's settings file couldn't be written.";
      break;
  }
  // The shared ending begins with a space, so each reason above has to be a complete sentence with
  // its full stop.
  return {"Velmora can't save your settings",
          why +
              " Your settings stay as you chose them while Velmora is open, and Velmora saves them as soon as it "
              "can."};
}

base::UserDefaults::Tell unsavedSettingsNotice(std::function<window::BrowserWindowController*()> front,
                                               const settings::Settings& settings) {
  // `settings` is held by reference, so the callback must not be called once they are gone. Only
  // the recheck below carries a token for outliving them.
  return [front = std::move(front), &settings](base::SettingsWriteProblem problem) {
    return tellOnFront(
        front, unsavedSettingsWords(problem),
        [watched = &settings, alive = settings.alive()]() -> std::optional<requests::FailureNotice::Words> {
          // The token is tested first, because `watched` is a plain pointer that may not be
          // followed after the settings have ended. Settings that are gone and settings that are
          // written again give the same answer: no words.
          if (alive.expired() || !watched->writeProblem()) return std::nullopt;
          // Reads the problem as it is now, so a notice raised for a full disk can show the
          // read-only wording if that is the reason by then.
          return unsavedSettingsWords(*watched->writeProblem());
        });
  };
}

// `reason` has to be a finished sentence, since the text added to it starts with a space and a new
// sentence.
std::string unsavedAtQuitDetail(const std::string& reason) {
  return reason +
         " If Velmora quits now, the changes it couldn't save are lost. Keep Velmora open to save them "
         "once it can.";
}

}  // namespace velmora::run
