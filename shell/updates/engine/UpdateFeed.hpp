#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/updates/engine/UpdateItem.hpp"

namespace velmora::updates {

// The update feed: an RSS 2.0 document whose items describe versions in the namespace
// `feedNamespace`:
//
//   <rss version="2.0" xmlns:velmora="urn:velmora:update:1"><channel>
//     <item>
//       <title>Velmora 0.2.0</title>
//       <velmora:version>0.2.0</velmora:version>
//       <velmora:shortVersionString>0.2</velmora:shortVersionString>
//       <enclosure url="https://…/velmora-0.2.0.tar.xz" length="123456" type="application/x-xz"
//                  velmora:edSignature="(base64 of 64 bytes)"/>
//     </item>
//   </channel></rss>
//
// The feed itself is not signed: whoever answers on its address writes it. It is trusted for its
// form only, and bounded: a feed with a document type (and so entities) is refused whole, and an
// item with a field longer than such a field ever is, or an archive larger than `largestArchive`,
// is left out. Every item's archive is checked against its signature before anything of it is used.
inline constexpr std::string_view feedNamespace = "urn:velmora:update:1";
// The largest feed the engine reads.
inline constexpr std::size_t largestFeed = 1024 * 1024;
// The largest archive a feed may offer; no more than an archive may unpack to.
inline constexpr std::uint64_t largestArchive = 1024ULL * 1024 * 1024;

struct UpdateFeed {
  // The well-formed items, in the feed's order; items missing a field, with a version that is not a
  // build version, an address that is not https, no length or one above `largestArchive`, a
  // signature that is not 64 bytes, or a field beyond its length are left out.
  std::vector<UpdateItem> items;
  // How many items were left out.
  std::size_t leftOut = 0;

  // Reads a feed; fails (with a reason) on text that is not an RSS document, or one that declares
  // a document type. Safe on any thread once `prepare` ran on the main thread.
  static std::expected<UpdateFeed, std::string> parse(std::string_view text);
  // Readies the XML parser for use on other threads.
  static void prepare();
};

// The newest item above the running build version, leaving out the skipped version (that very
// version text only); none when no item is newer.
std::optional<UpdateItem> newestAbove(const std::vector<UpdateItem>& items, std::string_view running,
                                      std::optional<std::string_view> skipped);

}  // namespace velmora::updates
