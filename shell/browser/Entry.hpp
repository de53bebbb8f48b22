#pragma once

#include <variant>

#include "shell/browser/Folder.hpp"
#include "shell/browser/Tab.hpp"

namespace velmora::browser {

// One entry of a tab list, in sidebar order: a loose tab or a folder.
struct Entry {
  std::variant<TabRef, Folder> value;

  bool isFolder() const { return std::holds_alternative<Folder>(value); }
  // The loose tab; null for a folder.
  const TabRef* tab() const { return std::get_if<TabRef>(&value); }
  Folder* folder() { return std::get_if<Folder>(&value); }
  const Folder* folder() const { return std::get_if<Folder>(&value); }

  friend bool operator==(const Entry&, const Entry&) = default;
};

}  // namespace velmora::browser
