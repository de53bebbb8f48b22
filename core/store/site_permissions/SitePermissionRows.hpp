/*
 * Value types for remembered camera and microphone answers: one row for a site the caller already
 * knows, and one that names the site.
 */
#pragma once

#include <string>

namespace velmora_store::site_permissions {

enum class SiteKind { camera, microphone };
enum class SiteAnswer { allow, deny };

struct RememberedRow {
  SiteKind kind;
  SiteAnswer answer;
  friend bool operator==(const RememberedRow&, const RememberedRow&) = default;
};

struct SavedRow {
  std::string site;
  SiteKind kind;
  SiteAnswer answer;
  friend bool operator==(const SavedRow&, const SavedRow&) = default;
};

}  // namespace velmora_store::site_permissions
