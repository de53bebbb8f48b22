#pragma once

#include <string>
#include <string_view>

#include "core/rules/text/ShownText.hpp"

// Names and titles read from another browser's files are that browser's data, not text made to
// be shown here: the rules for text from outside make them fit to show before they become Nests,
// folders and tabs.
namespace velmora_core::import {

using text::fitted;
using text::without_controls;

// An imported tab's title: without control characters, cleaned as a page's title is kept, and
// fitted within the same length (the page titles' own rule).
std::string imported_title(std::string_view title);

}  // namespace velmora_core::import
