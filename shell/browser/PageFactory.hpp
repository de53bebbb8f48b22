#pragma once

#include <memory>

#include "shell/browser/PageNavigator.hpp"
#include "shell/storage/LoginGroup.hpp"

namespace velmora::browser {

// Makes a tab's web view in a login group's website data; the page-hosting code implements it.
class PageFactory {
 public:
  virtual ~PageFactory() = default;
  virtual std::shared_ptr<PageNavigator> makePage(const LoginGroup& group) = 0;
};

}  // namespace velmora::browser
