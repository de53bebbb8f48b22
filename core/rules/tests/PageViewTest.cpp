/*
 * Tests page zoom, the file name offered for a saved page and the search address for selected
 * text. Zoom moves along a fixed ladder from 0.5 to 3.0, and `can_zoom` has to agree with
 * `zoom_step` about where the ends are. The text functions clean their input first and then cut it
 * by characters, and the expected values depend on that order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/rules/page_view/PageText.hpp"
#include "core/rules/page_view/Zoom.hpp"

namespace page_view = velmora_core::page_view;
namespace vi = velmora_interface;
using D = vi::ZoomDirection;

namespace {
// NaN compares false with everything, itself included, so plain comparisons against the ladder
// would not catch it. It gets rows of its own.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();
}  // namespace

TEST(PageView, ZoomStep) {
  struct Case {
    double level;
    D direction;
    double result;
  };
  // Levels close to a step count as that step: 0.9995 zooms in to 1.15, not to 1.0, and 2.9995 is
  // already at the top and comes back unchanged. A level between steps goes to the nearest one in
  // the given direction. Outside the ladder, a step inwards lands on its end (4.0 out gives 3.0),
  // while a step outwards changes nothing.
  const Case cases[] = {
      {1.0, D::in, 1.15},
      {2.5, D::in, 3.0},
      {3.0, D::in, 3.0},
      {1.0, D::out, 0.85},
      {0.5, D::out, 0.5},
      {0.9995, D::in, 1.15},
      {1.0005, D::out, 0.85},
      {0.2, D::in, 0.5},
      {4.0, D::out, 3.0},
      {4.0, D::in, 4.0},
      {0.2, D::out, 0.2},
      {1.1, D::in, 1.15},
      {1.1, D::out, 1.0},
      {2.9995, D::in, 2.9995},
      {2.0, D::actual, 1.0},
      {1.0, D::actual, 1.0},
      // Levels that are not finite read as actual size.
      {notANumber, D::in, 1.15},
      {notANumber, D::out, 0.85},
      {infinite, D::out, 0.85},
      {-infinite, D::in, 1.15},
      {notANumber, D::actual, 1.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(page_view::zoom_step(c.level, c.direction), c.result)
        << c.level << " " << static_cast<int>(c.direction);
  }
}

TEST(PageView, CanZoom) {
  struct Case {
    double level;
    bool magnified;
    D direction;
    bool can;
  };
  // Actual size is available when the page is magnified, even at level 1.0. Otherwise the level
  // must differ from 1.0 by more than the tolerance: 1.0004 does not, 1.002 does.
  const Case cases[] = {
      {3.0, false, D::in, false},
      {2.5, false, D::in, true},
      {0.5, false, D::out, false},
      {1.0, false, D::out, true},
      {1.0, false, D::actual, false},
      {1.0, true, D::actual, true},
      {1.0004, false, D::actual, false},
      {1.002, false, D::actual, true},
      {4.0, false, D::in, false},
      {4.0, false, D::out, true},
      // A level that is not finite can be stepped onto the ladder or reset.
      {notANumber, false, D::in, true},
      {notANumber, false, D::out, true},
      {notANumber, false, D::actual, true},
      {infinite, false, D::actual, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page_view::can_zoom(c.level, c.magnified, c.direction), c.can)
        << c.level << " " << c.magnified << " " << static_cast<int>(c.direction);
  }
}

TEST(PageView, ZoomWords) {
  // The percentage is rounded before it is compared with 100, so 0.9991 reads as actual size.
  // Halves round away from zero: 112.5 gives 113 and -12.5 gives -13. Huge levels are held to the
  // 64-bit integer range, since converting them directly would be undefined.
  const std::pair<double, std::string> cases[] = {
      {1.0, "Actual size"},
      {1.0004, "Actual size"},
      {0.9991, "Actual size"},
      {1.15, "Zoom 115%"},
      {0.63, "Zoom 63%"},
      {0.5, "Zoom 50%"},
      {2.0, "Zoom 200%"},
      {1.125, "Zoom 113%"},
      {-0.125, "Zoom -13%"},
      {notANumber, "Actual size"},
      {infinite, "Actual size"},
      {-infinite, "Actual size"},
      {1e300, "Zoom 9223372036854775807%"},
      {-1e300, "Zoom -9223372036854775808%"},
  };
  for (const auto& [level, words] : cases) EXPECT_EQ(page_view::zoom_words(level), words) << level;
}

TEST(PageView, SavedPageName) {
  std::string long300;
  for (int i = 0; i < 300; ++i) long300 += "\u00E9";
  std::string first200;
  for (int i = 0; i < 200; ++i) first200 += "\u00E9";
  struct Case {
    std::string title;
    std::string host;
    std::string name;
  };
  // Slashes, colons and control characters are removed, not replaced, which is why two spaces
  // remain in "Today  Tomorrow". A title with nothing left gives way to the host, cleaned in the
  // same way, and then to "Page". The 200-character limit applies before the extension is added.
  const Case cases[] = {
      {"News: Today / Tomorrow", "news.test", "News Today  Tomorrow.mhtml"},
      {"a/b:c", "", "abc.mhtml"},
      {" \t/ : \u00A0", "news.test", "news.test.mhtml"},
      {"", "", "Page.mhtml"},
      {"", "host:8080", "host8080.mhtml"},
      {"Back\\slash *star? \"quoted\"", "x", "Back\\slash *star? \"quoted\".mhtml"},
      {"tab\there\x01\u0085", "x", "tabhere.mhtml"},
      {long300, "x", first200 + ".mhtml"},
      // A base cut at 200 characters is not trimmed again.
      {std::string(199, 'a') + "  b", "x", std::string(199, 'a') + " .mhtml"},
  };
  for (const auto& c : cases) EXPECT_EQ(page_view::saved_page_name(c.title, c.host), c.name) << c.title;
}

TEST(PageView, SelectionSearch) {
  EXPECT_EQ(page_view::selection_search(" \n\t\u00A0", vi::SearchEngine::google), std::nullopt);
  EXPECT_EQ(page_view::selection_search("", vi::SearchEngine::google), std::nullopt);
  EXPECT_EQ(page_view::selection_search("big\n\tnews  today", vi::SearchEngine::google),
            "https://www.google.com/search?q=big+news+today");
  EXPECT_EQ(page_view::selection_search("a&b", vi::SearchEngine::duckDuckGo), "https://duckduckgo.com/?q=a%26b");

  const std::string longWords = std::string(600, 'x') + "\n\n" + std::string(600, 'y');
  const auto address = page_view::selection_search(longWords, vi::SearchEngine::google);
  ASSERT_TRUE(address);
  // Whitespace is collapsed before the cut to 1000 characters: 600 + 1 + 399. Cutting first would
  // spend two characters on the line feeds and leave 398 of the second letter.
  EXPECT_EQ(*address, "https://www.google.com/search?q=" + std::string(600, 'x') + "+" + std::string(399, 'y'));
}
