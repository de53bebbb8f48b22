#pragma once

#include <vector>

#include "shell/storage/Nest.hpp"

namespace velmora::privacy {

// The Nests as the site data model reads them: which login groups exist, and whether the list
// came from an open store.
class SiteDataNests {
 public:
  virtual const std::vector<Nest>& nestList() const = 0;
  virtual bool nestsEditable() const = 0;

 protected:
  ~SiteDataNests() = default;
};

}  // namespace velmora::privacy
