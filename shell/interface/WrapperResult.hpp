#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <type_traits>

#include "interface/ops/Operations.hpp"
#include "shell/interface/InterfaceError.hpp"

// What the wrappers of the core's operations take and answer. Only types: a file that declares or
// calls a wrapper needs no part of the wire codec.
namespace velmora {

namespace vi = velmora_interface;

template <class A>
using ShellParam = std::conditional_t<std::is_same_v<A, std::string>, std::string_view,
                                      std::conditional_t<std::is_scalar_v<A>, A, const A&>>;

template <class Result>
using PlainResult = std::conditional_t<std::is_same_v<Result, vi::Unit>, void, Result>;

// What a wrapper answers: the result itself for an operation without a declared error (any
// failure stops the program), or the result or a call error.
template <class Op>
using WrapperResult =
    std::conditional_t<std::is_same_v<typename Op::Error, vi::NoError>, PlainResult<typename Op::Result>,
                       std::expected<PlainResult<typename Op::Result>, CallError<typename Op::Error>>>;

// What a call answers when every failure is to come back to the caller, also for an operation
// without a declared error (whose plain wrapper stops the program instead).
template <class Op>
using AnsweredResult = std::expected<PlainResult<typename Op::Result>, CallError<typename Op::Error>>;

}  // namespace velmora
