#pragma once

#include <utility>

#include "shell/base/ObservationPoint.hpp"

namespace velmora::browser {

// An observable property whose every assignment tells its readers, for values without an
// equality worth comparing (lists of requests compared by identity).
template <class T>
class NotifyingValue {
 public:
  NotifyingValue() = default;
  NotifyingValue(const NotifyingValue&) = delete;
  NotifyingValue& operator=(const NotifyingValue&) = delete;

  const T& get() const {
    point_.noteRead();
    return value_;
  }
  const T& peek() const { return value_; }
  void set(T value) {
    value_ = std::move(value);
    point_.noteChange();
  }

 private:
  T value_{};
  base::ObservationPoint point_;
};

}  // namespace velmora::browser
