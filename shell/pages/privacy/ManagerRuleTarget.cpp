/*
 * Connects the content manager of a web view to content blocking. `join` leaves a shared target in
 * the manager's object data; `pause` and `attach` find it again from the view and pass it to the
 * rules. The `add` and `removeAll` overrides then change the filters of the manager the target was
 * made for.
 */
#include "shell/pages/privacy/ManagerRuleTarget.hpp"

#include <webkit/webkit.h>

#include "shell/pages/privacy/WebCompiledList.hpp"

namespace velmora::pages {

namespace {
constexpr const char* kTargetKey = "velmora-content-rule-target";
}

void ManagerRuleTarget::join(WebKitUserContentManager* manager, const std::shared_ptr<privacy::ContentRules>& rules) {
  if (manager == nullptr || !rules) return;
  auto target = std::make_shared<ManagerRuleTarget>(manager, rules);
  // The data slot owns a heap copy of the shared pointer. Its callback deletes that copy when the
  // manager is finalized or the key is set again.
  g_object_set_data_full(G_OBJECT(manager), kTargetKey, new std::shared_ptr<ManagerRuleTarget>(target),
                         [](gpointer data) { delete static_cast<std::shared_ptr<ManagerRuleTarget>*>(data); });
  rules->attach(target);
}

std::shared_ptr<ManagerRuleTarget> ManagerRuleTarget::of(WebKitWebView* view) {
  if (view == nullptr) return nullptr;
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  if (manager == nullptr) return nullptr;
  auto* held = static_cast<std::shared_ptr<ManagerRuleTarget>*>(g_object_get_data(G_OBJECT(manager), kTargetKey));
  return held != nullptr ? *held : nullptr;
}

void ManagerRuleTarget::pause(WebKitWebView* view) {
  auto target = of(view);
  auto rules = target ? target->rules_.lock() : nullptr;
  if (rules) {
    rules->pause(target);
  } else if (view != nullptr) {
    // Without a target or living rules, the filters come off the manager directly.
    webkit_user_content_manager_remove_all_filters(webkit_web_view_get_user_content_manager(view));
  }
}

void ManagerRuleTarget::attach(WebKitWebView* view) {
  auto target = of(view);
  if (auto rules = target ? target->rules_.lock() : nullptr) rules->attach(target);
}

void ManagerRuleTarget::add(const privacy::CompiledRuleList& list) {
  // A list of another class has no WebKit filter to hand over and is skipped.
  if (const auto* compiled = dynamic_cast<const WebCompiledList*>(&list))
    webkit_user_content_manager_add_filter(manager_, compiled->filter());
}

void ManagerRuleTarget::removeAll() { webkit_user_content_manager_remove_all_filters(manager_); }

}  // namespace velmora::pages
