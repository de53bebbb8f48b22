/*
 * Drives an UpdateRecorder on top of a TrafficLog with fake storage, and checks which starts and
 * ends of update checks and downloads reach that storage. The writes arrive later than the
 * recorder calls, so the tests call first and then spin the main loop until the fake has seen what
 * they expect. A separate table test covers how an UpdateError becomes the failure kind of a
 * connection.
 */
#include <gtest/gtest.h>

#include "shell/base/LogRecorder.hpp"
#include "shell/connections/tests/FakeConnectionStorage.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/updates/UpdateRecorder.hpp"
#include "shell/updates/tests/NetworkFailure.hpp"
#include "tests/support/MainLoop.hpp"

namespace velmora::updates {
namespace {

using testing::network;

namespace vi = velmora_interface;
using connections::testing::FakeConnectionStorage;
using testsupport::spinUntil;
using F = vi::ConnectionFailure;

vi::ConnectionOutcome failed(F failure) { return {vi::ConnectionOutcome::Failed{failure}}; }
vi::ConnectionOutcome done() { return {vi::ConnectionOutcome::Done{}}; }

// Declaration order matters here: log_ is built from storage_ and clock_, and recorder_ from log_.
// Members are constructed from top to bottom and destroyed in reverse.
class UpdateRecorderTest : public ::testing::Test {
 protected:
  base::ManualClock clock_{1'700'000'000'000};
  FakeConnectionStorage storage_;
  connections::TrafficLog log_{storage_, core::connectionInventory(), {}, connections::LogContents::real, clock_};
  UpdateRecorder recorder_{log_};
};

TEST_F(UpdateRecorderTest, ASecondCheckEndsTheFirstAsFailed) {
  recorder_.checkStarted("updates.velmora.app");
  recorder_.checkStarted("updates.velmora.app");
  EXPECT_TRUE(recorder_.hasOpenCheck());
  // Waits for both counts, since the second start and the end of the first are stored separately.
  // The first connection has id 1 and the second id 2, which must still be running.
  ASSERT_TRUE(spinUntil([&] { return storage_.started.size() == 2 && storage_.ended.size() == 1; }));
  EXPECT_EQ(storage_.ended[0].id, 1);
  EXPECT_EQ(storage_.ended[0].outcome, failed(F::other));
  EXPECT_TRUE(log_.isRunning(connections::ConnectionID::stored(2)));
}

TEST_F(UpdateRecorderTest, AnEndWaitsForASlowStart) {
  // Holds the storage's start back until finish() below, so the download ends while its start is
  // still pending.
  storage_.startGate.emplace();
  recorder_.downloadStarted("dl.velmora.app");
  recorder_.downloadEnded(done(), 4096);
  // The recorder lets go of the download at once, even though its end is not stored yet.
  EXPECT_FALSE(recorder_.hasOpenDownload());
  // An absence gives no condition to wait for, so the loop runs for a fixed time instead.
  testsupport::spinFor(std::chrono::milliseconds(20));
  EXPECT_TRUE(storage_.ended.empty());
  storage_.startGate->finish();
  ASSERT_TRUE(spinUntil([&] { return storage_.ended.size() == 1; }));
  EXPECT_EQ(storage_.ended[0].outcome, done());
  EXPECT_EQ(storage_.ended[0].received, 4096);
  // Only a received count was passed, so the sent count stays absent rather than becoming 0.
  EXPECT_EQ(storage_.ended[0].sent, std::nullopt);
}

TEST_F(UpdateRecorderTest, AnEndWithoutAnOpenConnectionDoesNothing) {
  // Created before the calls, so that a line logged by either stray end would be caught.
  log::LogRecorder lines;
  recorder_.checkEnded(done());
  recorder_.downloadEnded(done(), 1);
  testsupport::spinFor(std::chrono::milliseconds(20));
  EXPECT_TRUE(storage_.started.empty());
  EXPECT_TRUE(storage_.ended.empty());
  EXPECT_TRUE(lines.lines().empty());
}

// The outer error has the domain "other", so a network result can only come from the cause beneath
// it.
UpdateError wrapped(UpdateError cause) {
  UpdateError outer;
  outer.domain = UpdateError::Domain::other;
  outer.underlying = std::make_shared<const UpdateError>(std::move(cause));
  return outer;
}

TEST(UpdateRecorderFailureTest, ClassifiesErrorsByTheirFirstNetworkCause) {
  struct Case {
    std::optional<UpdateError> error;
    F failure;
  };
  // A handshake error depends on its certificate flags: with G_TLS_CERTIFICATE_EXPIRED it is
  // notPrivate, with none it is other. A bad certificate is notPrivate even without flags.
  const Case cases[] = {
      {std::nullopt, F::other},
      {UpdateError::engine(UpdateErrorCode::feedUnavailable, "x"), F::other},  // no cause
      {wrapped(network(G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE)), F::offline},
      {UpdateError::engine(UpdateErrorCode::downloadFailed, "x", network(G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND)),
       F::offline},
      {network(G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED), F::offline},
      {network(G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED), F::offline},
      {network(G_IO_ERROR, G_IO_ERROR_TIMED_OUT), F::timedOut},
      {network(G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE), F::notPrivate},
      {network(G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, G_TLS_CERTIFICATE_UNKNOWN_CA), F::notPrivate},
      {network(G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE, G_TLS_CERTIFICATE_EXPIRED), F::notPrivate},
      {network(G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE), F::other},  // a secure connection failed otherwise
      {network(G_IO_ERROR, G_IO_ERROR_FAILED), F::other},
      {network(G_FILE_ERROR, G_FILE_ERROR_NOENT), F::other},  // not of the network stack
  };
  // A row without an error is passed as a null pointer, which must give F::other.
  for (const Case& c : cases) EXPECT_EQ(UpdateRecorder::failure(c.error ? &*c.error : nullptr), c.failure);
}

}  // namespace
}  // namespace velmora::updates
