#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "shell/browser/TabTile.hpp"
#include "shell/commandbar/Action.hpp"

namespace velmora::commandbar {

// An open tab, of this window or another.
struct TabRow {
  std::uint64_t id = 0;
  std::string title;
  browser::TabTile tile = browser::TabTile::letter({});
  bool isResting = false;
  std::optional<std::string> word;  // "loading", "resting", a memory figure…
  bool isOtherWindow = false;
  friend bool operator==(const TabRow&, const TabRow&) = default;
};

// A page from history.
struct HistoryRow {
  std::string url;
  std::string title;    // the stored title as shown, or the short address when nothing visible is left
  std::string address;  // the short address
  browser::TabTile tile = browser::TabTile::letter({});
  friend bool operator==(const HistoryRow&, const HistoryRow&) = default;
};

// The typed text as an address to open.
struct OpenRow {
  std::string url;
  std::string typed;
  friend bool operator==(const OpenRow&, const OpenRow&) = default;
};

// The typed words as a web search.
struct SearchRow {
  std::string url;
  std::string words;
  friend bool operator==(const SearchRow&, const SearchRow&) = default;
};

// What a row's identity is: the selection stays on a row while the rows keep their identities.
struct RowID {
  struct Tab {
    std::uint64_t id;
    friend bool operator==(const Tab&, const Tab&) = default;
  };
  struct ActionID {
    Action action;
    friend bool operator==(const ActionID&, const ActionID&) = default;
  };
  struct History {
    std::string url;
    friend bool operator==(const History&, const History&) = default;
  };
  struct Web {
    friend bool operator==(const Web&, const Web&) = default;
  };
  std::variant<Tab, ActionID, History, Web> value;
  friend bool operator==(const RowID&, const RowID&) = default;
};

// One result row of the command bar.
struct Row {
  std::variant<TabRow, ActionRow, HistoryRow, OpenRow, SearchRow> value;

  // The title the row shows.
  std::string title() const;
  // The row's spoken label.
  std::string label() const;
  RowID id() const;

  friend bool operator==(const Row&, const Row&) = default;
};

}  // namespace velmora::commandbar
