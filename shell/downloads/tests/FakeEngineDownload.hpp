#pragma once

#include <functional>

#include "shell/downloads/EngineDownload.hpp"

namespace velmora::downloads::testing {

// An engine download driven by the test: counts cancels and runs what the test asks on a cancel
// (the engine's report of the end).
class FakeEngineDownload final : public EngineDownload {
 public:
  struct Shared {
    int cancels = 0;
    std::uint64_t received = 0;
    std::optional<std::uint64_t> declared;
    std::function<void()> onCancel;
  };
  explicit FakeEngineDownload(Shared& shared) : shared_(shared) {}
  void cancel() override {
    ++shared_.cancels;
    if (shared_.onCancel) shared_.onCancel();
  }
  std::uint64_t receivedBytes() const override { return shared_.received; }
  std::optional<std::uint64_t> declaredLength() const override { return shared_.declared; }

 private:
  Shared& shared_;
};

}  // namespace velmora::downloads::testing
