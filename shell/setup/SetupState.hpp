#pragma once

#include <variant>

#include "interface/types/ImportRecords.hpp"
#include "shell/import/ImportProblem.hpp"
#include "shell/setup/SetupTypes.hpp"

namespace velmora::setup {

// What the setup is doing; decides the card. The card is up exactly while the state is neither
// closed nor reading.
namespace state {
// A read found Nests or favourites; the user ticks what to bring across.
struct List {
  velmora_interface::SidebarImport import;
  Source from = Source::arc;
  friend bool operator==(const List&, const List&) = default;
};
// An import was applied.
struct Done {
  Figures figures;
  friend bool operator==(const Done&, const Done&) = default;
};
// A read failed in a way that has a card of its own.
struct Problem {
  import::ImportProblem problem = import::ImportProblem::unknownForm;
  friend bool operator==(const Problem&, const Problem&) = default;
};
struct Closed {
  friend bool operator==(const Closed&, const Closed&) = default;
};
// Arc's or Chrome's data is being read; no card shows meanwhile.
struct Reading {
  friend bool operator==(const Reading&, const Reading&) = default;
};
// The user is asked to choose a file.
struct AwaitingFile {
  friend bool operator==(const AwaitingFile&, const AwaitingFile&) = default;
};
struct NothingFound {
  friend bool operator==(const NothingFound&, const NothingFound&) = default;
};
// Nests were not made or not saved.
struct ImportFailed {
  friend bool operator==(const ImportFailed&, const ImportFailed&) = default;
};
struct MakeDefault {
  friend bool operator==(const MakeDefault&, const MakeDefault&) = default;
};
struct Budget {
  friend bool operator==(const Budget&, const Budget&) = default;
};
}  // namespace state

using State = std::variant<state::List, state::Done, state::Problem, state::Closed, state::Reading, state::AwaitingFile,
                           state::NothingFound, state::ImportFailed, state::MakeDefault, state::Budget>;

template <class S>
bool is(const State& state) {
  return std::holds_alternative<S>(state);
}

// Whether a card shows in this state.
inline bool hasCard(const State& state) { return !is<state::Closed>(state) && !is<state::Reading>(state); }

}  // namespace velmora::setup
