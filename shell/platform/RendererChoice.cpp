/*
 * Decides which renderer GTK gets and passes it on through an environment variable. chooseRenderer
 * only weighs its two inputs, while chooseRendererBeforeGtkStarts gathers them, applies the result
 * and logs it.
 */
#include "shell/platform/RendererChoice.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <glib.h>
#include <unistd.h>

#include <system_error>

#include "shell/base/Log.hpp"

namespace velmora::platform {

RendererChoice chooseRenderer(std::optional<std::string_view> userRenderer, RenderNode node) {
  if (userRenderer && !userRenderer->empty()) return {std::nullopt, RendererReason::setByUser};
  if (node == RenderNode::absent) return {std::string("cairo"), RendererReason::noRenderNode};
  return {std::nullopt, RendererReason::renderNodeFound};
}

RenderNode findRenderNode(const std::filesystem::path& folder) {
  std::error_code error;
  // A folder that is missing or can't be read sets `error` instead of throwing, and the answer is
  // then `absent`.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (!entry->path().filename().string().starts_with("renderD")) continue;
    // Opening is the test: a node that exists but refuses access is passed over and the search
    // goes on.
    const int fd = ::open(entry->path().c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    ::close(fd);
    return RenderNode::usable;
  }
  return RenderNode::absent;
}

std::string rendererLine(const RendererChoice& choice, std::optional<std::string_view> userRenderer) {
  switch (choice.reason) {
    case RendererReason::setByUser:
      return fmt::format("renderer: {} as GSK_RENDERER asks", userRenderer.value_or(""));
    case RendererReason::noRenderNode:
      return fmt::format("renderer: {}, the machine has no usable render node", choice.renderer.value_or(""));
    case RendererReason::renderNodeFound:
      break;
  }
  return "renderer: GTK's own choice, a render node is present";
}

void chooseRendererBeforeGtkStarts() {
  const char* set = g_getenv("GSK_RENDERER");
  const std::optional<std::string_view> userRenderer = set ? std::optional<std::string_view>(set) : std::nullopt;
  const bool userChose = userRenderer && !userRenderer->empty();
  // When the user chose, the folder isn't searched; `usable` has no effect then, as chooseRenderer
  // returns before it looks at the node.
  const auto choice = chooseRenderer(userRenderer, userChose ? RenderNode::usable : findRenderNode());
  // TRUE allows overwriting, which a variable that is set but empty needs.
  if (choice.renderer) g_setenv("GSK_RENDERER", choice.renderer->c_str(), TRUE);
  log::app.notice("{}", rendererLine(choice, userRenderer));
}

}  // namespace velmora::platform
