#pragma once

#include <memory>

#include "shell/privacy/ContentRuleTarget.hpp"
#include "shell/privacy/ContentRules.hpp"

typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitWebView WebKitWebView;

namespace velmora::pages {

// A web view's user content manager as content blocking sees it. The target lives exactly as long
// as its manager (it hangs on the manager's object data), so content blocking, which holds targets
// weakly, forgets a page's manager once the page is gone.
//
//   ManagerRuleTarget::join(manager, rules);        // right after making the web view
//   ManagerRuleTarget::pause(view);                 // "Reload without content blockers"
//   ManagerRuleTarget::attach(view);                // the page is resumed
class ManagerRuleTarget final : public privacy::ContentRuleTarget {
 public:
  // The manager takes part in content blocking from now on.
  static void join(WebKitUserContentManager* manager, const std::shared_ptr<privacy::ContentRules>& rules);
  // The view's page goes without blockers until it is attached again.
  static void pause(WebKitWebView* view);
  // The view's page gets the lists again.
  static void attach(WebKitWebView* view);

  ManagerRuleTarget(WebKitUserContentManager* manager, std::weak_ptr<privacy::ContentRules> rules)
      : manager_(manager), rules_(std::move(rules)) {}

  void add(const privacy::CompiledRuleList& list) override;
  void removeAll() override;

 private:
  static std::shared_ptr<ManagerRuleTarget> of(WebKitWebView* view);

  WebKitUserContentManager* manager_;
  std::weak_ptr<privacy::ContentRules> rules_;
};

}  // namespace velmora::pages
