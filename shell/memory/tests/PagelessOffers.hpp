#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "shell/memory/RestOffers.hpp"

namespace velmora::memory::testing {

// Rest offers of a program with no pages to ask or rest: what they decide follows from the samples
// handed to them alone. Offers that never saw a sample follow every one.
inline std::unique_ptr<RestOffers> pagelessOffers(settings::Settings& settings) {
  return std::make_unique<RestOffers>(
      settings, [](RestOffers::AskWhich, std::function<void(std::vector<OfferCandidate>)> done) { done({}); },
      [](std::vector<std::uint64_t>, std::function<void(std::size_t)>) {}, [](const RestOffers::Display&) {});
}

}  // namespace velmora::memory::testing
