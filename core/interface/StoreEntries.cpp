// The store object's exported entries: its two constructors, clone and free, and one entry per
// store method, generated from the method list.
#include <strings.h>

#include "core/interface/ExportFrame.hpp"
#include "core/interface/StoreHandles.hpp"

namespace velmora_core::exporting {

namespace {

constexpr std::string_view kStaleHandle = "the store handle names no open store";

// A method entry: takes over the caller's reference, runs the method under the frame, and
// releases the reference on every path.
template <class Op, class Method, class... CArgs>
vi::CParam<typename Op::Result> runStoreMethod(std::uint64_t handle, CoreCallStatus* status, Method method,
                                               CArgs... cargs) noexcept {
  auto store = StoreHandles::find(handle);
  if (!store) {
    auto taken = std::make_tuple(take(cargs)...);  // the argument buffers are released all the same
    (void)taken;
    failWith(status, kStaleHandle);
    return zeroResult<vi::CParam<typename Op::Result>>();
  }
  struct ReleaseOnExit {
    std::uint64_t handle;
    ~ReleaseOnExit() { StoreHandles::release(handle); }
  } release{handle};
  return runEntry<Op>(
      status, [&](auto&&... args) -> decltype(auto) { return method(*store, std::forward<decltype(args)>(args)...); },
      cargs...);
}

// Registers a newly opened store, or passes its error on.
std::expected<std::uint64_t, vi::StorageError> registered(
    storage::StorageResult<std::unique_ptr<storage::Store>> opened) {
  if (!opened) return std::unexpected(std::move(opened.error()));
  return StoreHandles::add(std::move(*opened));
}

}  // namespace

}  // namespace velmora_core::exporting

#define VELMORA_STORE_ENTRY_ARG_I(t, n) , n
#define VELMORA_STORE_ENTRY_ARG(unused, pair) VELMORA_STORE_ENTRY_ARG_I pair

namespace velmora_interface {
extern "C" {

VELMORA_CORE_API std::uint64_t velmora_core_store_open(CoreBuffer path, CoreBuffer keyHex, std::int64_t nowMs,
                                                       CoreCallStatus* status) {
  using namespace velmora_core::exporting;
  return runEntry<store_ops::open>(
      status,
      [](std::string_view pathText, std::string_view key, std::int64_t now) {
        auto result = registered(velmora_core::storage::Store::open(pathText, key, now));
        // The key's bytes live in an argument buffer the frame frees right after this call;
        // wipe them first so no copy of the key outlives the call.
        explicit_bzero(const_cast<char*>(key.data()), key.size());
        return result;
      },
      path, keyHex, nowMs);
}

VELMORA_CORE_API std::uint64_t velmora_core_store_open_in_memory(std::int64_t nowMs, CoreCallStatus* status) {
  using namespace velmora_core::exporting;
  return runEntry<store_ops::open_in_memory>(
      status, [](std::int64_t now) { return registered(velmora_core::storage::Store::open_in_memory(now)); }, nowMs);
}

VELMORA_CORE_API std::uint64_t velmora_core_store_clone(std::uint64_t handle, CoreCallStatus* status) {
  using namespace velmora_core::exporting;
  if (!StoreHandles::retain(handle)) {
    failWith(status, kStaleHandle);
    return 0;
  }
  return handle;
}

VELMORA_CORE_API void velmora_core_store_free(std::uint64_t handle, CoreCallStatus* status) {
  using namespace velmora_core::exporting;
  if (!StoreHandles::release(handle)) failWith(status, kStaleHandle);
}

#define VELMORA_STORE_METHOD(snake, camel, Result, ...)                             \
  VELMORA_CORE_API CParam<Result> velmora_core_call_store_##snake(                  \
      std::uint64_t handle, VELMORA_C_PARAMS(__VA_ARGS__) CoreCallStatus* status) { \
    return ::velmora_core::exporting::runStoreMethod<store_ops::snake>(             \
        handle, status, [](::velmora_core::storage::Store& store, auto&&... args) { \
          return store.snake(std::forward<decltype(args)>(args)...);                \
        } VELMORA_FOR_EACH(VELMORA_STORE_ENTRY_ARG, _, __VA_ARGS__));               \
  }
#include "interface/ops/StoreMethods.def"
#undef VELMORA_STORE_METHOD

}  // extern "C"
}  // namespace velmora_interface
