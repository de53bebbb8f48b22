// The exported entry of every free operation, generated from the operation list.
#include "core/interface/ExportFrame.hpp"
#include "core/interface/exports/AllExports.hpp"

#define VELMORA_ENTRY_ARG_I(t, n) , n
// The pair arrives in parentheses, so writing it after the other macro's name turns it into that
// macro's argument list: (T, url) ends up as ", url".
#define VELMORA_ENTRY_ARG(unused, pair) VELMORA_ENTRY_ARG_I pair

namespace velmora_interface {
extern "C" {

// Each argument brings its own leading comma, so none stands between status and the first one
// here. The arguments pass on in list order, which runDecoded relies on to match them with
// ArgTuple and argLabels.
#define VELMORA_OPERATION(snake, camel, Result, Error, ...)                                                         \
  VELMORA_CORE_API CParam<Result> velmora_core_call_##snake(VELMORA_C_PARAMS(__VA_ARGS__) CoreCallStatus* status) { \
    return ::velmora_core::exporting::runOperation<ops::snake>(                                                     \
        status VELMORA_FOR_EACH(VELMORA_ENTRY_ARG, _, __VA_ARGS__));                                                \
  }
#include "interface/ops/FreeOperations.def"
#undef VELMORA_OPERATION

}  // extern "C"
}  // namespace velmora_interface
