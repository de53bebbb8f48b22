/*
 * Tests the call frame with made-up operations, then the exported version and buffer entries. A
 * probe struct supplies names and types, and runEntry decodes the raw arguments, runs the function
 * given and fills a result and a status. The status code tells the outcome: 0 for success, 1 for a
 * declared error in encoded form, 2 for bad arguments or an exception, with plain text. Buffers
 * returned in the result or in errorBuf must be released by the test, while well-formed argument
 * buffers pass to the frame. The buffer tests also pin how released memory is used again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/ExportFrame.hpp"
#include "core/interface/tests/EntryResult.hpp"

namespace vi = velmora_interface;
namespace ex = velmora_core::exporting;

namespace {

// An operation of the frame's own, so the frame is tested apart from any rule behind it.
struct frame_probe {
  static constexpr std::string_view name = "frame_probe";
  static constexpr std::string_view label = "frameProbe";
  using Result = vi::AddressParts;
  using Error = vi::NoError;
  using ArgTuple = std::tuple<std::string, bool, vi::TabStep, vi::RecentPage, std::optional<std::uint64_t>>;
  // Labels follow the order of ArgTuple, one for each argument. They are written in camel case
  // here but reported in snake case: onlySecureContent appears in a failure as
  // 'only_secure_content'.
  static constexpr std::array<std::string_view, 5> argLabels = {"input", "onlySecureContent", "step", "page", "active"};
};

// An operation with a declared error and a plain integer result, for the paths where the function
// returns std::expected or throws.
struct store_probe {
  static constexpr std::string_view name = "store_probe";
  static constexpr std::string_view label = "storeProbe";
  using Result = std::uint64_t;
  using Error = vi::StorageError;
  using ArgTuple = std::tuple<std::int64_t>;
  static constexpr std::array<std::string_view, 1> argLabels = {"nowMs"};
};

// Skips encoding, so a test can pass bytes that encode would not produce.
CoreBuffer raw(std::vector<std::uint8_t> bytes) { return ex::makeBuffer(bytes); }

// Reads the bytes as they are and copies them; the buffer still has to be released.
std::string errorText(const CoreBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.data), static_cast<std::size_t>(buffer.len));
}

// What a probe run left behind. calls counts how often the function ran, so 0 shows that the
// arguments were refused before it was reached.
struct Outcome {
  CoreCallStatus status{};
  CoreBuffer result{};
  int calls = 0;
};

// Runs the probe with the given buffers; the function behind it records that it ran.
Outcome runProbe(CoreBuffer input, std::int8_t secure, CoreBuffer step, CoreBuffer page, CoreBuffer active) {
  Outcome out;
  out.result = ex::runEntry<frame_probe>(
      &out.status,
      [&](std::string_view text, bool onlySecure, vi::TabStep, const vi::RecentPage& recent,
          std::optional<std::uint64_t>) {
        ++out.calls;
        // The answer mirrors the arguments: the flag picks the security, the text becomes the host
        // and the page's title the last part. A wrongly passed argument therefore shows in the
        // result.
        return vi::AddressParts{onlySecure ? vi::AddressSecurity::secure : vi::AddressSecurity::unmarked,
                                std::string(text), recent.title};
      },
      input, secure, step, page, active);
  return out;
}

// Fills in a good text for tests that are about the other four arguments.
Outcome runProbe(std::int8_t secure, CoreBuffer step, CoreBuffer page, CoreBuffer active) {
  return runProbe(ex::makeBuffer(std::string_view("example.org")), secure, step, page, active);
}

// These make a new buffer on each call, since a run takes its arguments over.
CoreBuffer goodStep() { return velmora_test::encodedArgument(vi::TabStep::next); }
CoreBuffer goodPage() { return velmora_test::encodedArgument(vi::RecentPage{"https://a", "A"}); }
CoreBuffer goodActive() { return velmora_test::encodedArgument(std::optional<std::uint64_t>(3)); }

// Serves for results and error texts alike, with its own status so that the one under test is not
// changed.
void freeResult(const CoreBuffer& buffer) {
  CoreCallStatus status{};
  vi::velmora_core_buffer_free(buffer, &status);
  EXPECT_EQ(status.code, 0);
}

TEST(ExportFrame, SuccessLeavesTheStatusAsPassed) {
  auto out = runProbe(1, goodStep(), goodPage(), goodActive());
  CoreCallStatus zero{};
  // Compares the whole status, not just the code, so a touched errorBuf would show too.
  EXPECT_EQ(std::memcmp(&out.status, &zero, sizeof zero), 0);
  auto parts = vi::decode<vi::AddressParts>(std::span(out.result.data, out.result.len), vi::ReadMode::shell);
  ASSERT_TRUE(parts);
  EXPECT_EQ(*parts, (vi::AddressParts{vi::AddressSecurity::secure, "example.org", "A"}));
  freeResult(out.result);
}

// One bad call: the bytes for each argument after the text, and the exact message expected.
struct FrameFailure {
  const char* name;
  std::int8_t secure;
  std::vector<std::uint8_t> step;
  std::vector<std::uint8_t> page;
  std::vector<std::uint8_t> active;
  const char* message;
};

class ExportFrameFailures : public ::testing::TestWithParam<FrameFailure> {};

TEST_P(ExportFrameFailures, ReportTheFirstFailingArgumentByItsCoreName) {
  const auto& c = GetParam();
  auto out = runProbe(c.secure, raw(c.step), raw(c.page), raw(c.active));
  EXPECT_EQ(out.status.code, 2);
  // Even when the last argument is the bad one, the function must not have run.
  EXPECT_EQ(out.calls, 0);
  EXPECT_EQ(errorText(out.status.errorBuf), c.message);
  // A refused call returns no result memory, so the error text is the only buffer to release.
  EXPECT_EQ(out.result.data, nullptr);
  freeResult(out.status.errorBuf);
}

// Enums travel as four bytes, highest first, counted from 1. TabStep accepts 1 and 2, which is why
// the cases below try 0 and 3.
const std::vector<std::uint8_t> kNext = {0, 0, 0, 1};
const std::vector<std::uint8_t> kPage = vi::encode(vi::RecentPage{"https://a", "A"});
// A lone tag byte 0 stands for an empty optional.
const std::vector<std::uint8_t> kActive = {0};

// Takes its argument by value, so kPage itself is not changed.
std::vector<std::uint8_t> withExtraByte(std::vector<std::uint8_t> bytes) {
  bytes.push_back(0);
  return bytes;
}

// Arguments are checked from left to right: in the last case step and active are both bad, but
// step alone is reported. The figures in brackets are bytes left against bytes needed, so a text
// announcing 5 bytes with one present gives (1 < 5). Case names come from the name field and must
// be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportFrameFailures,
    ::testing::Values(
        FrameFailure{"booleanTwo", 2, kNext, kPage, kActive,
                     "Failed to convert arg 'only_secure_content':\nunexpected byte for Boolean"},
        FrameFailure{"enumZero",
                     1,
                     {0, 0, 0, 0},
                     kPage,
                     kActive,
                     "Failed to convert arg 'step':\nInvalid TabStep enum value: 0"},
        FrameFailure{"enumOnePast",
                     1,
                     {0, 0, 0, 3},
                     kPage,
                     kActive,
                     "Failed to convert arg 'step':\nInvalid TabStep enum value: 3"},
        FrameFailure{"enumEmpty",
                     1,
                     {},
                     kPage,
                     kActive,
                     "Failed to convert arg 'step':\nnot enough bytes remaining in buffer (0 < 4)"},
        FrameFailure{"recordExtraByte", 1, kNext, withExtraByte(kPage), kActive,
                     "Failed to convert arg 'page':\njunk data left in buffer after lifting (count: 1)"},
        FrameFailure{
            "optionalTagTwo", 1, kNext, kPage, {2}, "Failed to convert arg 'active':\nunexpected tag byte for Option"},
        FrameFailure{"nestedTextShort",
                     1,
                     kNext,
                     {0, 0, 0, 5, 'a'},
                     kActive,
                     "Failed to convert arg 'page':\nnot enough bytes remaining in buffer (1 < 5)"},
        FrameFailure{"firstOfTwoBadArguments",
                     1,
                     {0, 0, 0, 9},
                     kPage,
                     {7},
                     "Failed to convert arg 'step':\nInvalid TabStep enum value: 9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExportFrame, NestedTextMustBeUtf8) {
  // The page's first text has length 1 and holds 0xFF, followed by an empty second text. The
  // lengths are right, so the encoding of the text is the sole reason to refuse it.
  auto out = runProbe(1, goodStep(), raw({0, 0, 0, 1, 0xFF, 0, 0, 0, 0}), goodActive());
  EXPECT_EQ(out.status.code, 2);
  EXPECT_TRUE(errorText(out.status.errorBuf).starts_with("Failed to convert arg 'page':\n"));
  freeResult(out.status.errorBuf);
}

TEST(ExportFrame, MalformedArgumentBufferIsReportedAndNotReleased) {
  // The bytes are a valid step and lie on the stack, so the shape of the buffer is the only fault,
  // and releasing it would be an error.
  std::uint8_t bytes[4] = {0, 0, 0, 1};
  // len above capacity: the core must neither read nor free it.
  auto out = runProbe(1, CoreBuffer{2, 4, bytes}, goodPage(), goodActive());
  EXPECT_EQ(out.status.code, 2);
  EXPECT_EQ(out.calls, 0);
  EXPECT_NE(errorText(out.status.errorBuf).find("step"), std::string::npos);
  freeResult(out.status.errorBuf);
}

TEST(ExportFrame, TopLevelTextIsTakenAsItIs) {
  // Unlike text nested in a record, a top-level text is not checked, so 0xFF reaches the function
  // and the call succeeds.
  auto out = runProbe(raw({'a', 0xFF, 'b'}), 0, goodStep(), goodPage(), goodActive());
  ASSERT_EQ(out.status.code, 0);
  auto parts = vi::decode<vi::AddressParts>(std::span(out.result.data, out.result.len), vi::ReadMode::shell);
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // \xBD escape.
  EXPECT_EQ(parts->host,
            "a\xEF\xBF\xBD"
            "b");  // the shell's lenient reading of the raw byte
  freeResult(out.result);
}

TEST(ExportFrame, FailuresInsideTheCoreBecomeStatusTwo) {
  struct Case {
    std::function<void()> fail;
    const char* message;
  };
  // An exception derived from std::exception passes its what() text on; anything else, such as a
  // thrown int, gets a fixed text.
  for (const auto& c : {Case{[] { throw std::runtime_error("index out of range"); }, "index out of range"},
                        Case{[] { throw 42; }, "Unknown panic!"}}) {
    CoreCallStatus status{};
    auto result = ex::runEntry<store_probe>(
        &status,
        [&](std::int64_t) -> std::expected<std::uint64_t, vi::StorageError> {
          // fail throws in both cases, so the return below is there only to complete the lambda.
          c.fail();
          return 0;
        },
        std::int64_t{1});
    EXPECT_EQ(status.code, 2);
    // On failure the integer result is 0, which is also a possible answer, so callers must look at
    // the code first.
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(errorText(status.errorBuf), c.message);
    freeResult(status.errorBuf);
  }
}

TEST(ExportFrame, DeclaredErrorIsCodeOneWithTheEncodedError) {
  CoreCallStatus status{};
  auto result = ex::runEntry<store_probe>(
      &status,
      [](std::int64_t) -> std::expected<std::uint64_t, vi::StorageError> {
        return std::unexpected(vi::StorageError{vi::StorageError::Failed{"SQLITE_BUSY"}});
      },
      std::int64_t{1});
  EXPECT_EQ(status.code, 1);
  EXPECT_EQ(result, 0u);
  // With code 1 the error buffer holds an encoded StorageError, not text as with code 2, so it has
  // to be decoded.
  auto error = vi::decode<vi::StorageError>(std::span(status.errorBuf.data, status.errorBuf.len), vi::ReadMode::shell);
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, (vi::StorageError{vi::StorageError::Failed{"SQLITE_BUSY"}}));
  freeResult(status.errorBuf);
}

TEST(ExportEntries, VersionsAndTheCoreVersionText) {
  // These literals are fixed on purpose: changing the interface or core version means changing
  // them here as well.
  EXPECT_EQ(vi::velmora_core_interface_version(), 30u);
  CoreCallStatus status{};
  CoreBuffer version = vi::velmora_core_call_core_version(&status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(errorText(version), "0.1.0");
  EXPECT_EQ(version.len, 5u);
  freeResult(version);
}

TEST(ExportEntries, BufferFromBytes) {
  CoreCallStatus status{};
  // A null pointer is accepted when the length is 0. The buffer made from it has a non-null data
  // pointer despite its capacity of 0, and is still released.
  CoreBuffer empty = vi::velmora_core_buffer_from_bytes(ShellBytes{0, nullptr}, &status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(empty.capacity, 0u);
  EXPECT_EQ(empty.len, 0u);
  EXPECT_NE(empty.data, nullptr);
  freeResult(empty);

  const std::uint8_t bytes[3] = {1, 2, 3};
  CoreBuffer copy = vi::velmora_core_buffer_from_bytes(ShellBytes{3, bytes}, &status);
  EXPECT_EQ(copy.capacity, 3u);
  EXPECT_EQ(copy.len, 3u);
  // The data must be a copy at another address, so the caller's bytes need not outlive the call.
  EXPECT_NE(copy.data, bytes);
  EXPECT_EQ(std::memcmp(copy.data, bytes, 3), 0);
  freeResult(copy);

  // Two refusals: a null pointer with a length of 3, and a negative length with a valid pointer.
  for (ShellBytes bad : {ShellBytes{3, nullptr}, ShellBytes{-1, bytes}}) {
    CoreCallStatus failed{};
    CoreBuffer none = vi::velmora_core_buffer_from_bytes(bad, &failed);
    EXPECT_EQ(failed.code, 2);
    EXPECT_EQ(none.data, nullptr);
    freeResult(failed.errorBuf);
  }
}

TEST(ExportEntries, BufferAllocMakesABufferOfTheLengthAskedFor) {
  CoreCallStatus status{};
  CoreBuffer empty = vi::velmora_core_buffer_alloc(0, &status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(empty.capacity, 0u);
  EXPECT_EQ(empty.len, 0u);
  EXPECT_NE(empty.data, nullptr);
  freeResult(empty);

  CoreBuffer filled = vi::velmora_core_buffer_alloc(3, &status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(filled.capacity, 3u);
  EXPECT_EQ(filled.len, 3u);
  ASSERT_NE(filled.data, nullptr);
  // Writes all three bytes to show that the memory can be used up to its length.
  std::memcpy(filled.data, "abc", 3);
  freeResult(filled);

  // A negative length is refused with a message that names the entry, before any memory is handed
  // out.
  CoreCallStatus failed{};
  CoreBuffer none = vi::velmora_core_buffer_alloc(-1, &failed);
  EXPECT_EQ(failed.code, 2);
  EXPECT_EQ(errorText(failed.errorBuf), "velmora_core_buffer_alloc: negative length");
  EXPECT_EQ(none.data, nullptr);
  freeResult(failed.errorBuf);
}

TEST(ExportEntries, TheMemoryOfALargeReleasedBufferServesTheNextOneOfAboutItsSize) {
  constexpr std::int32_t mib = 1 << 20;
  CoreCallStatus status{};
  // The 2 MiB block is kept after its release and serves the request for 1.5 MiB. capacity then
  // still tells the block's true size, 2 MiB, while len is what was asked for.
  CoreBuffer large = vi::velmora_core_buffer_alloc(2 * mib, &status);
  ASSERT_EQ(status.code, 0);
  std::uint8_t* const memory = large.data;
  vi::velmora_core_buffer_free(large, &status);
  CoreBuffer smaller = vi::velmora_core_buffer_alloc(3 * mib / 2, &status);
  EXPECT_EQ(smaller.data, memory);
  EXPECT_EQ(smaller.capacity, 2u * mib);
  EXPECT_EQ(smaller.len, 3u * mib / 2);
  freeResult(smaller);

  // Far smaller or larger buffers get memory of their own and leave the kept memory kept.
  for (std::int32_t size : {mib / 2, mib - 1, 3 * mib}) {
    // Measured against the kept 2 MiB: 1 MiB less one byte is just under half, so it gets its own
    // memory, and 3 MiB does not fit. In both cases capacity equals the size asked for.
    CoreBuffer other = vi::velmora_core_buffer_alloc(size, &status);
    EXPECT_EQ(other.capacity, static_cast<std::uint64_t>(size));
    EXPECT_EQ(other.len, static_cast<std::uint64_t>(size));
    freeResult(other);
    // The 3 MiB buffer released last is the one kept now; the 2 MiB memory went back.
  }
  // 2 MiB is two thirds of the 3 MiB block now kept, close enough for it to serve.
  CoreBuffer again = vi::velmora_core_buffer_alloc(2 * mib, &status);
  EXPECT_EQ(again.capacity, 3u * mib) << "the last large buffer released serves";
  EXPECT_EQ(again.len, 2u * mib);
  std::memset(again.data, 1, again.len);
  freeResult(again);
  // The vector is gone once this statement ends, so reading the last byte afterwards shows that
  // the bytes were copied.
  CoreBuffer copied = ex::makeBuffer(std::span<const std::uint8_t>(std::vector<std::uint8_t>(3 * mib, 7)));
  EXPECT_EQ(copied.capacity, 3u * mib);
  EXPECT_EQ(copied.data[3 * mib - 1], 7);
  freeResult(copied);
}

// An operation whose result is made from a large argument, as a restored session is from the saved one.
struct echo_probe {
  static constexpr std::string_view name = "echo_probe";
  static constexpr std::string_view label = "echoProbe";
  using Result = vi::RecentPage;
  using Error = vi::NoError;
  using ArgTuple = std::tuple<std::string, vi::RecentPage, std::optional<std::uint64_t>>;
  // title is a top-level text and is not decoded into memory of its own; page is the largest
  // argument that is decoded.
  static constexpr std::array<std::string_view, 3> argLabels = {"title", "page", "active"};
};

struct EchoCase {
  const char* name;
  std::size_t titleBytes;     // of the page argument
  std::size_t newTitleBytes;  // of the result, from the text argument
  bool inTheArgumentsMemory;  // the result lands where the page argument was
};

class ExportFrameEchoes : public ::testing::TestWithParam<EchoCase> {};

TEST_P(ExportFrameEchoes, TheResultReusesTheLargestDecodedArgumentsMemoryWhenItsSizeSuits) {
  const auto& c = GetParam();
  const vi::RecentPage page{"https://a.example/", std::string(c.titleBytes, 'p')};
  CoreBuffer pageBuffer = velmora_test::encodedArgument(page);
  // Address and capacity are noted before the call, because the call takes pageBuffer over.
  // Afterwards the pointer is compared, not read.
  const std::uint8_t* pageMemory = pageBuffer.data;
  const std::uint64_t pageCapacity = pageBuffer.capacity;
  const std::string title(c.newTitleBytes, 't');
  CoreCallStatus status{};
  // The title is a top-level string, read where it lies: it must outlast the decoded arguments.
  const CoreBuffer result = ex::runEntry<echo_probe>(
      &status,
      [](std::string_view text, vi::RecentPage recent, std::optional<std::uint64_t>) {
        // recent is the lambda's own value, so changing its title does not touch the encoded
        // argument.
        recent.title = std::string(text);
        return recent;
      },
      ex::makeBuffer(std::string_view(title)), pageBuffer,
      velmora_test::encodedArgument(std::optional<std::uint64_t>(7)));
  ASSERT_EQ(status.code, 0);
  auto echoed = vi::decode<vi::RecentPage>(std::span(result.data, result.len), vi::ReadMode::shell);
  ASSERT_TRUE(echoed);
  EXPECT_EQ(*echoed, (vi::RecentPage{page.url, title}));
  // len must match the encoded size exactly, even when the block behind it is larger.
  EXPECT_EQ(result.len, vi::encode(*echoed).size());
  if (c.inTheArgumentsMemory) {
    EXPECT_EQ(result.data, pageMemory);
    EXPECT_EQ(result.capacity, pageCapacity);
  } else {
    // A result in memory of its own is sized exactly, with no spare capacity.
    EXPECT_EQ(result.capacity, result.len);
  }
  freeResult(result);
}

// With two four-byte lengths and an 18-byte url, a record takes 26 bytes plus its title. The page
// is thus 4026 bytes: a result of 2526 reuses it, one of 126 is too small to, and one of 9026 does
// not fit. With empty titles both are 26 bytes, and the memory is reused.
INSTANTIATE_TEST_SUITE_P(Cases, ExportFrameEchoes,
                         ::testing::Values(EchoCase{"SameSize", 4000, 4000, true},
                                           EchoCase{"Smaller", 4000, 2500, true},
                                           EchoCase{"FarSmaller", 4000, 100, false},
                                           EchoCase{"Larger", 4000, 9000, false}, EchoCase{"EmptyPage", 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExportEntries, BufferFreeRefusesMalformedBuffers) {
  std::uint8_t byte = 0;
  // The first claims a byte behind a null pointer; the second has len above capacity and points at
  // the stack, so it must not be released.
  for (CoreBuffer bad : {CoreBuffer{0, 1, nullptr}, CoreBuffer{1, 2, &byte}}) {
    CoreCallStatus status{};
    vi::velmora_core_buffer_free(bad, &status);
    EXPECT_EQ(status.code, 2);
    freeResult(status.errorBuf);
  }
  CoreCallStatus status{};
  // An all-zero buffer is accepted and does nothing, so a caller can release the empty result of a
  // failed call like any other.
  vi::velmora_core_buffer_free(CoreBuffer{0, 0, nullptr}, &status);
  EXPECT_EQ(status.code, 0);
}

}  // namespace
