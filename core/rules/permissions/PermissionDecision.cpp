/*
 * Settles a camera and microphone request from answers already given. Each known kind that was
 * asked for is looked up first among the remembered answers, then among those of this page. The
 * results are then weighed together: one denial settles the request, otherwise a kind without an
 * answer leads to a question, and only a full set of grants allows it.
 */
#include "core/rules/permissions/PermissionDecision.hpp"

#include <algorithm>
#include <optional>

namespace velmora_core::permissions {

namespace vi = velmora_interface;

namespace {

// Walking this list instead of the request drops repeated kinds and puts camera before microphone
// in the question.
constexpr vi::PermissionKind kindOrder[] = {vi::PermissionKind::camera, vi::PermissionKind::microphone};

// When a kind is listed twice, the earlier entry counts.
std::optional<vi::PermissionAnswer> firstAnswer(const std::vector<vi::RememberedPermission>& answers,
                                                vi::PermissionKind kind) {
  auto found = std::find_if(answers.begin(), answers.end(), [&](const auto& entry) { return entry.kind == kind; });
  if (found == answers.end()) return std::nullopt;
  return found->answer;
}

}  // namespace

vi::PermissionDecision permission_decision(const std::vector<vi::PermissionKind>& asked,
                                           const std::vector<vi::RememberedPermission>& remembered,
                                           const std::vector<vi::RememberedPermission>& thisPage) {
  bool anyAsked = false;
  bool denied = false;
  std::vector<vi::PermissionKind> unanswered;
  for (vi::PermissionKind kind : kindOrder) {
    if (std::find(asked.begin(), asked.end(), kind) == asked.end()) continue;
    anyAsked = true;
    std::optional<vi::PermissionAnswer> answer = firstAnswer(remembered, kind);
    if (!answer) answer = firstAnswer(thisPage, kind);
    if (!answer) {
      unanswered.push_back(kind);
    } else if (*answer == vi::PermissionAnswer::deny) {
      denied = true;
    }
  }
  // Denial is tested before the unanswered kinds, so a denied camera with an unanswered microphone
  // is refused without a question. A request naming none of the known kinds is refused as well.
  if (!anyAsked || denied) return vi::PermissionDecision{vi::PermissionDecision::Deny{}};
  if (!unanswered.empty()) return vi::PermissionDecision{vi::PermissionDecision::Ask{std::move(unanswered)}};
  return vi::PermissionDecision{vi::PermissionDecision::Allow{}};
}

}  // namespace velmora_core::permissions
