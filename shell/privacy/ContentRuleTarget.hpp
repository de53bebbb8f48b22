#pragma once

#include "shell/privacy/CompiledRuleList.hpp"

namespace velmora::privacy {

// The rules side of one page: its user content controller, which blocks what the lists it was
// given say. Content blocking holds targets weakly, so a page that goes drops out by itself.
class ContentRuleTarget {
 public:
  virtual ~ContentRuleTarget() = default;
  virtual void add(const CompiledRuleList& list) = 0;
  virtual void removeAll() = 0;
};

}  // namespace velmora::privacy
