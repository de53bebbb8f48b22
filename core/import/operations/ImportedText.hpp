#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Names and titles read from another browser's files are that browser's data, not text made to
// be shown here: they may hold control characters, run to any length or carry a bidirectional
// override. These rules make them fit to show before they become Nests, folders and tabs.
namespace velmora_core::import {

// The text without its C0 and C1 control characters. The controls that are white space (tab,
// the line breaks, U+0085) become an ordinary space each, so that words they kept apart stay
// apart.
std::string without_controls(std::string_view text);

// A cleaned name or title within `limit` characters: its first `limit` characters, trimmed of
// white space at the end. One that holds an explicit bidirectional embedding, override or
// isolate is wrapped in a first-strong isolate instead (U+2068 … U+2069), with the isolate ends
// it did not open dropped and the isolates it left open closed, all within `limit`: whatever it
// holds then reorders only its own text, never what is shown beside it.
std::string fitted(std::string_view text, std::size_t limit);

// An imported tab's title: without control characters, cleaned as a page's title is kept, and
// fitted within the same length.
std::string imported_title(std::string_view title);

}  // namespace velmora_core::import
