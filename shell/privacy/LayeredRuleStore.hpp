#pragma once

#include <memory>

#include "shell/privacy/ContentRuleStore.hpp"

namespace velmora::privacy {

// The lists compiled when the program was built, kept beside it, in front of the user's own store:
// a lookup finds a shipped list first, so a first start compiles nothing. What the shipped store
// cannot give (a list compiled by another version of the engine is refused) is looked up, compiled,
// listed and removed in the user's store only; the shipped lists are never changed.
class LayeredRuleStore final : public ContentRuleStore {
 public:
  // `shipped` may be none (no compiled lists beside the program); `own` may not.
  LayeredRuleStore(std::shared_ptr<ContentRuleStore> shipped, std::shared_ptr<ContentRuleStore> own)
      : shipped_(std::move(shipped)), own_(std::move(own)) {}

  base::Task<StoreAnswer> lookUp(std::string identifier) override;
  base::Task<StoreAnswer> compile(std::string identifier, std::shared_ptr<const RuleListText> text) override;
  base::Task<std::vector<std::string>> storedIdentifiers() override;
  base::Task<std::optional<std::string>> remove(std::string identifier) override;
  std::optional<std::int64_t> compiledSize(const std::string& identifier) const override;

 private:
  std::shared_ptr<ContentRuleStore> shipped_;
  std::shared_ptr<ContentRuleStore> own_;
};

}  // namespace velmora::privacy
