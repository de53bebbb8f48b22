/*
 * Gives each settings key one spelling, shared by the code that reads it and the code that writes
 * it. The texts are what the file holds, so changing one leaves a value stored under the old key
 * unfound, while renaming only the constant is harmless to stored settings.
 */
#pragma once

#include <string_view>

// The keys of the settings file that the settings store reads and writes.
namespace velmora::app::settingsKey {

inline constexpr std::string_view theme = "theme";
inline constexpr std::string_view shape = "shape";
inline constexpr std::string_view searchEngine = "searchEngine";
inline constexpr std::string_view allowWebInspector = "allowWebInspector";
inline constexpr std::string_view perTabMemory = "perTabMemory";
inline constexpr std::string_view perTabMemoryInSidebar = "perTabMemoryInSidebar";
inline constexpr std::string_view budgetNotice = "budgetNotice";
inline constexpr std::string_view contentBlocking = "contentBlocking";
inline constexpr std::string_view keepHistory = "keepHistory";
inline constexpr std::string_view whenVelmoraOpens = "whenVelmoraOpens";
inline constexpr std::string_view settingsPane = "settingsPane";
inline constexpr std::string_view downloadsFolder = "downloadsFolder";

}  // namespace velmora::app::settingsKey
