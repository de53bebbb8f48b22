#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/Task.hpp"
#include "shell/privacy/CompiledRuleList.hpp"
#include "shell/privacy/RuleListText.hpp"

namespace velmora::privacy {

// What the store answers for a lookup or a compile: a compiled list, nothing (a null list), or the
// store's error text.
using StoreAnswer = std::expected<CompiledList, std::string>;

// The web engine's store of compiled rule lists, kept between runs under each list's identifier.
// Every call answers later on the main thread; the engine's side implements it, tests fake it.
class ContentRuleStore {
 public:
  virtual ~ContentRuleStore() = default;
  virtual base::Task<StoreAnswer> lookUp(std::string identifier) = 0;
  virtual base::Task<StoreAnswer> compile(std::string identifier, std::shared_ptr<const RuleListText> text) = 0;
  // The identifiers the store holds, in its own order; empty when it gives no list.
  virtual base::Task<std::vector<std::string>> storedIdentifiers() = 0;
  // None when the list was removed, else the store's error text.
  virtual base::Task<std::optional<std::string>> remove(std::string identifier) = 0;
  // The size in bytes of the compiled list's file; none when it cannot be read.
  virtual std::optional<std::int64_t> compiledSize(const std::string& identifier) const = 0;
};

}  // namespace velmora::privacy
