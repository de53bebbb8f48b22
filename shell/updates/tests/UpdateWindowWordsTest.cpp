/*
 * Pins the exact texts, headings and button orders that the update windows show. One table test
 * runs updateErrorWords over errors with and without a network cause, built by the two engine
 * helpers. The other test covers the offer, ready, already in use and up to date windows, and
 * reads their buttons through the enums that name each position. A change of wording or button
 * order therefore has to be made here as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/updates/UpdateWindowWords.hpp"
#include "shell/updates/tests/NetworkFailure.hpp"

namespace velmora::updates {
namespace {

using testing::network;

// The text "detail" appears in no expected body, so the exact comparisons also prove that an
// error's internal detail stays out of the alert.
UpdateError engine(UpdateErrorCode code) { return UpdateError::engine(code, "detail"); }
// Puts a cause beneath the engine's code. The same code can then give two bodies: feedUnavailable
// alone says to try again later, while with an unreachable network beneath it the user is told to
// check the internet connection.
UpdateError engine(UpdateErrorCode code, UpdateError cause) {
  return UpdateError::engine(code, "detail", std::move(cause));
}

// Heading for failures of the feed and for the codes notInstalled, readOnlyPlace and noKey.
constexpr const char* checkFailed = "Couldn't check for updates";
// Heading for the remaining codes, and also for an error that did not come from the engine, as the
// last row of the table shows.
constexpr const char* updateFailed = "Couldn't update Velmora";
// Shared by four codes: wrongLength, badSignature, unsafeArchive and notAVelmoraTree. The user
// reads the same text whichever check refused the download. A program that doesn't start has its
// own text, because there the installed version is said to stay.
constexpr const char* refused =
    "The downloaded update didn't pass Velmora's checks and was removed. Nothing was installed.";

// The alert names what went wrong in the user's terms: a network cause anywhere along the error
// speaks first, and a refused download always says that nothing was installed.
TEST(UpdateWindowWordsTest, TheFailureAlertSaysWhatWentWrong) {
  // The name only labels a failed expectation, so that the row can be found in the test's output.
  struct Case {
    const char* name;
    UpdateError error;
    const char* heading;
    const char* body;
  };
  // Heading and body are chosen separately. In "slow download" the code downloadFailed gives the
  // update heading while the timeout beneath it gives the body. The G_FILE_ERROR row is not a
  // network failure, so it falls through to the general text.
  const Case cases[] = {
      {"offline feed", engine(UpdateErrorCode::feedUnavailable, network(G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE)),
       checkFailed, "Velmora couldn't reach the update server. Check your internet connection and try again."},
      {"unknown host", engine(UpdateErrorCode::feedUnavailable, network(G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND)),
       checkFailed, "Velmora couldn't reach the update server. Check your internet connection and try again."},
      {"slow download", engine(UpdateErrorCode::downloadFailed, network(G_IO_ERROR, G_IO_ERROR_TIMED_OUT)),
       updateFailed, "The update server took too long to answer. Try again later."},
      {"untrusted server",
       engine(UpdateErrorCode::feedUnavailable,
              network(G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, G_TLS_CERTIFICATE_UNKNOWN_CA)),
       checkFailed, "The update server's identity couldn't be verified, so Velmora didn't use it."},
      {"feed unavailable", engine(UpdateErrorCode::feedUnavailable), checkFailed,
       "The update server couldn't be reached. Try again later."},
      {"feed unreadable", engine(UpdateErrorCode::feedUnreadable), checkFailed,
       "The update server's answer couldn't be read. Try again later."},
      {"not installed", engine(UpdateErrorCode::notInstalled), checkFailed,
       "Velmora updates itself once it's installed in your home folder."},
      {"read-only place", engine(UpdateErrorCode::readOnlyPlace), checkFailed,
       "Velmora can't update itself because its folder can't be changed."},
      {"no key", engine(UpdateErrorCode::noKey), checkFailed, "This build of Velmora doesn't update itself."},
      {"download failed", engine(UpdateErrorCode::downloadFailed), updateFailed,
       "The update couldn't be downloaded. Try again later."},
      {"wrong length", engine(UpdateErrorCode::wrongLength), updateFailed, refused},
      {"bad signature", engine(UpdateErrorCode::badSignature), updateFailed, refused},
      {"unsafe archive", engine(UpdateErrorCode::unsafeArchive), updateFailed, refused},
      {"no program", engine(UpdateErrorCode::notAVelmoraTree), updateFailed, refused},
      {"a program that doesn't start", engine(UpdateErrorCode::doesNotStart), updateFailed,
       "The update couldn't be installed because the new version of Velmora doesn't start on this computer. It was "
       "removed, and the version you have stays."},
      {"install failed", engine(UpdateErrorCode::installFailed), updateFailed,
       "The update couldn't be put in place. Nothing was changed."},
      {"no room", engine(UpdateErrorCode::noRoom), updateFailed,
       "There isn't enough free space for the update. Free some space and try again."},
      {"place taken", engine(UpdateErrorCode::placeTaken), updateFailed,
       "Something that isn't a version of Velmora has the new version's name in Velmora's installation folder, so the "
       "update can't be put there. Nothing was downloaded."},
      {"other error", network(G_FILE_ERROR, G_FILE_ERROR_NOENT), updateFailed,
       "Something went wrong while updating. Try again later."},
  };
  // The checks are EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
  for (const Case& c : cases) {
    const UpdateWindowWords words = updateErrorWords(c.error);
    EXPECT_EQ(words.title, "Software Update") << c.name;
    EXPECT_EQ(words.heading, c.heading) << c.name;
    EXPECT_EQ(words.body, c.body) << c.name;
    // Comparing the whole vector pins the number of buttons as well as the label.
    EXPECT_EQ(words.buttons, std::vector<std::string>{"OK"}) << c.name;
  }
}

TEST(UpdateWindowWordsTest, TheOfferNamesBothVersionsAndItsButtonsByPlace) {
  // The offered version comes first and the installed one second. Both are plain strings, so
  // swapped arguments would compile and only the body would show it.
  const UpdateWindowWords offer = updateFoundWords("0.4.0", "0.3.0");
  EXPECT_EQ(offer.body, "Velmora 0.4.0 is available. You have 0.3.0. Would you like to install it now?");
  // Must stop the test on a mismatch, because the lines below index into the vector.
  ASSERT_EQ(offer.buttons.size(), 3U);
  // The enum's values serve as indexes into the buttons, so FoundButton and the order of the
  // labels have to change together.
  EXPECT_EQ(offer.buttons[static_cast<std::size_t>(FoundButton::skip)], "Skip this version");
  EXPECT_EQ(offer.buttons[static_cast<std::size_t>(FoundButton::later)], "Remind me later");
  EXPECT_EQ(offer.buttons[static_cast<std::size_t>(FoundButton::install)], "Install update");
  // A build that does not know its own version leaves that sentence out.
  EXPECT_EQ(updateFoundWords("0.4.0", "").body, "Velmora 0.4.0 is available. Would you like to install it now?");

  const UpdateWindowWords ready = readyWords("0.4.0");
  ASSERT_EQ(ready.buttons.size(), 2U);
  EXPECT_EQ(ready.buttons[static_cast<std::size_t>(ReadyButton::installNow)], "Install and restart");
  // This window shares ReadyButton with readyWords, so both need the same order. The position
  // installNow reads "Install and restart" there and "Restart now" here.
  const UpdateWindowWords inUse = inUseAlreadyWords("0.4.0");
  ASSERT_EQ(inUse.buttons.size(), 2U);
  EXPECT_EQ(inUse.buttons[static_cast<std::size_t>(ReadyButton::later)], "Later");
  EXPECT_EQ(inUse.buttons[static_cast<std::size_t>(ReadyButton::installNow)], "Restart now");
  EXPECT_EQ(upToDateWords("0.3.0").body, "Velmora 0.3.0 is the newest version.");
}

}  // namespace
}  // namespace velmora::updates
