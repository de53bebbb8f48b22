#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::sidebar {

// What the sidebar reads of the application's Nests: a Nest's name by id, and the list in order. Reading it inside the
// sidebar's observation registers for changes when the implementation's names are observable.
class SidebarNests {
 public:
  struct Choice {
    std::string id;
    std::string name;
  };

  virtual std::optional<std::string> nestName(const std::string& nestID) const = 0;
  // Every Nest in list order, for the tab menu's "Move to Nest"; none when the implementation
  // keeps no list.
  virtual std::vector<Choice> nestList() const { return {}; }

 protected:
  ~SidebarNests() = default;
};

}  // namespace velmora::sidebar
