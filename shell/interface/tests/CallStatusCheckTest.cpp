/*
 * Checks how call statuses and received buffers turn into errors and values. Most cases put a code
 * and a buffer made by the linked core into a status and pass it to checkCallStatus, which also
 * releases the buffer on the paths that read it. The others lift whole buffers, compare fixed
 * texts and call one wrapper from end to end.
 */
#include <gtest/gtest.h>

#include "shell/interface/CallStatusCheck.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace {

namespace vi = velmora_interface;
using velmora::InterfaceError;

// The buffer has to come from the core, because checkCallStatus hands it back there for release.
CoreCallStatus statusWith(std::int8_t code, const std::vector<std::uint8_t>& bytes) {
  return CoreCallStatus{code, velmora::coreBufferFrom(bytes)};
}

// The optional must hold an error. If that error is the operation's own, std::get throws and the
// test fails.
template <class E>
InterfaceError::Kind interfaceKind(const std::optional<velmora::CallError<E>>& error) {
  return std::get<InterfaceError>(*error).kind();
}

TEST(CheckCallStatus, SuccessRaisesNothing) {
  CoreCallStatus status{};
  EXPECT_FALSE(velmora::checkCallStatus<vi::StorageError>(status));
}

TEST(CheckCallStatus, DeclaredErrorIsLifted) {
  // Two big-endian 32-bit numbers: 3 selects the NewerVersion case and 9 is its value.
  auto status = statusWith(1, {0, 0, 0, 3, 0, 0, 0, 9});
  auto error = velmora::checkCallStatus<vi::StorageError>(status);
  ASSERT_TRUE(error);
  EXPECT_EQ(std::get<vi::StorageError>(*error), (vi::StorageError{vi::StorageError::NewerVersion{9}}));
}

TEST(CheckCallStatus, BrokenDeclaredErrorsBecomeInterfaceErrors) {
  // The first four bytes are a complete error, so the fifth is left over.
  auto extra = statusWith(1, {0, 0, 0, 1, 0});
  EXPECT_EQ(interfaceKind(velmora::checkCallStatus<vi::StorageError>(extra)), InterfaceError::Kind::incompleteData);
  auto unknown = statusWith(1, {0, 0, 0, 10});
  EXPECT_EQ(interfaceKind(velmora::checkCallStatus<vi::StorageError>(unknown)),
            InterfaceError::Kind::unexpectedEnumCase);
  // These bytes would decode as a StorageError, but with NoError the buffer is released without
  // being decoded.
  auto undeclared = statusWith(1, {0, 0, 0, 1});
  EXPECT_EQ(interfaceKind(velmora::checkCallStatus<vi::NoError>(undeclared)),
            InterfaceError::Kind::unexpectedCoreCallError);
}

TEST(CheckCallStatus, UnexpectedFailuresCarryTheCoresMessage) {
  auto empty = statusWith(2, {});
  auto error = velmora::checkCallStatus<vi::NoError>(empty);
  EXPECT_EQ(std::get<InterfaceError>(*error).errorDescription(), "The core failed unexpectedly");

  // 0xFF never occurs in valid UTF-8, so lenient decoding puts U+FFFD in its place, the bytes EF
  // BF BD.
  auto invalid = statusWith(2, {'b', 'a', 'd', 0xFF});
  error = velmora::checkCallStatus<vi::NoError>(invalid);
  EXPECT_EQ(std::get<InterfaceError>(*error).errorDescription(), "bad\xEF\xBF\xBD");
}

TEST(CheckCallStatus, UndefinedCodeLeavesTheBufferAlone) {
  std::uint8_t sentinel = 0;
  CoreCallStatus status{7, CoreBuffer{1, 1, &sentinel}};  // not a core buffer: releasing it would crash
  auto error = velmora::checkCallStatus<vi::StorageError>(status);
  EXPECT_EQ(interfaceKind(error), InterfaceError::Kind::unexpectedCoreCallStatusCode);
}

TEST(CheckCallStatusDeathTest, CancellationStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Code 3 stops before the buffer is looked at, so a null one will do.
  CoreCallStatus status{3, CoreBuffer{0, 0, nullptr}};
  EXPECT_DEATH(velmora::checkCallStatus<vi::NoError>(status), "Cancellation not supported yet");
}

TEST(InterfaceErrorText, FixedDescriptions) {
  EXPECT_EQ(InterfaceError(InterfaceError::Kind::bufferOverflow).errorDescription(),
            "Reading the requested value would read past the end of the buffer");
  EXPECT_EQ(InterfaceError(InterfaceError::Kind::unexpectedOptionalTag).errorDescription(),
            "Unexpected optional tag; should be 0 or 1");
  // The class keeps an empty message as it is; only checkCallStatus substitutes a fallback.
  EXPECT_EQ(InterfaceError::corePanic("").errorDescription(), "");
}

TEST(Lift, WholeBufferMustBeUsed) {
  auto value = velmora::liftBuffer<vi::OpenedTab>(velmora::coreBufferFrom(vi::encode(vi::OpenedTab{1, 2})));
  EXPECT_EQ(*value, (vi::OpenedTab{1, 2}));
  auto extra = velmora::liftBuffer<vi::TabRest>(velmora::coreBufferFrom(std::vector<std::uint8_t>{0, 0, 0, 1, 9}));
  EXPECT_EQ(extra.error().kind(), InterfaceError::Kind::incompleteData);
  // liftBuffer stops the program on null data, so this case also relies on the core giving an
  // empty buffer a non-null pointer. The error then comes from the decoder, which finds no byte
  // for the bool.
  auto empty = velmora::liftBuffer<bool>(velmora::coreBufferFrom(std::vector<std::uint8_t>{}));
  EXPECT_EQ(empty.error().kind(), InterfaceError::Kind::bufferOverflow);
  EXPECT_EQ(velmora::liftText(velmora::coreBufferFrom(std::string_view())), "");
}

// Passes through the interface check, the call, the status check and liftText. The expected text
// has to follow the core's version.
TEST(Wrappers, CallTheLinkedCore) { EXPECT_EQ(velmora::core::coreVersion(), "0.1.0"); }

}  // namespace
