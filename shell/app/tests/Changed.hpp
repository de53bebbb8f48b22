#pragma once

#include <functional>

namespace velmora::app::testing {

// A default value with the fields a table row sets.
template <class T>
T changed(const std::function<void(T&)>& change) {
  T value;
  change(value);
  return value;
}

}  // namespace velmora::app::testing
