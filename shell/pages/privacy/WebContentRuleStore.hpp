#pragma once

#include <filesystem>
#include <memory>

#include "shell/base/GlibPtr.hpp"
#include "shell/privacy/ContentRuleStore.hpp"

typedef struct _WebKitUserContentFilterStore WebKitUserContentFilterStore;

namespace velmora::pages {

// WebKit's store of compiled rule lists in a folder of our own (`$XDG_DATA_HOME/velmora/content-rules`
// in the application), kept between runs.
class WebContentRuleStore final : public privacy::ContentRuleStore {
 public:
  // The store in the folder, made (0700) when missing; none when it cannot be made.
  static std::shared_ptr<WebContentRuleStore> open(const std::filesystem::path& folder);
  // The lists compiled when the program was built, in a folder beside it, only to be looked up;
  // none when there is no such folder.
  static std::shared_ptr<WebContentRuleStore> openShipped(const std::filesystem::path& folder);

  base::Task<privacy::StoreAnswer> lookUp(std::string identifier) override;
  base::Task<privacy::StoreAnswer> compile(std::string identifier,
                                           std::shared_ptr<const privacy::RuleListText> text) override;
  base::Task<std::vector<std::string>> storedIdentifiers() override;
  base::Task<std::optional<std::string>> remove(std::string identifier) override;
  std::optional<std::int64_t> compiledSize(const std::string& identifier) const override;

 private:
  WebContentRuleStore(std::filesystem::path folder, WebKitUserContentFilterStore* store);

  std::filesystem::path folder_;
  base::GObjectPtr<WebKitUserContentFilterStore> store_;
};

}  // namespace velmora::pages
