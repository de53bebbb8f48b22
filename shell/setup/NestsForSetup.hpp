/*
 * Forwards the calls of the setup's interface to one nests::Nests and holds no state besides the
 * reference, so the setup code can depend on SetupNests alone.
 */
#pragma once

#include "shell/nests/Nests.hpp"
#include "shell/setup/SetupNests.hpp"

namespace velmora::setup {

// The application's Nests as the setup sees them.
class NestsForSetup final : public SetupNests {
 public:
  explicit NestsForSetup(nests::Nests& nests) : nests_(nests) {}

  bool isEditable() const override { return nests_.isEditable(); }
  bool remembersShownNest() const override { return nests_.remembersShownNest(); }
  std::vector<Nest> list() const override { return nests_.list(); }
  std::vector<std::string> otherNames(const std::optional<std::string>& id) const override {
    return nests_.otherNames(id);
  }
  base::Task<std::optional<std::vector<Nest>>> importNests(std::vector<velmora_interface::ImportNestRecord> records,
                                                           std::optional<std::string> replacing) override {
    // Both arguments were taken by value, so they are moved on rather than copied a second time.
    return nests_.importNests(std::move(records), std::move(replacing));
  }

 private:
  // Not owned: the Nests must outlive this adapter.
  nests::Nests& nests_;
};

}  // namespace velmora::setup
