#pragma once

#include <string>
#include <vector>

namespace velmora::setup {

// The contents of a setup card that reports the result of an import attempt: its title, the
// sentences under it and which buttons it offers.
struct Outcome {
  std::string title;
  std::vector<std::string> lines;
  // The card offers to choose a file.
  bool choosesFile = false;
  // The card offers to open the system's privacy settings. Nothing on Linux has such a page, so no
  // outcome here sets it; the field stays for the cards' shape.
  bool opensSettings = false;
  // Choosing a file is the card's main action; the card then also offers to skip.
  bool primaryChoosesFile = false;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

}  // namespace velmora::setup
