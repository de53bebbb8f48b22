/*
 * Answers a row's shown title, spoken label and identity by visiting whichever row type it holds.
 * Each visit names every row type, so a new one does not compile until all three methods handle
 * it.
 */
#include "shell/commandbar/Row.hpp"

namespace velmora::commandbar {

namespace {

// Joins the lambdas into one visitor; the using line puts their call operators into one overload
// set, without which the call would be ambiguous.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace

std::string Row::title() const {
  return std::visit(Overloaded{
                        [](const TabRow& row) { return row.title; },
                        [](const ActionRow& row) { return row.title; },
                        [](const HistoryRow& row) { return row.title; },
                        [](const OpenRow& row) { return "Open " + row.typed; },
                        [](const SearchRow& row) { return "Search the web for \u201c" + row.words + "\u201d"; },
                    },
                    value);
}

// A tab "Docs" with the word "resting" in another window is spoken "Docs, resting, other window".
// A history row titled with its own address speaks it once.
std::string Row::label() const {
  return std::visit(
      Overloaded{
          [](const TabRow& row) {
            std::string label = row.title;
            // An empty word still counts as a part.
            if (row.word) label += ", " + *row.word;
            if (row.isOtherWindow) label += ", other window";
            return label;
          },
          [](const ActionRow& row) { return row.label; },
          [](const HistoryRow& row) { return row.title == row.address ? row.address : row.title + ", " + row.address; },
          [](const OpenRow& row) { return "Open " + row.typed; },
          [](const SearchRow& row) { return "Search the web for " + row.words; },
      },
      value);
}

// Open and search rows share one identity, so the web row stays the same row when further typing
// turns a search into an address.
RowID Row::id() const {
  return std::visit(Overloaded{
                        [](const TabRow& row) { return RowID{RowID::Tab{row.id}}; },
                        [](const ActionRow& row) { return RowID{RowID::ActionID{row.action}}; },
                        [](const HistoryRow& row) { return RowID{RowID::History{row.url}}; },
                        [](const OpenRow&) { return RowID{RowID::Web{}}; },
                        [](const SearchRow&) { return RowID{RowID::Web{}}; },
                    },
                    value);
}

}  // namespace velmora::commandbar
