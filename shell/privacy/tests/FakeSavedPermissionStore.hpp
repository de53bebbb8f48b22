/*
 * Keeps one flat list of site, kind and answer that every read and write goes through, so an
 * answer remembered by one call is found by the next read. Around it are switches a test sets to
 * make calls fail or wait, and records it checks afterwards. Writing an answer first drops the old
 * one for the same site and kind, so there is at most one for each pair unless a test fills the
 * list itself.
 */
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/Completion.hpp"
#include "shell/storage/PermissionStoring.hpp"
#include "shell/storage/SavedPermissionStoring.hpp"

namespace velmora::privacy::testing {

inline constexpr auto camera = velmora_interface::PermissionKind::camera;
inline constexpr auto microphone = velmora_interface::PermissionKind::microphone;
inline constexpr auto allow = velmora_interface::PermissionAnswer::allow;
inline constexpr auto deny = velmora_interface::PermissionAnswer::deny;
using Strings = std::vector<std::string>;

// The remembered answers in memory, behind both store interfaces. Writes apply at once, as the
// store's queue would apply them before any later read; with `held`, reads wait for `gate`.
class FakeSavedPermissionStore final : public SavedPermissionStoring, public PermissionStoring {
 public:
  std::vector<velmora_interface::SavedPermission> saved;
  // Answered by both reads while set; the writes take no notice of it.
  std::optional<StorageFailure> failure;
  std::optional<StorageFailure> forgetFailure;
  bool held = false;
  // Awaited by savedPermissions() alone; rememberedPermissions() answers without it.
  base::Completion gate;
  int reads = 0;
  // One line for each kind, such as "remember a.test camera allow"; a "forget" line ends after the
  // kind.
  std::vector<std::string> writes;
  // One date for each rememberPermission() call, however many kinds it names: a call with two
  // kinds adds two writes and one date.
  std::vector<StorageDate> dates;

  base::Task<StorageAnswer<std::vector<velmora_interface::SavedPermission>>> savedPermissions() override {
    ++reads;
    // The answer is what the store held when the read was queued, as on the serial queue.
    auto answer = saved;
    // Copied before the wait like the answer, so a failure set or cleared while the read is held
    // changes later reads only.
    auto failed = failure;
    if (held) co_await gate;
    if (failed) co_return std::unexpected(*failed);
    co_return answer;
  }

  base::Task<StorageAnswer<RememberedAnswers>> rememberedPermissions(std::string site) override {
    ++reads;
    if (failure) co_return std::unexpected(*failure);
    RememberedAnswers answers;
    for (const auto& each : saved)
      if (each.site == site) answers.emplace(each.kind, each.answer);
    co_return answers;
  }

  void rememberPermission(std::string site, std::vector<velmora_interface::PermissionKind> kinds,
                          velmora_interface::PermissionAnswer answer, StorageDate now) override {
    for (auto kind : kinds) {
      writes.push_back(describe("remember", site, kind, answer));
      // Without this a second answer would stand beside the first. The new one goes to the end of
      // the list.
      forgetNow(site, kind);
      saved.push_back({site, kind, answer});
    }
    dates.push_back(now);
  }

  // With `forgetFailure`, the answer stays and the failure is answered.
  base::Task<StorageAnswer<void>> forgetPermission(std::string site, velmora_interface::PermissionKind kind) override {
    // Recorded before the failure is checked, so a forget that fails still shows in the writes.
    writes.push_back(describe("forget", site, kind, std::nullopt));
    if (forgetFailure) co_return std::unexpected(*forgetFailure);
    forgetNow(site, kind);
    co_return StorageAnswer<void>{};
  }

 private:
  void forgetNow(const std::string& site, velmora_interface::PermissionKind kind) {
    // Does nothing when there is no such answer.
    std::erase_if(saved, [&](const auto& each) { return each.site == site && each.kind == kind; });
  }

  static std::string describe(const char* what, const std::string& site, velmora_interface::PermissionKind kind,
                              std::optional<velmora_interface::PermissionAnswer> answer) {
    std::string text = std::string(what) + " " + site + " ";
    text += kind == velmora_interface::PermissionKind::camera ? "camera" : "microphone";
    if (answer) text += *answer == velmora_interface::PermissionAnswer::allow ? " allow" : " deny";
    return text;
  }
};

}  // namespace velmora::privacy::testing
