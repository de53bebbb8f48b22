#pragma once

#include <memory>

namespace velmora::privacy {

// A rule list the web engine compiled. Only the engine's side knows what it holds; content blocking
// keeps it and hands it to pages.
class CompiledRuleList {
 public:
  virtual ~CompiledRuleList() = default;
};

using CompiledList = std::shared_ptr<const CompiledRuleList>;

}  // namespace velmora::privacy
