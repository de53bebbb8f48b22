#pragma once

#include <functional>

namespace velmora::browser {

// The content-blocking rule lists as the browser model sees them: whether they have settled
// (compiled, or known to be absent), and a way to hear once when they do. New pages wait for them,
// so that no page loads before its blockers can be attached.
class ContentRules {
 public:
  virtual ~ContentRules() = default;
  virtual bool isSettled() const = 0;
  // Runs `then` once the lists have settled: at once when they already have.
  virtual void whenSettled(std::function<void()> then) = 0;
};

// Rule lists that are settled from the start, until content blocking is built.
class SettledContentRules final : public ContentRules {
 public:
  bool isSettled() const override { return true; }
  void whenSettled(std::function<void()> then) override { then(); }
};

}  // namespace velmora::browser
