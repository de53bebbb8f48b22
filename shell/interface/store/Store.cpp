/*
 * Opens the core's store, keeps its handle and runs the store's methods on it. A successful open
 * yields a handle that adopt wraps in a shared Store, and the destructor gives that reference
 * back. The generated methods go through callMethod, which takes a further reference with
 * cloneHandle and passes it to the entry ahead of the lowered arguments.
 */
#include "shell/interface/store/Store.hpp"

#include <string>

namespace velmora::core {

namespace {

// Checks a status that declares no error; any failure stops the program.
void requireSuccess(CoreCallStatus& status, const char* what) {
  if (auto error = checkCallStatus<vi::NoError>(status)) {
    fatalStop(std::string(what) + ": " + describeCallError<vi::NoError>(*error));
  }
}

// On failure no Store is made and only the error moves on. On success the handle's reference
// belongs to the new Store, so nothing else may free it.
Store::Opened adopt(std::expected<std::uint64_t, CallError<StorageError>>&& handle) {
  if (!handle) return std::unexpected(std::move(handle.error()));
  return std::make_shared<Store>(*handle);
}

}  // namespace

Store::Opened Store::open(std::string_view path, std::string_view keyHex, std::int64_t nowMs) {
  return adopt(callOperation<store_ops::open>(&velmora_core_store_open, path, keyHex, nowMs));
}

Store::Opened Store::openInMemory(std::int64_t nowMs) {
  return adopt(callOperation<store_ops::open_in_memory>(&velmora_core_store_open_in_memory, nowMs));
}

Store::~Store() {
  // Zero marks a Store built from NoHandle, which has no reference to give back.
  if (handle_ == 0) return;
  ensureCoreInterface();
  CoreCallStatus status{};
  velmora_core_store_free(handle_, &status);
  // A failed release aborts rather than throws, so no exception leaves the destructor.
  requireSuccess(status, "releasing the store");
}

std::uint64_t Store::cloneHandle() {
  ensureCoreInterface();
  CoreCallStatus status{};
  const std::uint64_t handle = velmora_core_store_clone(handle_, &status);
  requireSuccess(status, "taking a store reference");
  return handle;
}

#define VELMORA_SHELL_PARAM_I(t, n) ShellParam<t> n
#define VELMORA_SHELL_PARAM(unused, pair) VELMORA_SHELL_PARAM_I pair
#define VELMORA_SHELL_ARG_I(t, n) , n
#define VELMORA_SHELL_ARG(unused, pair) VELMORA_SHELL_ARG_I pair

#define VELMORA_STORE_METHOD(snake, camel, Result, ...)                                                       \
  WrapperResult<store_ops::snake> Store::camel(VELMORA_FOR_EACH_COMMA(VELMORA_SHELL_PARAM, _, __VA_ARGS__)) { \
    return callMethod<store_ops::snake>(                                                                      \
        &velmora_core_call_store_##snake VELMORA_FOR_EACH(VELMORA_SHELL_ARG, _, __VA_ARGS__));                \
  }
#include "interface/ops/StoreMethods.def"
#undef VELMORA_STORE_METHOD

}  // namespace velmora::core
