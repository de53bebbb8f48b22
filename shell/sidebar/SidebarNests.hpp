#pragma once

#include <optional>
#include <string>

namespace velmora::sidebar {

// What the sidebar reads of the application's Nests: a Nest's name by id. Reading it inside the
// sidebar's observation registers for changes when the implementation's names are observable.
class SidebarNests {
 public:
  virtual std::optional<std::string> nestName(const std::string& nestID) const = 0;

 protected:
  ~SidebarNests() = default;
};

}  // namespace velmora::sidebar
