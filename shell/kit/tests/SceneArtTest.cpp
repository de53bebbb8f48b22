/*
 * Covers the reader of a narrow SVG subset from the smallest part up: view boxes, straight path
 * data, one file, then a light and a dark file paired into one piece of art. Tables of text and
 * expected result drive the lower levels, where an empty optional means the text was refused.
 * Loading takes its files through a function from path to contents, so most of the pairing can be
 * tested from a map. One bad path refuses its file, and one refused or missing file refuses the
 * pair.
 */
#include <gtest/gtest.h>

#include <map>

#include "shell/base/LogRecorder.hpp"
#include "shell/kit/SceneArt.hpp"

namespace velmora::kit {
namespace {

using SceneArt::PathStep;
using Op = PathStep::Op;

TEST(SceneArtTest, ReadsViewBoxes) {
  // A box needs four numbers and a size above zero. Words that are not numbers are passed over:
  // without "abc" four numbers remain, but without "0\t0" only 320 and 180 do.
  const struct {
    const char* text;
    std::optional<Rect> box;
  } cases[] = {
      {"0,0,320,180", Rect{0, 0, 320, 180}},
      {"0 0 320 180", Rect{0, 0, 320, 180}},
      {"-4, 2.5 10 20", Rect{-4, 2.5, 10, 20}},
      {"0 0 320 0", std::nullopt},
      {"0 0 -1 10", std::nullopt},
      {"0 0 abc 320 180", Rect{0, 0, 320, 180}},
      {"0 0 320", std::nullopt},
      {"0\t0 320 180", std::nullopt},  // a tab is no separator: "0\t0" is not a number
  };
  for (const auto& c : cases) EXPECT_EQ(SceneArt::parseViewBox(c.text), c.box) << c.text;
}

TEST(SceneArtTest, ReadsStraightPathsOnly) {
  // Pairs that follow a move without a letter become lines: "M0 0 10 0" moves to 0, 0 and draws to
  // 10, 0. H and V keep the other coordinate of the current point, so V10 after H10 ends at 10,
  // 10. Relative commands, curves and exponents are refused.
  const struct {
    const char* text;
    // The close step carries the last point reached, not the start: 10, 10 in the first case and
    // 0, 10 in the second. A Z before the first move leaves no step, so "Z" alone is refused while
    // "Z M0 0 L1 1" is read.
    std::optional<SceneArt::Path> path;
  } cases[] = {
      {"M0 0 10 0 10 10 Z",
       SceneArt::Path{{Op::move, 0, 0}, {Op::line, 10, 0}, {Op::line, 10, 10}, {Op::close, 10, 10}}},
      {"M0 0 H10 V10 H0 Z",
       SceneArt::Path{{Op::move, 0, 0}, {Op::line, 10, 0}, {Op::line, 10, 10}, {Op::line, 0, 10}, {Op::close, 0, 10}}},
      {"M.5,-2.5L+3 4", SceneArt::Path{{Op::move, 0.5, -2.5}, {Op::line, 3, 4}}},
      {"M0 0\r\nL1\u20282", SceneArt::Path{{Op::move, 0, 0}, {Op::line, 1, 2}}},
      {"m0 0 h10", std::nullopt},
      {"M0 0 C1 1 2 2 3 3", std::nullopt},
      {"M0 0 L1e2 5", std::nullopt},
      {"M0 0 L10-5 3", std::nullopt},  // "10-5" is one token
      {"M0 0 Z 4 4", std::nullopt},
      {"Z", std::nullopt},
      {"Z Z", std::nullopt},
      {"Z M0 0 L1 1", SceneArt::Path{{Op::move, 0, 0}, {Op::line, 1, 1}}},
      {"", std::nullopt},
      {"5 5", std::nullopt},
      {"M0", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SceneArt::parsePath(c.text), c.path) << c.text;
}

// One path sits in a group and the two write their attributes in opposite order; both must be
// read. Other tests edit this text by searching for "#1A2B3C" and "L50 0", so keep both: replace
// throws when the search finds nothing.
const char* kLight = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 30">
  <g><path fill="#1A2B3C" d="M0 30 L50 0 100 30 Z"/></g>
  <path d="M0 20 H100 V30 H0 Z" fill="#ffffff" />
</svg>)";

TEST(SceneArtTest, ParsesAFileInTheSubset) {
  const auto drawing = SceneArt::parse(kLight);
  ASSERT_TRUE(drawing);
  EXPECT_EQ(drawing->viewBox, (Rect{0, 0, 100, 30}));
  ASSERT_EQ(drawing->shapes.size(), 2u);
  EXPECT_EQ(drawing->shapes[0].fill, 0x1A2B3Cu);
  EXPECT_EQ(drawing->shapes[1].fill, 0xFFFFFFu);
  // M, H, V, H and Z give one step each.
  EXPECT_EQ(drawing->shapes[1].path.size(), 5u);
}

TEST(SceneArtTest, OneBadElementFailsTheFile) {
  // In turn: no fill, a short colour, a named colour, a digit that is not hex, a path with nothing
  // but a close, an empty path, a tag cut off, no shapes, no view box. The fifth and sixth begin
  // with a good path, so passing over the bad one would not be enough.
  for (const char* bad :
       {R"(<svg viewBox="0 0 10 10"><path d="M0 0 L1 1"/></svg>)",
        R"(<svg viewBox="0 0 10 10"><path fill="#FFF" d="M0 0 L1 1"/></svg>)",
        R"(<svg viewBox="0 0 10 10"><path fill="red" d="M0 0 L1 1"/></svg>)",
        R"(<svg viewBox="0 0 10 10"><path fill="#00000g" d="M0 0 L1 1"/></svg>)",
        R"(<svg viewBox="0 0 10 10"><path fill="#000000" d="M0 0 L1 1"/><path fill="#000000" d="Z"/></svg>)",
        R"(<svg viewBox="0 0 10 10"><path fill="#000000" d="M0 0 L1 1"/><path fill="#000000" d=""/></svg>)",
        R"(<svg viewBox="0 0 10 10"><path fill="#000000" d="M0 0 L1 1")", R"(<svg viewBox="0 0 10 10"></svg>)",
        R"(<svg><path fill="#000000" d="M0 0 L1 1"/></svg>)"}) {
    EXPECT_FALSE(SceneArt::parse(bad)) << bad;
  }
}

// The map moves into the returned function, which therefore outlives the argument. A path that is
// not in the map answers like a missing file.
SceneArt::Bundle bundleOf(std::map<std::string, std::string> files) {
  return [files = std::move(files)](const std::string& path) -> std::optional<std::string> {
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  };
}

TEST(SceneArtTest, PairsLightAndDarkFiles) {
  std::string dark = kLight;
  // Replaces the 7 characters of one fill, so the paths stay equal and the two files still pair.
  dark.replace(dark.find("#1A2B3C"), 7, "#102030");
  const auto art = SceneArt::load(SceneArt::Kind::treeline,
                                  bundleOf({{"art/treeline-light.svg", kLight}, {"art/treeline-dark.svg", dark}}));
  ASSERT_TRUE(art);
  EXPECT_EQ(art->viewBox, (Rect{0, 0, 100, 30}));
  const Gdk::RGBA lightFill = art->shapes[0].fill(Appearance::light);
  // 0x1A, 0x2B and 0x3C are 26, 43 and 60. Six digits carry no alpha, so it is 1.
  EXPECT_FLOAT_EQ(lightFill.get_red(), 26 / 255.0);
  EXPECT_FLOAT_EQ(lightFill.get_green(), 43 / 255.0);
  EXPECT_FLOAT_EQ(lightFill.get_blue(), 60 / 255.0);
  EXPECT_FLOAT_EQ(lightFill.get_alpha(), 1);
  EXPECT_FLOAT_EQ(art->shapes[0].fill(Appearance::dark).get_red(), 16 / 255.0);
}

TEST(SceneArtTest, MissingOrMismatchedArtIsLoggedAndAbsent) {
  std::string moved = kLight;
  // Still a file that parses, but one point differs from the light drawing, so the shapes no
  // longer match.
  moved.replace(moved.find("L50 0"), 5, "L51 0");
  const struct {
    std::map<std::string, std::string> files;
  } cases[] = {
      {{}},
      {{{"art/treeline-light.svg", kLight}}},
      {{{"art/treeline-light.svg", kLight}, {"art/treeline-dark.svg", moved}}},
      {{{"art/treeline-light.svg", kLight}, {"art/treeline-dark.svg", "\xff\xfe"}}},
  };
  for (const auto& c : cases) {
    // Made anew for each case and before the load, as the comparison wants exactly one message.
    log::LogRecorder recorder;
    EXPECT_FALSE(SceneArt::load(SceneArt::Kind::treeline, bundleOf(c.files)));
    EXPECT_EQ(recorder.messages("app"), std::vector<std::string>{"The treeline art is missing or doesn't parse"});
  }
}

TEST(SceneArtTest, TheShippedPairsPair) {
  for (const auto kind : {SceneArt::Kind::treeline, SceneArt::Kind::scene}) {
    const auto art = SceneArt::load(kind, SceneArt::applicationBundle());
    ASSERT_TRUE(art);
    EXPECT_GE(art->shapes.size(), 2u);
    // Light and dark differ in every fill: the scene follows the appearance.
    for (const auto& shape : art->shapes) EXPECT_NE(shape.lightFill, shape.darkFill);
  }
}

TEST(SceneArtTest, ResolvedColourFollowsTheAppearance) {
  // The dark colour is passed before the light one; both have the same type, so swapping them
  // would compile.
  const Gdk::RGBA dark("#000000"), light("#ffffff");
  EXPECT_EQ(resolvedColor(Appearance::dark, dark, light), dark);
  EXPECT_EQ(resolvedColor(Appearance::light, dark, light), light);
}

}  // namespace
}  // namespace velmora::kit
