#pragma once

#include <functional>

namespace velmora::browser {

// Whether ads and trackers are blocked (the setting "Block ads and trackers"), or whether the
// rule lists are in place.
enum class ContentBlocking { off, on };

// The content-blocking rule lists as the browser model sees them: whether they have settled
// (in place, or known to be absent), and a way to hear once when they do. New pages wait for them,
// so that no page loads before its blockers can be attached.
class ContentRules {
 public:
  virtual ~ContentRules() = default;
  virtual bool isSettled() const = 0;
  // Runs `then` once the lists have settled: at once when they already have.
  virtual void whenSettled(std::function<void()> then) = 0;
};

// Rule lists that are settled from the start: for a model made without content blocking.
class SettledContentRules final : public ContentRules {
 public:
  bool isSettled() const override { return true; }
  void whenSettled(std::function<void()> then) override { then(); }
};

}  // namespace velmora::browser
