#pragma once

#include <optional>
#include <string>

#include "shell/setup/Outcome.hpp"
#include "shell/setup/SetupState.hpp"

// What a setup card reports, from the state and the browser alone.
namespace velmora::setup {

// The card's title in every state.
std::string cardTitle(const State& state, Browser browser);
// The whole contents of a card that reports the result of an import attempt; none for the list,
// done, step, closed and reading states.
std::optional<Outcome> cardOutcome(const State& state, Browser browser);

}  // namespace velmora::setup
