#pragma once

#include "shell/nests/Nests.hpp"
#include "shell/sidebar/SidebarNests.hpp"

namespace velmora::nests {

// The sidebar's view of the Nest list: a Nest's name by id, read under observation.
class NestsForSidebar final : public sidebar::SidebarNests {
 public:
  explicit NestsForSidebar(const Nests& nests) : nests_(nests) {}
  std::optional<std::string> nestName(const std::string& nestID) const override {
    for (const Nest& nest : nests_.list())
      if (nest.id == nestID) return nest.name;
    return std::nullopt;
  }
  std::vector<Choice> nestList() const override {
    std::vector<Choice> out;
    for (const Nest& nest : nests_.list()) out.push_back({nest.id, nest.name});
    return out;
  }

 private:
  const Nests& nests_;
};

}  // namespace velmora::nests
