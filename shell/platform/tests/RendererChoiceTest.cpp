/*
 * Checks the choice of GTK renderer in its three steps: looking for a render node in a folder,
 * choosing from that and the user's GSK_RENDERER value, and wording the result for the log. The
 * choice takes both facts as arguments, so its table needs neither a device nor a changed
 * environment. The search runs on a made-up folder of ordinary files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/platform/RendererChoice.hpp"

namespace velmora::platform {
namespace {

using base::testing::TemporaryFolder;

// A renderer is named only when the program has to force one. With "gl" and no node the result
// holds none, because the user's variable already decides.
TEST(RendererChoiceTest, CairoOnlyWithoutARenderNodeAndNeverOverTheUsersChoice) {
  struct Case {
    std::optional<std::string_view> user;
    RenderNode node;
    RendererChoice expected;
  };
  const Case cases[] = {
      {std::nullopt, RenderNode::absent, {std::string("cairo"), RendererReason::noRenderNode}},
      {std::nullopt, RenderNode::usable, {std::nullopt, RendererReason::renderNodeFound}},
      {"gl", RenderNode::absent, {std::nullopt, RendererReason::setByUser}},
      {"ngl", RenderNode::usable, {std::nullopt, RendererReason::setByUser}},
      {"cairo", RenderNode::usable, {std::nullopt, RendererReason::setByUser}},
      // An empty variable is what a shell leaves after `GSK_RENDERER=`; GTK ignores it, and so do we.
      {"", RenderNode::absent, {std::string("cairo"), RendererReason::noRenderNode}},
      {"", RenderNode::usable, {std::nullopt, RendererReason::renderNodeFound}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user.value_or("(unset)")) + (c.node == RenderNode::usable ? " usable" : " absent"));
    EXPECT_EQ(chooseRenderer(c.user, c.node), c.expected);
  }
}

TEST(RendererChoiceTest, OnlyARenderNodeThatOpensCounts) {
  TemporaryFolder folder;
  const auto dri = folder.path() / "dri";
  EXPECT_EQ(findRenderNode(dri), RenderNode::absent) << "a missing folder";
  std::filesystem::create_directory(dri);
  EXPECT_EQ(findRenderNode(dri), RenderNode::absent) << "an empty folder";
  std::ofstream(dri / "card0") << "";
  EXPECT_EQ(findRenderNode(dri), RenderNode::absent) << "a card node is not a render node";
  std::filesystem::create_directory(dri / "by-path");
  EXPECT_EQ(findRenderNode(dri), RenderNode::absent);

  std::ofstream(dri / "renderD128") << "";
  // Root can open a file whatever its mode, so this step would fail for root and is left out.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod((dri / "renderD128").c_str(), 0), 0);
    EXPECT_EQ(findRenderNode(dri), RenderNode::absent) << "a node this user may not open";
    ASSERT_EQ(::chmod((dri / "renderD128").c_str(), 0600), 0);
  }
  // The same empty file now counts: its name and the fact that it opens are enough here.
  EXPECT_EQ(findRenderNode(dri), RenderNode::usable);
}

TEST(RendererChoiceTest, TheLogLineSaysWhatWasChosenAndWhy) {
  EXPECT_EQ(rendererLine(chooseRenderer(std::nullopt, RenderNode::absent), std::nullopt),
            "renderer: cairo, the machine has no usable render node");
  // The choice holds no renderer when the user decided, so the name in the line comes from the
  // second argument.
  EXPECT_EQ(rendererLine(chooseRenderer("vulkan", RenderNode::absent), "vulkan"),
            "renderer: vulkan as GSK_RENDERER asks");
  EXPECT_EQ(rendererLine(chooseRenderer(std::nullopt, RenderNode::usable), std::nullopt),
            "renderer: GTK's own choice, a render node is present");
}

}  // namespace
}  // namespace velmora::platform
