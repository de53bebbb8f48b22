/*
 * Joins two stores of compiled lists: a lookup asks shipped_ first, when there is one, and falls
 * back to own_. Compiling, listing and removing go to own_ alone, so they leave shipped_ as it is.
 */
#include "shell/privacy/LayeredRuleStore.hpp"

namespace velmora::privacy {

base::Task<StoreAnswer> LayeredRuleStore::lookUp(std::string identifier) {
  if (shipped_) {
    StoreAnswer shipped = co_await shipped_->lookUp(identifier);
    // Both the answer and what it holds must test true; otherwise the caller gets own_'s answer,
    // whatever that is.
    if (shipped && *shipped) co_return shipped;
  }
  StoreAnswer own = co_await own_->lookUp(std::move(identifier));
  co_return own;
}

base::Task<StoreAnswer> LayeredRuleStore::compile(std::string identifier, std::shared_ptr<const RuleListText> text) {
  StoreAnswer compiled = co_await own_->compile(std::move(identifier), std::move(text));
  co_return compiled;
}

base::Task<std::vector<std::string>> LayeredRuleStore::storedIdentifiers() {
  std::vector<std::string> stored = co_await own_->storedIdentifiers();
  co_return stored;
}

base::Task<std::optional<std::string>> LayeredRuleStore::remove(std::string identifier) {
  std::optional<std::string> error = co_await own_->remove(std::move(identifier));
  co_return error;
}

std::optional<std::int64_t> LayeredRuleStore::compiledSize(const std::string& identifier) const {
  if (auto own = own_->compiledSize(identifier)) return own;
  return shipped_ ? shipped_->compiledSize(identifier) : std::nullopt;
}

}  // namespace velmora::privacy
