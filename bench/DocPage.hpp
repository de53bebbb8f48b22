#pragma once

#include <sstream>
#include <string>
#include <string_view>

// The doc-like page the memory and launch benches load in every tab: a title, twelve sections of
// text, code and small tables. `style` is added to its style sheet and `tail` after its content
// (a script, for instance).
namespace velmora_bench {

inline std::string docPage(int number, std::string_view style = {}, std::string_view tail = {}) {
  std::ostringstream html;
  html << "<!doctype html><meta charset=utf-8><title>Guide " << number << "</title>"
       << "<style>body{font:16px/1.5 sans-serif;max-width:50em;margin:2em auto}code{background:#eee}"
       << "table{border-collapse:collapse}td{border:1px solid #ccc;padding:4px}" << style << "</style><h1>Chapter "
       << number << "</h1>";
  for (int section = 0; section < 12; ++section) {
    html << "<h2>Section " << section << "</h2><p>";
    for (int word = 0; word < 120; ++word) html << "word" << (word * 7 + section) % 97 << ' ';
    html << "<code>call(" << section << ")</code></p><table>";
    for (int row = 0; row < 4; ++row) html << "<tr><td>key " << row << "<td>value " << row * section << "</tr>";
    html << "</table>";
  }
  html << tail;
  return html.str();
}

}  // namespace velmora_bench
