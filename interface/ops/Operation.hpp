#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "interface/types/AllTypes.hpp"
#include "interface/wire/ForEach.hpp"

namespace velmora_interface {

// Spellings used by the operation lists.
using String = std::string;
template <class T>
using Seq = std::vector<T>;
template <class T>
using Opt = std::optional<T>;

// The error type of an operation that declares none.
struct NoError {};

}  // namespace velmora_interface

#define VELMORA_OP_ARG_TYPE(t, n) t
#define VELMORA_OP_ARG_NAME(t, n) #n
#define VELMORA_OP_APPLY_TYPE(unused, pair) VELMORA_OP_ARG_TYPE pair
#define VELMORA_OP_APPLY_NAME(unused, pair) VELMORA_OP_ARG_NAME pair
