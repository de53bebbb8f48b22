#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string_view>

#include "shell/interface/store/StoreProtocol.hpp"

// The shell's handle to the core's opened store. It owns one reference on the core's store
// object for its whole life; every method call takes one more reference for the length of the
// call. The core closes the database when the last reference goes.
namespace velmora::core {

#define VELMORA_SHELL_PARAM_I(t, n) ShellParam<t> n
#define VELMORA_SHELL_PARAM(unused, pair) VELMORA_SHELL_PARAM_I pair

class Store : public StoreProtocol {
 public:
  // The marker of the initialiser without a core object, for derived classes that override
  // every method.
  struct NoHandle {};

  using Opened = std::expected<std::shared_ptr<Store>, CallError<StorageError>>;

  // Opens or creates the encrypted database at path with a 256-bit key written as 64 hex digits.
  static Opened open(std::string_view path, std::string_view keyHex, std::int64_t nowMs);
  // An empty store held in memory, without a key.
  static Opened openInMemory(std::int64_t nowMs);

  // Takes over one reference the caller holds.
  explicit Store(std::uint64_t handle) : handle_(handle) {}
  explicit Store(NoHandle) : handle_(0) {}
  ~Store() override;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // One more reference to the core object, to hand to exactly one method entry.
  virtual std::uint64_t cloneHandle();

#define VELMORA_STORE_METHOD(snake, camel, Result, ...) \
  WrapperResult<store_ops::snake> camel(VELMORA_FOR_EACH_COMMA(VELMORA_SHELL_PARAM, _, __VA_ARGS__)) override;
#include "interface/ops/StoreMethods.def"
#undef VELMORA_STORE_METHOD

 private:
  template <class Op, class Entry, class... Values>
  WrapperResult<Op> callMethod(Entry entry, const Values&... values) {
    ensureCoreInterface();
    const std::uint64_t handle = cloneHandle();
    auto withHandle = [entry, handle](auto... lowered) { return entry(handle, lowered...); };
    return lowerAndCall<Op>(withHandle, std::index_sequence_for<Values...>{}, values...);
  }

  const std::uint64_t handle_;
};

#undef VELMORA_SHELL_PARAM_I
#undef VELMORA_SHELL_PARAM

}  // namespace velmora::core
