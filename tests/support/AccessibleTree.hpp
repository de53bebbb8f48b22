#pragma once

#include <expected>
#include <string>
#include <vector>

// What a screen reader reads of a program: its accessible tree as the assistive technology bus
// (AT-SPI) serves it. Needs a session bus that can start the accessibility bus (at-spi2-core). The
// test's main loop runs meanwhile (its test server goes on answering the program's pages).
namespace velmora::testsupport {

struct AccessibleNode {
  std::string role;  // AT-SPI's role name: "push button", "filler", "label", …
  std::string name;
  std::string description;
  int depth = 0;
  // Whether the part has the keyboard focus now (AT-SPI's "focused" state).
  bool focused = false;
  // Where the part answers on the accessibility bus: its connection and object path.
  std::string busName;
  std::string path;
};

// How the tree is walked: each part's children all at once (GetChildren), or one by one
// (ChildCount and GetChildAtIndex) as screen readers ask for them, which also reaches the parts
// the toolkit keeps between a container and its children (the pages of a stack).
enum class Walk { allChildren, childByChild };

// Every node of the accessible tree of the process whose session bus is at `sessionBus` (an address),
// depth first, parents before their children.
// Nodes that another process serves (a web page's content) are left out. An error says why nothing
// could be read (no accessibility bus, the process not on it).
std::expected<std::vector<AccessibleNode>, std::string> readAccessibleTree(int pid, const std::string& sessionBus,
                                                                           Walk walking = Walk::allChildren);

// Does the part's first accessible action (a button's "click", a control's "activate"), as a screen
// reader's user does; an error says why it could not.
std::expected<void, std::string> doAccessibleAction(const AccessibleNode& node, const std::string& sessionBus);

}  // namespace velmora::testsupport
