/*
 * Builds JSON text in memory for the import benches. Both generators append whole folders until
 * the text reaches the asked size and then close the brackets they opened, so the result is
 * complete JSON and somewhat larger than asked. Ids come from a running counter, so the same size
 * gives the same text on every run.
 */
#pragma once

#include <algorithm>
#include <string>

// Large import files shaped like the real ones (many members the readers pass over): a Chrome
// bookmarks file and an Arc sidebar file of about the asked size.
namespace velmora_bench {

inline std::string chromeNode(int id) {
  const std::string n = std::to_string(id);
  // The id is padded to the twelve digits that end a GUID: 37 gives ten zeros and then 37. The cap
  // at twelve keeps the unsigned subtraction from wrapping for a longer id.
  return R"({"date_added": "13312345678901234", "date_last_used": "0", "guid": "0f3c2b1a-9d8e-4f7a-b6c5-)" +
         std::string(12 - std::min<std::size_t>(12, n.size()), '0') + n + R"(", "id": ")" + n +
         R"(", "meta_info": {"power_bookmark_meta": ""}, "name": "Bookmark number )" + n +
         R"( — a title of ordinary length", "type": "url", "url": "https://www.example.org/section/page-)" + n +
         R"(?ref=bookmarks&utm_source=none"})";
}

inline std::string chromeBookmarks(std::size_t targetBytes) {
  std::string out = R"({"checksum": "0123456789abcdef0123456789abcdef", "roots": {"bookmark_bar": {"children": [)";
  int id = 0;
  bool firstFolder = true;
  while (out.size() < targetBytes) {
    if (!firstFolder) out += ',';
    firstFolder = false;
    out += R"({"children": [)";
    for (int i = 0; i < 200; ++i) {
      if (i) out += ',';
      out += chromeNode(++id);
    }
    // The folder takes the id after its 200 children: the first holds 1 to 200 and is itself 201.
    out += R"(], "date_added": "13312345678901234", "guid": "x", "id": ")" + std::to_string(++id) +
           R"(", "name": "Folder", "type": "folder"})";
  }
  out +=
      R"(], "name": "Bookmarks bar", "type": "folder"}, "other": {"children": [], "type": "folder"}}, "version": 1})";
  return out;
}

inline std::string arcSidebar(std::size_t targetBytes) {
  std::string items;
  std::string pinned;
  int id = 0;
  // Only the items count towards the size; the pinned list and the wrapper come on top.
  while (items.size() < targetBytes) {
    const std::string folder = "folder-" + std::to_string(++id);
    std::string children;
    for (int i = 0; i < 50; ++i) {
      const std::string tab = "tab-" + std::to_string(++id);
      if (i) children += ',';
      children += '"' + tab + '"';
      items +=
          R"({"id": ")" + tab + R"(", "parentID": ")" + folder +
          R"(", "isUnread": false, "createdAt": 700000000.123, "title": null, "childrenIds": [], "data": {"tab": )"
          R"({"savedURL": "https://www.example.org/a/rather/long/path/)" +
          tab +
          R"(", "savedTitle": "A saved page title", "timeLastActiveAt": 700000001.5, "savedMuteStatus": "allowAudio"}}},)";
    }
    // Written after its tabs, since only then is the list of children complete: folder-1 lists
    // tab-2 to tab-51.
    items += R"({"id": ")" + folder + R"(", "parentID": "pinned", "title": "Folder", "childrenIds": [)" + children +
             R"(], "data": {"list": {}}},)";
    if (!pinned.empty()) pinned += ',';
    pinned += '"' + folder + '"';
  }
  // Each entry in the items ends with a comma, so the pinned container has to follow as the last
  // element to keep the array valid.
  return R"({"version": 1, "sidebar": {"containers": [{"global": {}}, {"spaces": [{"id": "s", "title": "Home", )"
         R"("containerIDs": ["unpinned", "u", "pinned", "pinned"], "profile": {"default": true}}], "items": [)" +
         items + R"({"id": "pinned", "childrenIds": [)" + pinned +
         R"(], "data": {"itemContainer": {}}}], "topAppsContainerIDs": []}]}})";
}

}  // namespace velmora_bench
