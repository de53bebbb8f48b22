#pragma once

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
// The feed itself is not trusted beyond its form: every item's archive is checked against its
// signature before anything of it is used.
inline constexpr std::string_view feedNamespace = "urn:velmora:update:1";
// The largest feed the engine reads.
inline constexpr std::size_t largestFeed = 1024 * 1024;

struct UpdateFeed {
  // The well-formed items, in the feed's order; items missing a field, with a version that is not a
  // build version, an address that is not https, no length or a signature that is not 64 bytes are
  // left out.
  std::vector<UpdateItem> items;
  // How many items were left out.
  std::size_t leftOut = 0;

  // Reads a feed; fails (with a reason) on text that is not an RSS document.
  static std::expected<UpdateFeed, std::string> parse(std::string_view text);
};

// The newest item above the running build version, leaving out the skipped version; none when no
// item is newer.
std::optional<UpdateItem> newestAbove(const std::vector<UpdateItem>& items, std::string_view running,
                                      std::optional<std::string_view> skipped);

}  // namespace velmora::updates
