#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interface/types/PageRequestRecords.hpp"

// The words of the camera and microphone prompt and of the saved-permissions list.
namespace velmora_core::permissions {

// The host shown for a site key: the host of its web address, else the whole text.
std::string shown_host(std::string_view site);

// An empty list of kinds is worded as a camera request.
velmora_interface::PromptWordsRecord prompt_words(const std::vector<velmora_interface::PermissionKind>& kinds,
                                                  std::string_view site);

// One row per saved answer, ordered by host, scheme, port and kind.
std::vector<velmora_interface::SavedPermissionRowRecord> saved_permission_rows(
    const std::vector<velmora_interface::SavedPermission>& saved);

velmora_interface::SavedPermissionWordsRecord saved_permission_words();

}  // namespace velmora_core::permissions
