#pragma once

#include <string>

namespace velmora::history {

// Where the history page copies an address: the window implements it over the display's
// clipboard.
class AddressClipboard {
 public:
  virtual ~AddressClipboard() = default;

  virtual void clear() = 0;
  // The address as a link (a URI list), for programs that take one.
  virtual void writeUrl(const std::string& address) = 0;
  virtual void writeText(const std::string& text) = 0;
};

// Empties the clipboard, offers the address as a link when it parses as one, and always as text.
void copyAddress(const std::string& address, AddressClipboard& clipboard);

}  // namespace velmora::history
