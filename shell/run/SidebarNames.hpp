#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/nests/Nests.hpp"
#include "shell/sidebar/SidebarNests.hpp"

namespace velmora::run {

// The Nest names the sidebar shows, read from the run's Nest list, which is made after the window
// services that need them: until it is set, no Nest has a name.
class SidebarNames final : public sidebar::SidebarNests {
 public:
  explicit SidebarNames(const std::unique_ptr<nests::Nests>& nests) : nests_(nests) {}

  std::optional<std::string> nestName(const std::string& nestID) const override {
    if (!nests_) return std::nullopt;
    for (const Nest& nest : nests_->list())
      if (nest.id == nestID) return nest.name;
    return std::nullopt;
  }

  std::vector<Choice> nestList() const override {
    std::vector<Choice> out;
    if (!nests_) return out;
    for (const Nest& nest : nests_->list()) out.push_back({nest.id, nest.name});
    return out;
  }

 private:
  const std::unique_ptr<nests::Nests>& nests_;
};

}  // namespace velmora::run
