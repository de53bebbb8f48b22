#pragma once

#include <functional>
#include <optional>
#include <string>

#include "shell/browser/Url.hpp"

namespace velmora::requests {

// The desktop's programs for a page's links to other applications: which program takes a link's
// scheme, and starting it. The window asks through this; tests hand in a stand-in that records
// what would have started.
class LinkPrograms {
 public:
  struct Program {
    // The program's name, shown in the question before it opens a link.
    std::string name;
    // Where the program lives.
    browser::Url location;
    // Starts the program with the address as its one argument.
    std::function<void(const std::string& address)> start;
  };

  virtual ~LinkPrograms() = default;
  // The program that opens links of the scheme; none when no program does.
  virtual std::optional<Program> programFor(const std::string& scheme) = 0;
};

}  // namespace velmora::requests
