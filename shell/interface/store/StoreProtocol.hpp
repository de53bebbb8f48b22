#pragma once

#include "shell/interface/CoreCall.hpp"

// The store's methods as an interface, in the order of the store handle's method table, so the
// storage gateway's users can be given a fake in tests.
namespace velmora::core {

using namespace velmora_interface;  // the method list names the interface types unqualified

#define VELMORA_SHELL_PARAM_I(t, n) ShellParam<t> n
#define VELMORA_SHELL_PARAM(unused, pair) VELMORA_SHELL_PARAM_I pair

class StoreProtocol {
 public:
  virtual ~StoreProtocol() = default;

#define VELMORA_STORE_METHOD(snake, camel, Result, ...) \
  virtual WrapperResult<store_ops::snake> camel(VELMORA_FOR_EACH_COMMA(VELMORA_SHELL_PARAM, _, __VA_ARGS__)) = 0;
#include "interface/ops/StoreMethods.def"
#undef VELMORA_STORE_METHOD
};

#undef VELMORA_SHELL_PARAM_I
#undef VELMORA_SHELL_PARAM

}  // namespace velmora::core
