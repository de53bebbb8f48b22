#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/sessions/ClosedTab.hpp"

namespace velmora::app {

// Why the application opens a browser window.
struct WindowRequest {
  enum class Kind { addresses, startPage, newTab, reopened };
  Kind kind = Kind::startPage;
  // `addresses`: each in a tab, the first in front.
  std::vector<std::string> urls;
  // `reopened`: the closed tab the window opens with.
  std::optional<sessions::ClosedTab> closed;

  static WindowRequest addresses(std::vector<std::string> urls) { return {Kind::addresses, std::move(urls), {}}; }
  static WindowRequest startPage() { return {Kind::startPage, {}, {}}; }
  static WindowRequest newTab() { return {Kind::newTab, {}, {}}; }
  static WindowRequest reopened(sessions::ClosedTab tab) { return {Kind::reopened, {}, std::move(tab)}; }
};

// What follows once the kept windows of the last session are back.
struct RestoredThen {
  enum class Kind { nothing, addresses, reopen, newTab };
  Kind kind = Kind::nothing;
  std::vector<std::string> urls;
  std::optional<sessions::ClosedTab> closed;

  static RestoredThen nothing() { return {}; }
  static RestoredThen addresses(std::vector<std::string> urls) { return {Kind::addresses, std::move(urls), {}}; }
  static RestoredThen reopen(sessions::ClosedTab tab) { return {Kind::reopen, {}, std::move(tab)}; }
  static RestoredThen newTab() { return {Kind::newTab, {}, {}}; }
};

}  // namespace velmora::app
