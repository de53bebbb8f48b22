#include "shell/run/StorageNotices.hpp"

#include "shell/base/Log.hpp"
#include "shell/storage/PlainFailure.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::run {

requests::FailureNotice::Words unsavedChangesWords(const StorageFailure& failure) {
  return {
      "Velmora can't save your changes",
      plainFailure(failure) + " Your tabs and Nests stay as you see them, and Velmora saves them as soon as it can."};
}

WriteTrouble::Tell unsavedChangesNotice(std::function<window::BrowserWindowController*()> front) {
  return [front = std::move(front)](const StorageFailure& failure) {
    window::BrowserWindowController* window = front();
    if (window == nullptr) return false;
    requests::FailureNotice(window->window()).show(unsavedChangesWords(failure));
    return true;
  };
}

requests::FailureNotice::Words closedStorageWords(StorageClosedReason reason) {
  std::string why;
  switch (reason) {
    case StorageClosedReason::keyringLocked:
      why = "The keyring that holds the key to your saved data stayed locked.";
      break;
    case StorageClosedReason::keyring:
      why = "The key to your saved data couldn't be read from the keyring.";
      break;
    case StorageClosedReason::newerVersion:
      why = "Your saved data comes from a newer version of Velmora.";
      break;
    case StorageClosedReason::database:
      why = "Velmora's database couldn't be read.";
      break;
  }
  return {"Velmora can't open your saved data",
          why +
              " Your Nests, tabs and history aren't shown, and nothing you change before Velmora quits will be kept. "
              "Your saved data itself is unchanged."};
}

void tellIfStorageClosed(std::optional<StorageClosedReason> reason, Gtk::Window& window) {
  if (!reason) return;
  log::storage.notice("storage: the first window tells that the saved data didn't open");
  requests::FailureNotice(window).show(closedStorageWords(*reason));
}

}  // namespace velmora::run
