#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text that came from outside (another browser's files, a page's title) made fit to show: it may
// hold control characters, run to any length or carry a bidirectional override.
namespace velmora_core::text {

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

// Whether the text shows anything: a character that is neither white space nor one that is
// drawn as nothing (zero-width spaces and joiners, bidirectional controls, the byte-order mark
// and the other default-ignorable code points).
bool has_visible(std::string_view text);

}  // namespace velmora_core::text
