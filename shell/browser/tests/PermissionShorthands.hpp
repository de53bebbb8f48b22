#pragma once

#include "shell/browser/PermissionRequest.hpp"

// The permission kinds and answers the permission tests name most.
namespace velmora::browser::testing {

inline constexpr auto camera = PermissionKind::camera;
inline constexpr auto microphone = PermissionKind::microphone;
inline constexpr auto allow = PermissionAnswer::allow;
inline constexpr auto deny = PermissionAnswer::deny;

}  // namespace velmora::browser::testing
