#include "shell/window/IsolatedTitle.hpp"

namespace velmora::window {

namespace {
// U+2066 … U+2068 (left-to-right, right-to-left and first-strong isolate) and U+2069 (pop
// directional isolate) in UTF-8: E2 81 A6 … E2 81 A9.
constexpr std::string_view kFirstStrongIsolate = "\xE2\x81\xA8";
constexpr std::string_view kPopIsolate = "\xE2\x81\xA9";
}  // namespace

namespace {

// Whether the title is one first-strong isolate whole: it opens with one, and that isolate ends only
// at its last character. A tab's shown title that could reorder its neighbours comes so already.
bool isIsolatedWhole(std::string_view title) {
  if (!title.starts_with(kFirstStrongIsolate) || !title.ends_with(kPopIsolate)) return false;
  int open = 0;
  for (std::size_t i = 0; i + 2 < title.size(); ++i) {
    if (title[i] != '\xE2' || title[i + 1] != '\x81') continue;
    const char last = title[i + 2];
    if (last >= '\xA6' && last <= '\xA8') ++open;
    if (last == '\xA9' && --open == 0) return i + 3 == title.size();
  }
  return false;
}

}  // namespace

std::string isolatedTitle(std::string_view title) {
  if (isIsolatedWhole(title)) return std::string(title);
  std::string out(kFirstStrongIsolate);
  int open = 0;
  for (std::size_t i = 0; i < title.size(); ++i) {
    if (i + 2 < title.size() && title[i] == '\xE2' && title[i + 1] == '\x81') {
      const char last = title[i + 2];
      if (last >= '\xA6' && last <= '\xA8') {
        ++open;
      } else if (last == '\xA9') {
        i += 2;
        if (open == 0) continue;
        --open;
        out += kPopIsolate;
        continue;
      }
    }
    out += title[i];
  }
  for (; open > 0; --open) out += kPopIsolate;
  out += kPopIsolate;
  return out;
}

}  // namespace velmora::window
