#pragma once

#include <expected>
#include <functional>
#include <type_traits>
#include <utility>

#include "shell/storage/StorageFailure.hpp"
#include "shell/storage/StorageLoads.hpp"

namespace velmora {

// A store method's answer as a storage answer: the value, or the store's error mapped by case.
template <class T, class E>
StorageAnswer<T> fromStore(std::expected<T, E>&& result) {
  if (!result) return std::unexpected(StorageFailure::from(result.error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

// The answer's value passed through `convert`, or its failure unchanged.
template <class T, class F>
auto mapAnswer(StorageAnswer<T>&& answer, F&& convert) -> StorageAnswer<std::invoke_result_t<F, T&&>> {
  if (!answer) return std::unexpected(std::move(answer.error()));
  return std::forward<F>(convert)(std::move(*answer));
}

// The same, with the value dropped (store answers that the storage operations do not use).
template <class T, class E>
StorageAnswer<void> fromStoreIgnoringValue(std::expected<T, E>&& result) {
  if (!result) return std::unexpected(StorageFailure::from(result.error()));
  return {};
}

}  // namespace velmora
