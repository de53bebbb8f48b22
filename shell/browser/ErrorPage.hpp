#pragma once

#include <string>
#include <vector>

#include "interface/types/PageRecords.hpp"

namespace velmora::browser {

// The worded error page a tab shows in place of its web page, copied from the core's record.
struct ErrorPage {
  using Kind = velmora_interface::ErrorKind;
  using Tone = velmora_interface::ErrorTone;
  using Action = velmora_interface::ErrorAction;
  struct Button {
    Action action{};
    std::string label;
    friend bool operator==(const Button&, const Button&) = default;
  };

  Kind kind{};
  Tone tone{};
  std::string status;
  std::string heading;
  std::string line;
  // In display order.
  std::vector<Button> buttons;

  static ErrorPage fromRecord(const velmora_interface::ErrorPageRecord& record);
  // The core's page for a page whose web content stopped.
  static ErrorPage stopped();

  friend bool operator==(const ErrorPage&, const ErrorPage&) = default;
};

}  // namespace velmora::browser
