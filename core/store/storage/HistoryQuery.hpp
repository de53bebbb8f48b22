#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The addresses the command bar's history leaves out.
namespace velmora_core::command_bar {

// The address up to its first "#".
inline std::string_view without_fragment(std::string_view url) { return url.substr(0, url.find('#')); }

// Adds each address, cut before its first "#", to the set.
void collect_left_out(const std::vector<std::string>& addresses, std::unordered_set<std::string>& set);

}  // namespace velmora_core::command_bar
