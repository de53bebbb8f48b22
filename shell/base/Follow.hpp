#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "shell/base/Tracker.hpp"

namespace velmora::base {

// Whether a follower reacts to the value it finds when it is first armed.
enum class FirstValue { react, skip };

// Follows one observable value for as long as the returned tracker lives: `read` reads it (and
// registers for its next change); `react` gets each new value once, one main-loop turn after it
// changed. Several changes in one turn give one reaction to the last value.
template <class Read, class React>
Tracker follow(Read read, React react, FirstValue first) {
  return Tracker([read = std::move(read), react = std::move(react), skip = first == FirstValue::skip]() mutable {
    auto value = read();
    if (std::exchange(skip, false)) return;
    react(std::move(value));
  });
}

}  // namespace velmora::base
