#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// A lists folder for tests of content blocking against real pages: one list, "Test", that blocks an
// ad script under /ads/ad.js and a tracker image under /track/pixel.gif.
namespace velmora::privacy::testing {

inline constexpr std::string_view kTestRules =
    R"([{"trigger":{"url-filter":"/ads/ad\\.js","resource-type":["script"]},"action":{"type":"block"}},)"
    R"({"trigger":{"url-filter":"/track/pixel\\.gif","resource-type":["image"]},"action":{"type":"block"}}])";

// A page that asks for both; the script sets `window.adRan`.
inline constexpr std::string_view kTestPage =
    R"(<title>page</title><script src="/ads/ad.js"></script><img src="/track/pixel.gif">)";
inline constexpr std::string_view kAdScript = "window.adRan = true;";

inline void writeFile(const std::filesystem::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

// Writes the manifest naming the list under `identifier`, and the list, into `folder` (made when
// missing).
inline void writeTestLists(const std::filesystem::path& folder, const std::string& identifier) {
  std::filesystem::create_directories(folder);
  writeFile(folder / "manifest.json",
            R"({"lists":[{"name":"Test","file":"test.json","identifier":")" + identifier + R"(","rules":2}]})");
  writeFile(folder / "test.json", kTestRules);
}

}  // namespace velmora::privacy::testing
