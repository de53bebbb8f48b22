#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "interface/abi/CoreAbi.hpp"
#include "shell/interface/CallStatusCheck.hpp"
#include "shell/interface/CoreInterfaceCheck.hpp"
#include "shell/interface/WrapperResult.hpp"

// The one call sequence of every wrapper: check the core, lower the arguments in order, call the
// entry with a zeroed status, check the status, then lift the result.
namespace velmora {

// How a call meets a failure that its operation does not declare.
enum class UndeclaredFailure { stops, answered };

template <class Op, UndeclaredFailure Mode>
using CallResult = std::conditional_t<Mode == UndeclaredFailure::answered, AnsweredResult<Op>, WrapperResult<Op>>;

template <class A, class V>
vi::CParam<A> lowerArgument(const V& value) {
  if constexpr (std::is_same_v<A, std::string>) {
    return coreBufferFrom(std::string_view(value));
  } else if constexpr (std::is_same_v<A, bool>) {
    return static_cast<std::int8_t>(value ? 1 : 0);
  } else if constexpr (std::is_same_v<vi::CParam<A>, A>) {
    return value;
  } else {
    return encodedCoreBuffer(value);
  }
}

template <class Result, class C>
std::expected<Result, InterfaceError> liftResult(C raw) {
  if constexpr (std::is_same_v<Result, bool>) {
    return raw != 0;
  } else if constexpr (std::is_same_v<vi::CParam<Result>, Result>) {
    return raw;
  } else if constexpr (std::is_same_v<Result, std::string>) {
    return liftText(raw);
  } else {
    return liftBuffer<Result>(raw);
  }
}

template <class Op, UndeclaredFailure Mode, class Entry, class... Lowered, std::size_t... I>
CallResult<Op, Mode> finishCall(Entry entry, std::tuple<Lowered...>& lowered, std::index_sequence<I...>) {
  using Result = typename Op::Result;
  using Error = typename Op::Error;
  constexpr bool declaresError = !std::is_same_v<Error, vi::NoError> || Mode == UndeclaredFailure::answered;
  CoreCallStatus status{};

  auto fail = [&](CallError<Error> error) -> CallResult<Op, Mode> {
    if constexpr (declaresError) {
      return std::unexpected(std::move(error));
    } else {
      fatalStop(std::string(Op::label) + ": " + describeCallError<Error>(error));
    }
  };

  if constexpr (std::is_same_v<Result, vi::Unit>) {
    entry(std::get<I>(lowered)..., &status);
    if (auto error = checkCallStatus<Error>(status)) return fail(std::move(*error));
    if constexpr (declaresError)
      return {};
    else
      return;
  } else {
    auto raw = entry(std::get<I>(lowered)..., &status);
    if (auto error = checkCallStatus<Error>(status)) return fail(std::move(*error));
    auto value = liftResult<Result>(raw);
    if (!value) return fail(CallError<Error>{value.error()});
    return std::move(*value);
  }
}

template <class Op, UndeclaredFailure Mode = UndeclaredFailure::stops, class Entry, class... Values, std::size_t... I>
CallResult<Op, Mode> lowerAndCall(Entry entry, std::index_sequence<I...> seq, const Values&... values) {
  // Braced initialisation lowers the arguments in declaration order.
  std::tuple<vi::CParam<std::tuple_element_t<I, typename Op::ArgTuple>>...> lowered{
      lowerArgument<std::tuple_element_t<I, typename Op::ArgTuple>>(values)...};
  return finishCall<Op, Mode>(entry, lowered, seq);
}

// Calls a free operation's entry.
template <class Op, class Entry, class... Values>
WrapperResult<Op> callOperation(Entry entry, const Values&... values) {
  ensureCoreInterface();
  return lowerAndCall<Op, UndeclaredFailure::stops>(entry, std::index_sequence_for<Values...>{}, values...);
}

// Calls a free operation's entry and answers every failure, for the few callers that can go on
// without the answer.
template <class Op, class Entry, class... Values>
AnsweredResult<Op> callOperationAnswering(Entry entry, const Values&... values) {
  ensureCoreInterface();
  return lowerAndCall<Op, UndeclaredFailure::answered>(entry, std::index_sequence_for<Values...>{}, values...);
}

}  // namespace velmora
