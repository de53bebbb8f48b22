#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

typedef struct _GMappedFile GMappedFile;
typedef struct _GBytes GBytes;

namespace velmora::privacy {

// The text of a rule list file, mapped into memory rather than read, and known to be 7-bit ASCII.
// The mapping lives as long as the text (and any bytes handed out of it).
class RuleListText {
 public:
  // Maps the file and checks every byte: the read error's text, or the `notAscii` text with the
  // list's name.
  static std::expected<std::shared_ptr<const RuleListText>, std::string> read(const std::filesystem::path& file,
                                                                              std::string_view name);
  ~RuleListText();
  RuleListText(const RuleListText&) = delete;
  RuleListText& operator=(const RuleListText&) = delete;

  std::string_view text() const;
  // The same bytes without a copy; the caller owns the returned reference.
  GBytes* bytes() const;

 private:
  explicit RuleListText(GMappedFile* mapped) : mapped_(mapped) {}
  GMappedFile* mapped_;
};

}  // namespace velmora::privacy
