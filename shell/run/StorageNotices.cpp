/*
 * Words the trouble the store can have, from changes refused during the run to a database that
 * didn't open or was set aside at the start. The functions that build words only return text.
 * `unsavedChangesNotice` wraps one of them in a callback that shows it on the front window, with a
 * recheck for a notice that waits. `tellAboutSavedData` shows at most one notice on the window it
 * is given, and first passes the data folder through `folderForUser`, whose result already has its
 * quotation marks.
 */
#include "shell/run/StorageNotices.hpp"

#include <fmt/core.h>
#include <glibmm/miscutils.h>

#include <filesystem>

#include "shell/base/Log.hpp"
#include "shell/storage/DatabaseFiles.hpp"
#include "shell/storage/PlainFailure.hpp"
#include "shell/storage/StoreDamage.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::run {

requests::FailureNotice::Words unsavedChangesWords(const StorageFailure& failure) {
  // A damaged part refuses every write for the rest of the run: no later moment saves them.
  if (StoreDamage::isDamage(failure)) {
    // The title is the same as below; what differs is the promise. Here the text must not say that
    // the changes will be saved later.
    return {"Velmora can't save your changes",
            plainFailure(failure) +
                " Your tabs and Nests stay as you see them while Velmora is open, but the changes its damaged part "
                "refuses won't be kept for the next start."};
  }
  return {
      "Velmora can't save your changes",
      plainFailure(failure) + " Your tabs and Nests stay as you see them, and Velmora saves them as soon as it can."};
}

WriteTrouble::Tell unsavedChangesNotice(std::function<window::BrowserWindowController*()> front,
                                        std::function<const WriteTrouble*()> trouble) {
  // `front` is called anew for each failure. The answer is false when no window is open, which
  // tells the caller that nobody saw the words.
  return [front = std::move(front), trouble = std::move(trouble)](const StorageFailure& failure) {
    window::BrowserWindowController* window = front();
    if (window == nullptr) return false;
    requests::FailureNotice::Recheck recheck;
    // `trouble` may be empty or answer null. The recheck then stays empty, and the notice has just
    // the words made from the failure passed in.
    if (const WriteTrouble* watched = trouble ? trouble() : nullptr) {
      recheck = [watched, alive = watched->alive()]() -> std::optional<requests::FailureNotice::Words> {
        // The token comes first because `watched` is a plain pointer that can't be followed once
        // its object has ended. No words are given either when there is no last failure any more.
        if (alive.expired() || !watched->lastFailure()) return std::nullopt;
        // Uses the latest failure and not the one that raised the notice, so the wording can
        // change between the damaged and the ordinary case while it waits.
        return unsavedChangesWords(*watched->lastFailure());
      };
    }
    requests::FailureNotice(window->window())
        .show(unsavedChangesWords(failure), requests::FailureNotice::Asking::unasked, std::move(recheck));
    return true;
  };
}

// Works on the text alone: links are not followed and the disk is not read, so the folder need not
// exist.
std::string folderForUser(std::string_view folder, std::string_view home) {
  // "a/../b" is named as the folder it leads to, so the words match what a file manager shows.
  const std::string normal = std::filesystem::path(folder).lexically_normal().string();
  // A view into `normal`, which has to stay alive until the result is formatted.
  std::string_view shown = normal;
  // Normalizing keeps a slash at the end, so it is cut here; the size test leaves the root folder
  // "/" as it is.
  if (shown.size() > 1 && shown.back() == '/') shown.remove_suffix(1);
  while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
  // With home "/home/u" (7 characters), "/home/u/data/x" has its slash at index 7 and is shown as
  // “data/x”. The slash test keeps "/home/ub/x" from counting as inside that home. The size test
  // keeps the index in range and leaves the home folder itself with its full path, as does a home
  // that is empty or "/".
  if (home.size() > 1 && shown.size() > home.size() + 1 && shown.starts_with(home) && shown[home.size()] == '/') {
    return fmt::format("“{}” in your Home folder", shown.substr(home.size() + 1));
  }
  return fmt::format("“{}”", shown);
}

// `folder` is put into the sentences as it stands, so it should come in the form `folderForUser`
// gives, with its quotation marks.
requests::FailureNotice::Words closedStorageWords(StorageClosedReason reason, std::string_view folder) {
  // What Velmora does without its saved data, the same for every cause.
  static constexpr std::string_view without =
      " Your Nests, tabs and history aren't shown, and nothing you change before Velmora quits will be kept. "
      "Your saved data itself is unchanged.";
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
    case StorageClosedReason::profileInUse:
      // Returns at once because it has its own title and ending. The shared ending says that the
      // saved data is unchanged, which is not said here while another Velmora is using it.
      return {"Velmora is already running with this profile",
              "Another Velmora, started in another session, is using your saved data, so this one started without "
              "it. Your Nests, tabs and history aren't shown here, and nothing you change in this Velmora will be "
              "kept. Quit it and use the other one."};
    case StorageClosedReason::notWritable:
      why = fmt::format("The disk or folder that holds your saved data, {}, can't be written.", folder);
      break;
    case StorageClosedReason::folderNotOwned:
      why = fmt::format(
          "The folder that holds your saved data, {}, belongs to another user, or is reached through a "
          "link or a folder that does.",
          folder);
      break;
    case StorageClosedReason::folderMissing:
      why = fmt::format(
          "The folder that holds your saved data, {}, links to a folder that isn't there. If that "
          "folder is on a disk that isn't connected, connect it and start Velmora again.",
          folder);
      break;
    case StorageClosedReason::lockFile:
      why = fmt::format(
          "The file “velmora.lock” in the folder {}, which tells whether another Velmora is using your saved "
          "data, isn't a file of yours that Velmora can read and write. Remove “velmora.lock” from that folder "
          "and start Velmora again; it makes a new one.",
          folder);
      break;
    case StorageClosedReason::linkInFolder:
      why = fmt::format(
          "Your database, “velmora.db” in the folder {}, or a file beside it is a link, and Velmora doesn't follow "
          "links inside that folder. Put the file itself in the folder in place of the link, or link the whole "
          "folder instead, and start Velmora again.",
          folder);
      break;
    case StorageClosedReason::database:
      why = "Velmora's database couldn't be read.";
      break;
  }
  // `without` is turned into a string because a `std::string` and a `std::string_view` have no `+`
  // in C++20. It starts with a space, so each reason above ends its own sentence.
  return {"Velmora can't open your saved data", why + std::string(without)};
}

requests::FailureNotice::Words movedAsideWords(const MovedAside& moved, std::string_view folder) {
  std::string_view why;
  // `why` can be a view because each case points it at a literal, which lasts for the whole
  // program; the formatted text below copies it.
  switch (moved.because) {
    case MovedAside::Because::noKey:
      why = "The key to your saved data wasn't in the keyring.";
      break;
    case MovedAside::Because::keyDidNotOpen:
      why = "Your saved data couldn't be opened with its key.";
      break;
    case MovedAside::Because::damaged:
      why = "Velmora's database is damaged and couldn't be read.";
      break;
  }
  return {"Velmora started with new saved data",
          fmt::format("{} Velmora started with new saved data, so your earlier Nests, tabs and history aren't shown. "
                      "The old database is kept, unchanged, as “{}” in the folder {}.",
                      why, moved.name, folder)};
}

void tellAboutSavedData(std::optional<StorageClosedReason> reason, const std::optional<MovedAside>& moved,
                        Gtk::Window& window) {
  // With neither a reason nor a database moved aside there is nothing to tell, and the folder is
  // not worked out.
  if (!reason && !moved) return;
  const std::string folder = folderForUser(database_files::folderPath(Glib::get_user_data_dir()), Glib::get_home_dir());
  // A store that didn't open goes before one moved aside: if both are given, only the first is
  // told, and the return keeps a second notice from following it.
  if (reason) {
    log::storage.notice("storage: the first window tells that the saved data didn't open");
    requests::FailureNotice(window).show(closedStorageWords(*reason, folder), requests::FailureNotice::Asking::unasked);
    return;
  }
  log::storage.notice("storage: the first window tells that the saved data was moved aside for new saved data");
  requests::FailureNotice(window).show(movedAsideWords(*moved, folder), requests::FailureNotice::Asking::unasked);
}

}  // namespace velmora::run
