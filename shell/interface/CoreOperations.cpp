/*
 * Defines the free operations' wrappers by including their list under a macro that turns an entry
 * into a function forwarding to callOperation.
 */
#include "shell/interface/CoreOperations.hpp"

namespace velmora::core {

#define VELMORA_SHELL_PARAM_I(t, n) ShellParam<t> n
// A pair arrives in parentheses and so becomes the inner macro's argument list: (T, x) gives
// ShellParam<T> x.
#define VELMORA_SHELL_PARAM(unused, pair) VELMORA_SHELL_PARAM_I pair
#define VELMORA_SHELL_ARG_I(t, n) , n
#define VELMORA_SHELL_ARG(unused, pair) VELMORA_SHELL_ARG_I pair

#define VELMORA_OPERATION(snake, camel, Result, Error, ...)                                                           \
  WrapperResult<ops::snake> camel(VELMORA_FOR_EACH_COMMA(VELMORA_SHELL_PARAM, _, __VA_ARGS__)) {                      \
    return callOperation<ops::snake>(&velmora_core_call_##snake VELMORA_FOR_EACH(VELMORA_SHELL_ARG, _, __VA_ARGS__)); \
  }
#include "interface/ops/FreeOperations.def"
#undef VELMORA_OPERATION

}  // namespace velmora::core
