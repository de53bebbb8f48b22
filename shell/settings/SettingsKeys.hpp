/*
 * Names the entries of the settings file as compile-time constants, which the constructor of
 * `Settings` pairs with a reader and a writer. Changing one of these texts leaves values already
 * stored under the old name unread, so the setting falls back to what a missing key means.
 */
#pragma once

#include <string_view>

// The keys of the settings file. Only shell/settings reads or writes them.
namespace velmora::settings::key {

inline constexpr std::string_view theme = "theme";
inline constexpr std::string_view shape = "shape";
inline constexpr std::string_view searchEngine = "searchEngine";
inline constexpr std::string_view allowWebInspector = "allowWebInspector";
// Read loosely by its first telling character, so "yes" turns it on, while "on" reads as off.
inline constexpr std::string_view perTabMemory = "perTabMemory";
inline constexpr std::string_view perTabMemoryInSidebar = "perTabMemoryInSidebar";
inline constexpr std::string_view budgetNotice = "budgetNotice";
inline constexpr std::string_view contentBlocking = "contentBlocking";
inline constexpr std::string_view keepHistory = "keepHistory";
inline constexpr std::string_view whenVelmoraOpens = "whenVelmoraOpens";
inline constexpr std::string_view settingsPane = "settingsPane";
inline constexpr std::string_view downloadsFolder = "downloadsFolder";
inline constexpr std::string_view memoryBudgetMB = "memoryBudgetMB";
inline constexpr std::string_view lastNest = "lastNest";
inline constexpr std::string_view sidebarHidden = "sidebarHidden";
inline constexpr std::string_view inMemoryStorage = "inMemoryStorage";
// Read strictly: just "false" or "0" turns it off, so a stored "no" leaves it on.
inline constexpr std::string_view updateChecksAutomatically = "updateChecksAutomatically";
inline constexpr std::string_view updateDownloadsAutomatically = "updateDownloadsAutomatically";
inline constexpr std::string_view updateLastCheck = "updateLastCheck";
inline constexpr std::string_view updateSkippedVersion = "updateSkippedVersion";
inline constexpr std::string_view setupShown = "setupShown";
inline constexpr std::string_view connectionsWindow = "connectionsWindow";

}  // namespace velmora::settings::key
