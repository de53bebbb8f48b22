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
// being saved; nobody while no browser window is open. A notice that waits says what `trouble`
// (the run's, asked when telling) holds when it shows, and nothing once writes work again.
WriteTrouble::Tell unsavedChangesNotice(std::function<window::BrowserWindowController*()> front,
                                        std::function<const WriteTrouble*()> trouble);

// The data folder as a user finds it in a file manager: quoted, and below the home folder as a
// path from there ("“.local/share/velmora” in your Home folder").
std::string folderForUser(std::string_view folder, std::string_view home);

// The words of the notice when the saved data did not open at launch: why (with the data folder,
// in `folder`'s words, where the cause is the folder), that the Nests, tabs and history shown are
// not the saved ones, and that nothing changed in this run will be kept.
requests::FailureNotice::Words closedStorageWords(StorageClosedReason reason, std::string_view folder);

// The words of the notice when the saved data did not open and was moved aside for new saved data:
// why, that Velmora started with new saved data, and the name it was kept under in `folder`.
requests::FailureNotice::Words movedAsideWords(const MovedAside& moved, std::string_view folder);

// Tells the user on the first window, once, when the store did not open at launch or opened anew
// in place of a database it moved aside; nothing when the saved data opened.
void tellAboutSavedData(std::optional<StorageClosedReason> reason, const std::optional<MovedAside>& moved,
                        Gtk::Window& window);

}  // namespace velmora::run
