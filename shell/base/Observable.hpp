#pragma once

#include <utility>

#include "shell/base/ObservationPoint.hpp"

namespace velmora::base {

// One observable property of a model: reading it inside a `Tracker` registers the tracker, and
// setting a different value tells the registered trackers once.
template <class T>
class Observable {
 public:
  Observable() = default;
  explicit Observable(T initial) : value_(std::move(initial)) {}
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  // The value, registering the running tracker (if any) as a reader.
  const T& get() const {
    point_.noteRead();
    return value_;
  }

  // The value without registering anybody.
  const T& peek() const { return value_; }

  // Stores the value; tells the readers only when it differs from the current one. Answers
  // whether it differed.
  bool set(T value) {
    const bool changed = !(value == value_);
    value_ = std::move(value);
    if (changed) point_.noteChange();
    return changed;
  }

  const ObservationPoint& point() const { return point_; }

 private:
  T value_{};
  ObservationPoint point_;
};

}  // namespace velmora::base
