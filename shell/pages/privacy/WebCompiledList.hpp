#pragma once

#include <webkit/webkit.h>

#include "shell/privacy/CompiledRuleList.hpp"

namespace velmora::pages {

// A rule list WebKit compiled, held for as long as content blocking keeps it.
class WebCompiledList final : public privacy::CompiledRuleList {
 public:
  // Takes over the reference.
  explicit WebCompiledList(WebKitUserContentFilter* filter) : filter_(filter) {}
  ~WebCompiledList() override { webkit_user_content_filter_unref(filter_); }
  WebCompiledList(const WebCompiledList&) = delete;
  WebCompiledList& operator=(const WebCompiledList&) = delete;

  WebKitUserContentFilter* filter() const { return filter_; }

 private:
  WebKitUserContentFilter* filter_;
};

}  // namespace velmora::pages
