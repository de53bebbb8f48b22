#pragma once

#include <filesystem>
#include <string>

#include "shell/platform/BrowserLookup.hpp"

namespace velmora::platform {

// The desktop's default applications through GIO: the handler of "x-scheme-handler/<scheme>"
// from the mimeapps.list files and desktop entries of the XDG folders.
class GioBrowserLookup final : public BrowserLookup {
 public:
  // `ownId` is this program's desktop id. When the desktop knows no entry of that id when this
  // program is to become the default, one is written to $XDG_DATA_HOME/applications from
  // `entryTemplate` (a desktop entry), with `executable` as the program it starts.
  GioBrowserLookup(std::string ownId, std::string entryTemplate, std::filesystem::path executable);

  std::optional<BrowserApp> applicationFor(std::string_view scheme) override;
  base::Task<std::optional<LookupFailure>> setDefault(std::string scheme) override;

  // The path this program's desktop entry is written to.
  std::filesystem::path ownEntryPath() const;

 private:
  std::optional<LookupFailure> writeOwnEntry();

  std::string ownId_;
  std::string entryTemplate_;
  std::filesystem::path executable_;
};

// The Exec value that starts `executable` with the addresses handed over, quoted as desktop
// entries quote arguments.
std::string desktopExecLine(const std::filesystem::path& executable);

}  // namespace velmora::platform
