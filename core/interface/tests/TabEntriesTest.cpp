#include <gtest/gtest.h>

#include "core/interface/BufferMemory.hpp"
#include "interface/abi/CoreAbi.hpp"
#include "interface/wire/Codec.hpp"

namespace vi = velmora_interface;
using velmora_core::exporting::makeBuffer;

namespace {

template <class T>
CoreBuffer argument(const T& value) {
  return makeBuffer(vi::encode(value));
}

// Decodes and frees a result buffer of a call that succeeded.
template <class T>
T result(CoreBuffer buffer, const CoreCallStatus& status) {
  EXPECT_EQ(status.code, 0) << (status.code ? std::string(reinterpret_cast<const char*>(status.errorBuf.data), status.errorBuf.len) : "");
  auto value = vi::decode<T>(std::span<const std::uint8_t>(buffer.data, buffer.len), vi::ReadMode::shell);
  CoreCallStatus freed{};
  vi::velmora_core_buffer_free(buffer, &freed);
  EXPECT_TRUE(value.has_value());
  return value ? std::move(*value) : T{};
}

}  // namespace

TEST(TabEntries, NestNameThroughTheEntry) {
  CoreCallStatus status{};
  const CoreBuffer out =
      vi::velmora_core_call_nest_name(makeBuffer("  WORK  "), argument(std::vector<std::string>{"Home"}), &status);
  EXPECT_EQ(result<std::optional<std::string>>(out, status), std::optional<std::string>("WORK"));

  CoreCallStatus clash{};
  const CoreBuffer none =
      vi::velmora_core_call_nest_name(makeBuffer("home"), argument(std::vector<std::string>{" Home"}), &clash);
  EXPECT_EQ(result<std::optional<std::string>>(none, clash), std::nullopt);
}

TEST(TabEntries, AdjacentAndAfterDeleteThroughTheEntries) {
  const std::vector<std::string> ids{"A", "B", "C"};
  CoreCallStatus status{};
  const CoreBuffer previous = vi::velmora_core_call_adjacent_nest(
      argument(ids), argument(std::optional<std::string>("A")), argument(vi::TabStep::previous), &status);
  EXPECT_EQ(result<std::optional<std::string>>(previous, status), std::optional<std::string>("C"));

  CoreCallStatus after{};
  const CoreBuffer shown = vi::velmora_core_call_nest_after_delete(
      argument(ids), argument(std::optional<std::string>("C")), makeBuffer("C"), &after);
  EXPECT_EQ(result<std::optional<std::string>>(shown, after), std::optional<std::string>("B"));
}

TEST(TabEntries, MalformedListIsRefusedNamingTheArgument) {
  CoreCallStatus status{};
  const std::uint8_t junk[] = {0xFF, 0xFF, 0xFF};
  const CoreBuffer out =
      vi::velmora_core_call_nest_name(makeBuffer("x"), makeBuffer(std::span<const std::uint8_t>(junk)), &status);
  ASSERT_NE(status.code, 0);
  const std::string message(reinterpret_cast<const char*>(status.errorBuf.data), status.errorBuf.len);
  EXPECT_NE(message.find("others"), std::string::npos) << message;
  CoreCallStatus freed{};
  vi::velmora_core_buffer_free(status.errorBuf, &freed);
  (void)out;
}
