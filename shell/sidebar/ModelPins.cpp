/*
 * Answers the pinned tabs' questions by looking the tab up in the browser model, and turns their
 * arguments into the types that model takes.
 */
#include "shell/sidebar/PinnedWindow.hpp"

namespace velmora::sidebar {

std::string ModelPins::pageTitle(browser::TabId tab) const {
  const browser::TabRef found = model_.tab(tab);
  if (!found) return {};
  return found->page.peek().title.value_or("");
}

std::optional<std::string> ModelPins::pinnedKey(browser::TabId tab) const {
  const browser::TabRef found = model_.tab(tab);
  if (!found) return std::nullopt;
  return found->pinnedKey.peek();
}

std::optional<bool> ModelPins::pinTab(browser::TabId tab, const std::string& key, std::size_t index) {
  return model_.pinTab(tab, key, static_cast<std::int64_t>(index));
}

browser::TabRef ModelPins::reopenPinnedCopy(const sessions::ClosedTab& closed, const std::string& key,
                                            const std::vector<PinnedTab>& list) {
  // An address that doesn't parse ends the call before the model is touched.
  const auto url = browser::Url::parse(closed.url);
  if (!url) return nullptr;
  // A closed tab without saved state passes none, which stays distinct from an empty byte string.
  std::optional<browser::Bytes> state;
  if (closed.state) state = browser::Bytes(closed.state->begin(), closed.state->end());
  return model_.reopenPinnedCopy(*url, closed.title, state, key, list);
}

}  // namespace velmora::sidebar
