/*
 * Turns a state and a browser into a card's title and, for states that report an import attempt,
 * its whole contents. cardTitle() builds on cardOutcome(), so a report's title has one source.
 * Words that depend on the browser come from SetupWords; those about an exported file are written
 * here.
 */
#include "shell/setup/SetupContents.hpp"

#include "shell/setup/SetupWords.hpp"

namespace velmora::setup {

using import::ImportProblem;

namespace {

std::optional<Outcome> problemOutcome(ImportProblem problem, const SetupWords& words) {
  switch (problem) {
    case ImportProblem::noArcData:
    case ImportProblem::noChromeData:
      return words.nothingFound;
    case ImportProblem::notAllowed:
      // Not every browser has words for each problem, so a missing text falls back to a more
      // general one, here and in the cases below.
      return words.notAllowed.value_or(words.nothingFound);
    case ImportProblem::notReadable:
      return Outcome{"Velmora couldn't read this file", {"Choose it again, or another file."}, true, false, false};
    case ImportProblem::notASidebarFile:
      return Outcome{"This isn't a file Velmora Exporter saved",
                     {"Choose the file Velmora Exporter saved from Arc."},
                     true,
                     false,
                     false};
    case ImportProblem::newer:
      // Another file wouldn't help until Velmora is updated, so this card offers no file button.
      return Outcome{
          "This file is from a newer Velmora Exporter", {"Update Velmora, then import it again."}, false, false, false};
    case ImportProblem::unknownForm:
      return words.unknownForm;
    case ImportProblem::noBookmarks:
      return words.noBookmarks.value_or(words.unknownForm);
    case ImportProblem::notASafariExport:
      return words.notASafariExport.value_or(words.unknownForm);
    case ImportProblem::tooLarge:
      return words.tooLarge.value_or(words.unknownForm);
  }
  // Reached only by a value outside the enumerators, since every case above returns.
  return words.unknownForm;
}

}  // namespace

std::optional<Outcome> cardOutcome(const State& state, Browser browser) {
  const SetupWords& words = SetupWords::of(browser);
  if (is<state::AwaitingFile>(state)) return words.awaitingFile;
  if (is<state::NothingFound>(state)) return words.nothingFound;
  if (is<state::ImportFailed>(state)) return words.importFailed;
  if (const auto* problem = std::get_if<state::Problem>(&state)) return problemOutcome(problem->problem, words);
  return std::nullopt;
}

std::string cardTitle(const State& state, Browser browser) {
  const SetupWords& words = SetupWords::of(browser);
  if (is<state::Done>(state)) return words.doneTitle;
  if (is<state::MakeDefault>(state)) return "Make Velmora the default";
  if (is<state::Budget>(state)) return "Set a memory budget";
  if (auto outcome = cardOutcome(state, browser)) return outcome->title;
  // What is left has no report of its own, such as the list.
  return words.importTitle;
}

}  // namespace velmora::setup
