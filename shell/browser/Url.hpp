#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::browser {

// An absolute address. Made only from text that parses as an absolute URI; keeps the text as it
// was given (its absolute string) beside the parts the models read. Compared by its text.
class Url {
 public:
  // Nothing unless the text is an absolute URI (a scheme and what follows).
  static std::optional<Url> parse(std::string_view text);

  // The address as text, unchanged from what was parsed.
  const std::string& text() const { return text_; }
  // The scheme as written (compare it lower-cased).
  const std::string& scheme() const { return scheme_; }
  // The host in its encoded form (an international name as its ASCII form); nothing when the
  // address has none or an empty one.
  const std::optional<std::string>& host() const { return host_; }
  // The port when the address names one.
  std::optional<std::int64_t> port() const { return port_; }
  // The path as written, percent-encoded.
  const std::string& path() const { return path_; }
  // The last component of the decoded path, empty when the path ends in "/" or is empty.
  std::string lastPathComponent() const;
  bool isFile() const;

  friend bool operator==(const Url& a, const Url& b) { return a.text_ == b.text_; }

 private:
  Url() = default;
  std::string text_;
  std::string scheme_;
  std::optional<std::string> host_;
  std::optional<std::int64_t> port_;
  std::string path_;
};

}  // namespace velmora::browser
