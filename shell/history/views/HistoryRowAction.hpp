#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velmora::history {

// What a visit's row offers besides opening it, in the order its menu lists them.
enum class HistoryRowAction : std::uint8_t { openInNewTab, copyAddress, remove };

inline constexpr std::array<HistoryRowAction, 3> allHistoryRowActions{
    HistoryRowAction::openInNewTab, HistoryRowAction::copyAddress, HistoryRowAction::remove};

constexpr std::string_view historyRowActionName(HistoryRowAction action) {
  switch (action) {
    case HistoryRowAction::openInNewTab:
      return "Open in new tab";
    case HistoryRowAction::copyAddress:
      return "Copy address";
    case HistoryRowAction::remove:
      return "Remove from history";
  }
  return "";
}

}  // namespace velmora::history
