/*
 * Supplies the text of the camera and microphone prompt and of the list of saved answers. The
 * prompt is worded from the set of kinds asked for, and each saved answer becomes a row carrying
 * both its site key and its display text. Prompt and rows take the host from the same helper, so a
 * site is named alike in both. Rows are ordered by the parts of the site key, not by the shown
 * text.
 */
#include "core/rules/permissions/PermissionWords.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "core/rules/address/WebAddress.hpp"
#include "core/rules/permissions/SiteKey.hpp"

namespace velmora_core::permissions {

namespace vi = velmora_interface;

namespace {

bool holds(const std::vector<vi::PermissionKind>& kinds, vi::PermissionKind kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

std::string_view kindName(vi::PermissionKind kind) {
  return kind == vi::PermissionKind::microphone ? "Microphone" : "Camera";
}

// Hosts decide before schemes, then ports (none first), then kind order.
bool listedBefore(const vi::SavedPermissionRowRecord& a, const vi::SavedPermissionRowRecord& b) {
  const SiteParts left = site_parts(a.site);
  const SiteParts right = site_parts(b.site);
  if (left.host != right.host) return left.host < right.host;
  if (left.scheme != right.scheme) return left.scheme < right.scheme;
  if (left.port != right.port) return left.port < right.port;
  return a.kind < b.kind;
}

}  // namespace

std::string shown_host(std::string_view site) {
  // Scheme and port are left out, so keys that differ only in those show the same host.
  if (auto parts = address::split_web_address(site)) return std::string(parts->host);
  return std::string(site);
}

vi::PromptWordsRecord prompt_words(const std::vector<vi::PermissionKind>& kinds, std::string_view site) {
  const bool camera = holds(kinds, vi::PermissionKind::camera);
  const bool microphone = holds(kinds, vi::PermissionKind::microphone);
  // The camera wording is the starting value, which is why an empty list of kinds reads as a
  // camera request.
  std::string_view what = "camera";
  std::string_view allow = "Allow camera";
  std::string_view name = "Camera access";
  if (camera && microphone) {
    what = "camera and microphone";
    allow = "Allow both";
    name = "Camera and microphone access";
  } else if (microphone) {
    what = "microphone";
    allow = "Allow microphone";
    name = "Microphone access";
  }
  return vi::PromptWordsRecord{shown_host(site),         fmt::format("wants to use your {}", what),
                               std::string(allow),       "Don't allow",
                               "Remember for this site", std::string(name)};
}

std::vector<vi::SavedPermissionRowRecord> saved_permission_rows(const std::vector<vi::SavedPermission>& saved) {
  std::vector<vi::SavedPermissionRowRecord> rows;
  rows.reserve(saved.size());
  for (const auto& answer : saved) {
    std::string host = shown_host(answer.site);
    // Formed before the host is moved into the row below, for example "Camera for example.com".
    std::string spoken = fmt::format("{} for {}", kindName(answer.kind), host);
    // The full site key stays in the row because the shown host alone cannot tell http from https
    // or one port from another.
    rows.push_back(vi::SavedPermissionRowRecord{answer.site, answer.kind, answer.answer, std::move(host),
                                                std::string(kindName(answer.kind)), std::move(spoken)});
  }
  // Rows with equal site parts and kind keep their saved order.
  std::stable_sort(rows.begin(), rows.end(), listedBefore);
  return rows;
}

vi::SavedPermissionWordsRecord saved_permission_words() {
  return vi::SavedPermissionWordsRecord{"Allowed", "Not allowed", "Ask next time",
                                        "Sites you answer with Remember for this site show here.",
                                        "Velmora can't read saved permissions this launch."};
}

}  // namespace velmora_core::permissions
