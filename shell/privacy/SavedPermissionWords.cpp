/*
 * Moves the core's wording into the list's struct by position, so the order here must match the
 * field declarations.
 */
#include "shell/privacy/SavedPermissionWords.hpp"

#include "shell/interface/CoreOperations.hpp"

namespace velmora::privacy {

SavedPermissionWords SavedPermissionWords::fromCore() {
  auto words = velmora::core::savedPermissionWords();
  return {std::move(words.allowed), std::move(words.notAllowed), std::move(words.askNextTime), std::move(words.empty),
          std::move(words.closed)};
}

}  // namespace velmora::privacy
