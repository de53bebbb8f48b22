#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::platform {

// Whether the machine has a graphics device the program may render on (a DRM render node).
enum class RenderNode { usable, absent };

// Why GTK draws with the renderer it does.
enum class RendererReason { setByUser, noRenderNode, renderNodeFound };

struct RendererChoice {
  // The renderer to hand GTK, or none to leave GTK's own choice.
  std::optional<std::string> renderer;
  RendererReason reason;
  friend bool operator==(const RendererChoice&, const RendererChoice&) = default;
};

// Without a render node GTK's GL renderer runs on a software rasterizer that compiles its shaders
// on the processor, which costs seconds at the first start and a fair share of every launch; the
// cairo renderer draws the same widgets at a fraction of that. A renderer the user named (the
// `GSK_RENDERER` variable, empty counting as unset) is always left as it is.
RendererChoice chooseRenderer(std::optional<std::string_view> userRenderer, RenderNode node);

// Whether the folder holds a render node ("renderD…") that this process can open for reading and
// writing, as a GL driver would.
RenderNode findRenderNode(const std::filesystem::path& folder = "/dev/dri");

// The one log line that says which renderer GTK was given and why.
std::string rendererLine(const RendererChoice& choice, std::optional<std::string_view> userRenderer);

// Chooses before GTK starts: reads `GSK_RENDERER`, looks for a render node, sets the variable
// when a renderer was chosen and logs the choice.
void chooseRendererBeforeGtkStarts();

}  // namespace velmora::platform
