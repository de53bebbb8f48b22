/*
 * Maps a rule list file through GLib and hands it out only once the check of its text has passed.
 * The shared object owns the mapping, which ends with the last pointer to it.
 */
#include "shell/privacy/RuleListText.hpp"

#include <glib.h>

#include "shell/base/LoggedError.hpp"
#include "shell/privacy/ContentRulesManifest.hpp"

namespace velmora::privacy {

std::expected<std::shared_ptr<const RuleListText>, std::string> RuleListText::read(const std::filesystem::path& file,
                                                                                   std::string_view name) {
  GError* error = nullptr;
  GMappedFile* mapped = g_mapped_file_new(file.c_str(), FALSE, &error);
  if (mapped == nullptr) {
    // GLib's message names the file: only its domain and code are public.
    std::string text = error != nullptr ? fmt::format("the list file couldn't be read, {}", log::loggedError(error))
                                        : "the list file couldn't be read";
    g_clear_error(&error);
    return std::unexpected(std::move(text));
  }
  // The object takes the mapping over before the check, so the early return below unmaps it
  // through the destructor.
  std::shared_ptr<const RuleListText> list(new RuleListText(mapped));
  if (auto checked = content_rules_list_text(list->text(), name); !checked)
    return std::unexpected(checked.error().description());
  return list;
}

RuleListText::~RuleListText() { g_mapped_file_unref(mapped_); }

std::string_view RuleListText::text() const {
  // GLib gives null contents for an empty file, which becomes an empty view. The text need not end
  // in a null byte, so its length comes from the mapping.
  const char* contents = g_mapped_file_get_contents(mapped_);
  return contents != nullptr ? std::string_view(contents, g_mapped_file_get_length(mapped_)) : std::string_view();
}

GBytes* RuleListText::bytes() const { return g_mapped_file_get_bytes(mapped_); }

}  // namespace velmora::privacy
