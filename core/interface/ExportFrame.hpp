#pragma once

#include <cstdint>
#include <exception>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/DecodeFailureText.hpp"
#include "core/interface/OwnedBuffer.hpp"
#include "interface/abi/CoreAbi.hpp"
#include "interface/wire/Codec.hpp"

// The frame every exported entry follows: take over the argument buffers, decode the arguments
// in order, run the core function, encode its result or declared error, and turn anything
// unexpected into status code 2. No failure crosses an entry.
namespace velmora_core::exporting {

namespace vi = velmora_interface;

// The core function that an operation runs. An area registers its functions with
// VELMORA_IMPLEMENT.
template <class Op>
struct Implementation {
  static constexpr bool built = false;
};

#define VELMORA_IMPLEMENT(Op, ...)                \
  template <>                                     \
  struct Implementation<Op> {                     \
    static constexpr bool built = true;           \
    static constexpr auto function = __VA_ARGS__; \
  };

// A string argument of an operation itself: the buffer's bytes, taken as they are (the shell
// sends UTF-8; core functions must stay within the bytes whatever they hold).
struct TextArgument {
  std::string_view text;
  operator std::string_view() const { return text; }          // NOLINT(google-explicit-constructor)
  operator std::string() const { return std::string(text); }  // NOLINT(google-explicit-constructor)
};

template <class A>
using ArgumentValue = std::conditional_t<std::is_same_v<A, std::string>, TextArgument, A>;

inline void failWith(CoreCallStatus* status, std::string_view message) noexcept {
  status->code = 2;
  try {
    status->errorBuf = makeBuffer(message);
  } catch (...) {
    status->errorBuf = CoreBuffer{0, 0, nullptr};
  }
}

// The value encoded straight into a buffer of exactly its size, which the caller owns: into the
// memory `room` holds when that suits the size, else into new memory.
template <class T>
CoreBuffer encodedBuffer(const T& value, OwnedBuffer room = {}) {
  room.resize(vi::encodedSize(value));
  vi::encodeInto(room.bytes(), value);
  return room.handOut();
}

template <class R>
R zeroResult() {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_same_v<R, CoreBuffer>) {
    return CoreBuffer{0, 0, nullptr};
  } else {
    return R{};
  }
}

template <class C>
auto take(C value) {
  if constexpr (std::is_same_v<C, CoreBuffer>) {
    return TakenBuffer(value);
  } else {
    return value;
  }
}

template <class A, class Taken>
std::expected<ArgumentValue<A>, std::string> decodeArgument(const Taken& taken) {
  if constexpr (std::is_same_v<A, bool>) {
    if (taken != 0 && taken != 1) return std::unexpected(std::string("unexpected byte for Boolean"));
    return taken == 1;
  } else if constexpr (std::is_same_v<Taken, TakenBuffer>) {
    if (!taken.fault().empty()) return std::unexpected(std::string(taken.fault()));
    if constexpr (std::is_same_v<A, std::string>) {
      auto bytes = taken.bytes();
      return TextArgument{std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())};
    } else {
      auto value = vi::decode<A>(taken.bytes(), vi::ReadMode::core);
      if (!value) return std::unexpected(decodeFailureText(value.error()));
      return std::move(*value);
    }
  } else {
    return taken;
  }
}

// A result that travels in the interface encoding.
template <class Result>
inline constexpr bool isEncodedResult =
    std::is_same_v<vi::CParam<Result>, CoreBuffer> && !std::is_same_v<Result, std::string>;

// Once the arguments are decoded, which copies what they hold, the buffers of those that are not
// top-level strings (read where they lie to the end) have served. The largest becomes the room the
// result is encoded into, when there is one to encode; the others are released at once, so that a
// large argument and the result made from it are never in memory side by side.
template <class Op, class Taken, std::size_t... I>
OwnedBuffer freeDecodedBuffers(Taken& taken, std::index_sequence<I...>) {
  OwnedBuffer room;
  (
      [&] {
        using A = std::tuple_element_t<I, typename Op::ArgTuple>;
        auto& buffer = std::get<I>(taken);
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(buffer)>, TakenBuffer> &&
                      !std::is_same_v<A, std::string>) {
          if (isEncodedResult<typename Op::Result> && buffer.capacity() > room.capacity()) {
            room = OwnedBuffer(buffer.handOver());
          } else {
            buffer.release();
          }
        }
      }(),
      ...);
  return room;
}

template <class Result>
vi::CParam<Result> encodeResult(Result&& value, OwnedBuffer room) {
  using R = std::remove_cvref_t<Result>;
  if constexpr (std::is_same_v<R, bool>) {
    return static_cast<std::int8_t>(value ? 1 : 0);
  } else if constexpr (std::is_same_v<vi::CParam<R>, R>) {
    return value;
  } else if constexpr (std::is_same_v<R, std::string>) {
    if (value.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      throw vi::EncodeError("a text result is too long for the interface");
    }
    return makeBuffer(std::string_view(value));
  } else {
    return encodedBuffer(value, std::move(room));
  }
}

template <class Op, class Invoke, class Taken, std::size_t... I>
vi::CParam<typename Op::Result> runDecoded(CoreCallStatus* status, Invoke&& invoke, Taken& taken,
                                           std::index_sequence<I...>) {
  using Result = typename Op::Result;
  using R = vi::CParam<Result>;
  std::tuple<std::optional<ArgumentValue<std::tuple_element_t<I, typename Op::ArgTuple>>>...> values;
  std::string failure;
  const bool decoded = ([&] {
    auto value = decodeArgument<std::tuple_element_t<I, typename Op::ArgTuple>>(std::get<I>(taken));
    if (!value) {
      failure = argumentFailureText(Op::argLabels[I], value.error());
      return false;
    }
    std::get<I>(values).emplace(std::move(*value));
    return true;
  }() && ...);
  if (!decoded) {
    failWith(status, failure);
    return zeroResult<R>();
  }
  OwnedBuffer room = freeDecodedBuffers<Op>(taken, std::index_sequence<I...>{});

  if constexpr (std::is_same_v<typename Op::Error, vi::NoError>) {
    if constexpr (std::is_void_v<R>) {
      invoke(std::move(*std::get<I>(values))...);
      return;
    } else {
      return encodeResult(Result(invoke(std::move(*std::get<I>(values))...)), std::move(room));
    }
  } else {
    auto outcome = invoke(std::move(*std::get<I>(values))...);
    if (!outcome) {
      // The error buffer is built before the status changes, so a failure to encode it
      // still leaves a clean status 2.
      CoreBuffer error = encodedBuffer(outcome.error());
      status->code = 1;
      status->errorBuf = error;
      return zeroResult<R>();
    }
    if constexpr (std::is_void_v<R>) {
      return;
    } else {
      return encodeResult(Result(std::move(*outcome)), std::move(room));
    }
  }
}

// Runs one entry. Every buffer argument is taken over first, so it is released on every path.
template <class Op, class Invoke, class... CArgs>
vi::CParam<typename Op::Result> runEntry(CoreCallStatus* status, Invoke&& invoke, CArgs... cargs) noexcept {
  using R = vi::CParam<typename Op::Result>;
  auto taken = std::make_tuple(take(cargs)...);
  try {
    return runDecoded<Op>(status, std::forward<Invoke>(invoke), taken, std::index_sequence_for<CArgs...>{});
  } catch (const std::exception& e) {
    const std::string_view what = e.what();
    failWith(status, what.empty() ? std::string_view("Unknown panic!") : what);
  } catch (...) {
    failWith(status, "Unknown panic!");
  }
  return zeroResult<R>();
}

// A free operation: runs the function its area registered. Every operation of the list must have
// one, so a missing registration fails the build rather than a call.
template <class Op, class... CArgs>
vi::CParam<typename Op::Result> runOperation(CoreCallStatus* status, CArgs... cargs) noexcept {
  static_assert(Implementation<Op>::built, "no core function is registered for this operation");
  return runEntry<Op>(
      status,
      [](auto&&... args) -> decltype(auto) {
        return Implementation<Op>::function(std::forward<decltype(args)>(args)...);
      },
      cargs...);
}

}  // namespace velmora_core::exporting
