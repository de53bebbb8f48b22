#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace velmora::updates {

// The most a feed's markup may hold. An update feed needs a small part of each: its elements are
// at most four deep and hold a handful of attributes.
inline constexpr std::size_t mostFeedAttributes = 32;
inline constexpr std::size_t mostFeedDepth = 32;
inline constexpr std::size_t mostFeedElements = 50'000;

// Reads the feed's markup before the XML parser sees it, in one pass, and refuses (with a reason)
// a feed whose elements hold more attributes, nest deeper or are more than an update feed needs.
// The feed is not signed: the XML parser takes time that grows with the square of an element's
// attributes, so a feed under the size cap could otherwise keep it busy for a minute. Only plain
// markup is accepted: one root element of ASCII names, quoted attribute values without "<",
// matching end tags, comments, processing instructions and CDATA sections; anything the parser
// might read otherwise than this pass does (a document type, a NUL byte, text outside the root)
// is refused here, so that what passes is what the parser reads.
std::expected<void, std::string> checkFeedMarkup(std::string_view text);

}  // namespace velmora::updates
