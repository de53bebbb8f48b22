#pragma once

#include <functional>
#include <optional>

#include "shell/requests/FailureNotice.hpp"
#include "shell/storage/StoreSlot.hpp"
#include "shell/storage/WriteTrouble.hpp"

namespace velmora::window {
class BrowserWindowController;
}

namespace velmora::run {

// What the user is told about the store itself, in a browser window.

// The words of the notice when the store refuses changes: that Velmora can't save them, why in
// plain words, and that what the user sees stays and is saved once the store takes writes.
requests::FailureNotice::Words unsavedChangesWords(const StorageFailure& failure);

// Tells the user, in the window `front` answers (the window in use), that their changes are not
// being saved; nobody while no browser window is open.
WriteTrouble::Tell unsavedChangesNotice(std::function<window::BrowserWindowController*()> front);

// The words of the notice when the saved data did not open at launch: why, that the Nests, tabs
// and history shown are not the saved ones, and that nothing changed in this run will be kept.
requests::FailureNotice::Words closedStorageWords(StorageClosedReason reason);

// Tells the user on the first window when the store did not open at launch; nothing when it opened.
void tellIfStorageClosed(std::optional<StorageClosedReason> reason, Gtk::Window& window);

}  // namespace velmora::run
