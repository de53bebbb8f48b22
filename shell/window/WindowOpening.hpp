#pragma once

#include <functional>
#include <vector>

#include "shell/browser/BrowserModel.hpp"
#include "shell/browser/Url.hpp"

namespace velmora::window {

// Why a browser window opens, and what it does first.
struct WindowOpening {
  enum class Kind { addresses, startPage, newTab, restored };
  Kind kind = Kind::startPage;
  // `addresses`: each in a tab, the first in front; the welcome page when there are none. After a
  // restore: opened in front of the restored tabs.
  std::vector<browser::Url> urls;
  // `restored`: fills the model from a saved window (the sessions code), before anything shows.
  std::function<void(browser::BrowserModel&)> restore;

  static WindowOpening addresses(std::vector<browser::Url> urls) { return {Kind::addresses, std::move(urls), {}}; }
  static WindowOpening startPage() { return {Kind::startPage, {}, {}}; }
  static WindowOpening newTab() { return {Kind::newTab, {}, {}}; }
  static WindowOpening restored(std::function<void(browser::BrowserModel&)> restore,
                                std::vector<browser::Url> then = {}) {
    return {Kind::restored, std::move(then), std::move(restore)};
  }
};

}  // namespace velmora::window
