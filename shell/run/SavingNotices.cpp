#include "shell/run/SavingNotices.hpp"

#include "shell/window/BrowserWindowController.hpp"

namespace velmora::run {

namespace {

// Shows the words on the front window; answers whether there was one.
bool tellOnFront(const std::function<window::BrowserWindowController*()>& front, requests::FailureNotice::Words words,
                 requests::FailureNotice::Recheck recheck = {}) {
  window::BrowserWindowController* window = front();
  if (window == nullptr) return false;
  requests::FailureNotice(window->window())
      .show(std::move(words), requests::FailureNotice::Asking::unasked, std::move(recheck));
  return true;
}

}  // namespace

requests::FailureNotice::Words damagedDataWords(const std::string& dataFolder, LastTabs lastTabs) {
  const std::string startOver =
      " To start over with new saved data, quit Velmora and move the file velmora.db out of the folder " + dataFolder +
      " before you open it again.";
  if (lastTabs == LastTabs::unread) {
    return {"Part of Velmora's saved data is damaged",
            "Velmora's database has a damaged part that can't be read or written, so your windows and tabs from "
            "last time couldn't be read, and the tabs you open now won't be kept for the next start. Your pinned "
            "tabs and Nests keep working, and everything else Velmora can read and write is kept." +
                startOver};
  }
  return {"Part of Velmora's saved data is damaged",
          "Velmora's database has a damaged part that can't be read or written, so some of your history or other "
          "saved data may be missing or not saved. Your tabs, pinned tabs and Nests keep working, and everything "
          "else Velmora can read and write is kept." +
              startOver};
}

StoreDamage::Tell damagedDataNotice(std::function<window::BrowserWindowController*()> front, std::string dataFolder,
                                    std::function<LastTabs()> lastTabs) {
  return [front = std::move(front), dataFolder = std::move(dataFolder), lastTabs = std::move(lastTabs)](
             const StorageFailure&) { return tellOnFront(front, damagedDataWords(dataFolder, lastTabs())); };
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
  return {"Velmora can't save your settings",
          why +
              " Your settings stay as you chose them while Velmora is open, and Velmora saves them as soon as it "
              "can."};
}

base::UserDefaults::Tell unsavedSettingsNotice(std::function<window::BrowserWindowController*()> front,
                                               const settings::Settings& settings) {
  return [front = std::move(front), &settings](base::SettingsWriteProblem problem) {
    return tellOnFront(
        front, unsavedSettingsWords(problem),
        [watched = &settings, alive = settings.alive()]() -> std::optional<requests::FailureNotice::Words> {
          if (alive.expired() || !watched->writeProblem()) return std::nullopt;
          return unsavedSettingsWords(*watched->writeProblem());
        });
  };
}

std::string unsavedAtQuitDetail(const std::string& reason) {
  return reason +
         " If Velmora quits now, the changes it couldn't save are lost. Keep Velmora open to save them "
         "once it can.";
}

}  // namespace velmora::run
