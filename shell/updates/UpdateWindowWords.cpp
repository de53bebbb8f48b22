/*
 * Composes the texts of the updater's windows from version strings, byte counts and errors; it
 * keeps no state and shows nothing itself. Button order is part of the result, because FoundButton
 * and ReadyButton name buttons by their place. For an error, the heading and the sentence are
 * chosen separately: the heading by whether the check itself failed, the sentence first by a
 * network cause and then by the error's own code.
 */
#include "shell/updates/UpdateWindowWords.hpp"

#include "shell/interface/CoreOperations.hpp"
#include "shell/updates/UpdateRecorder.hpp"

namespace velmora::updates {
namespace {

constexpr const char* windowTitle = "Software Update";

// Decides only the heading of the error window. A code missing from this list, such as
// downloadFailed, is headed as a failed update instead of a failed check.
bool isCheckError(const UpdateError& error) {
  for (const UpdateErrorCode code :
       {UpdateErrorCode::feedUnreadable, UpdateErrorCode::feedUnavailable, UpdateErrorCode::readOnlyPlace,
        UpdateErrorCode::notInstalled, UpdateErrorCode::noKey})
    if (error.is(code)) return true;
  return false;
}

// A network failure found along the error's causes, in the user's terms.
std::string networkSentence(const UpdateError& error) {
  // There is no default case, so a compiler that warns about unhandled enumerators points here
  // when a failure class is added.
  switch (UpdateRecorder::failure(&error)) {
    case velmora_interface::ConnectionFailure::offline:
      return "Velmora couldn't reach the update server. Check your internet connection and try again.";
    case velmora_interface::ConnectionFailure::timedOut:
      return "The update server took too long to answer. Try again later.";
    case velmora_interface::ConnectionFailure::notPrivate:
      return "The update server's identity couldn't be verified, so Velmora didn't use it.";
    case velmora_interface::ConnectionFailure::other:
      // `other` also covers errors with no network cause at all, so it gets no sentence; the empty
      // result sends errorSentence on to the error's code.
      break;
  }
  return "";
}

// The first match wins, so the order of the tests is part of the meaning.
std::string errorSentence(const UpdateError& error) {
  // The cause says more than the code: a downloadFailed error that comes from a timeout reads
  // "took too long to answer", not "couldn't be downloaded".
  if (std::string network = networkSentence(error); !network.empty()) return network;
  if (error.is(UpdateErrorCode::readOnlyPlace))
    return "Velmora can't update itself because its folder can't be changed.";
  if (error.is(UpdateErrorCode::notInstalled)) return "Velmora updates itself once it's installed in your home folder.";
  if (error.is(UpdateErrorCode::noKey)) return "This build of Velmora doesn't update itself.";
  if (error.is(UpdateErrorCode::feedUnreadable)) return "The update server's answer couldn't be read. Try again later.";
  if (error.is(UpdateErrorCode::feedUnavailable)) return "The update server couldn't be reached. Try again later.";
  if (error.is(UpdateErrorCode::downloadFailed)) return "The update couldn't be downloaded. Try again later.";
  // Asked before refusesTheUpdate(), so an error that answers to both gets this more exact
  // sentence.
  if (error.is(UpdateErrorCode::doesNotStart))
    return "The update couldn't be installed because the new version of Velmora doesn't start on this computer. "
           "It was removed, and the version you have stays.";
  if (error.refusesTheUpdate())
    return "The downloaded update didn't pass Velmora's checks and was removed. Nothing was installed.";
  if (error.is(UpdateErrorCode::installFailed)) return "The update couldn't be put in place. Nothing was changed.";
  if (error.is(UpdateErrorCode::placeTaken))
    return "Something that isn't a version of Velmora has the new version's name in Velmora's installation folder, so "
           "the update can't be put there. Nothing was downloaded.";
  if (error.is(UpdateErrorCode::noRoom))
    return "There isn't enough free space for the update. Free some space and try again.";
  // Keeps the window from having an empty body when none of the tests above matches.
  return "Something went wrong while updating. Try again later.";
}

}  // namespace

UpdateWindowWords checkingWords() {
  return {.title = windowTitle, .heading = "Checking for updates…", .body = "", .buttons = {"Cancel"}};
}

// "0.4.0" and "0.3.2" give "Velmora 0.4.0 is available. You have 0.3.2. Would you like to install
// it now?"; an empty running version leaves out the middle sentence.
UpdateWindowWords updateFoundWords(const std::string& shownVersion, const std::string& runningVersion) {
  std::string body = "Velmora " + shownVersion + " is available.";
  if (!runningVersion.empty()) body += " You have " + runningVersion + ".";
  body += " Would you like to install it now?";
  // The buttons stand in FoundButton's order: skip, later, install. Moving one here without the
  // enum would give a click another meaning.
  return {.title = windowTitle,
          .heading = "A new version of Velmora is available",
          .body = std::move(body),
          .buttons = {"Skip this version", "Remind me later", "Install update"}};
}

UpdateWindowWords downloadingWords(const std::string& shownVersion) {
  // The body starts as the progress line for zero bytes and no known length, so the window has its
  // line before any progress arrives.
  return {.title = windowTitle,
          .heading = "Downloading Velmora " + shownVersion + "…",
          .body = downloadProgressLine(0, 0),
          .buttons = {"Cancel"}};
}

std::string downloadProgressLine(std::uint64_t received, std::uint64_t expected) {
  // Zero stands for an unknown length; without this test the line would claim a total of nothing.
  if (expected == 0) return core::downloadSize(received);
  return core::downloadSize(received) + " of " + core::downloadSize(expected);
}

std::string unpackingLine() { return "Checking and unpacking the update…"; }

UpdateWindowWords readyWords(const std::string& shownVersion) {
  // The buttons follow ReadyButton's order, later and then installNow, as do those of
  // inUseAlreadyWords.
  return {.title = windowTitle,
          .heading = "Velmora " + shownVersion + " is ready to install",
          .body = "Restart Velmora now to start using it, or it goes in place the next time Velmora quits.",
          .buttons = {"Later", "Install and restart"}};
}

UpdateWindowWords inUseAlreadyWords(const std::string& shownVersion) {
  return {.title = windowTitle,
          .heading = "Velmora " + shownVersion + " is ready",
          .body =
              "It's already installed and starts the next time you open Velmora. Restart Velmora now to start "
              "using it.",
          .buttons = {"Later", "Restart now"}};
}

UpdateWindowWords upToDateWords(const std::string& runningVersion) {
  // With no running version to name, the sentence does without it instead of leaving a gap.
  std::string body = runningVersion.empty() ? "You have the newest version of Velmora."
                                            : "Velmora " + runningVersion + " is the newest version.";
  return {.title = windowTitle, .heading = "You're up to date", .body = std::move(body), .buttons = {"OK"}};
}

// A feedUnavailable error caused by a lost network is headed "Couldn't check for updates", with
// the advice to check the internet connection under it.
UpdateWindowWords updateErrorWords(const UpdateError& error) {
  return {.title = windowTitle,
          .heading = isCheckError(error) ? "Couldn't check for updates" : "Couldn't update Velmora",
          .body = errorSentence(error),
          .buttons = {"OK"}};
}

}  // namespace velmora::updates
