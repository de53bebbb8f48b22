#pragma once

#include "shell/interface/CoreCall.hpp"

// One wrapper per free operation of the core, named as the operation in lowerCamelCase. They are
// defined once, in CoreOperations.cpp, so that the codec of every record is compiled there alone
// and not again in each file that calls a wrapper.
namespace velmora::core {

using namespace velmora_interface;  // the operation lists name the interface types unqualified

#define VELMORA_SHELL_PARAM_I(t, n) ShellParam<t> n
#define VELMORA_SHELL_PARAM(unused, pair) VELMORA_SHELL_PARAM_I pair

#define VELMORA_OPERATION(snake, camel, Result, Error, ...) \
  WrapperResult<ops::snake> camel(VELMORA_FOR_EACH_COMMA(VELMORA_SHELL_PARAM, _, __VA_ARGS__));
#include "interface/ops/FreeOperations.def"
#undef VELMORA_OPERATION

#undef VELMORA_SHELL_PARAM_I
#undef VELMORA_SHELL_PARAM

}  // namespace velmora::core
