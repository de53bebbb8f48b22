#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace velmora::platform {

// A failure of the folder service, as the log shows it: the error's domain, a blank and its code.
struct FolderError {
  std::string domain;
  int code = 0;
  std::string text() const { return domain + " " + std::to_string(code); }
  friend bool operator==(const FolderError&, const FolderError&) = default;
};

struct ResolvedFolder {
  std::filesystem::path folder;
  // The kept data no longer names the folder the way it would be kept now; keep it again.
  bool stale = false;
};

// How the settings keep a folder the user chose, so that it can be found again in a later run.
class FolderBookmarks {
 public:
  virtual ~FolderBookmarks() = default;
  // The text to keep for the folder.
  virtual std::expected<std::string, FolderError> make(const std::filesystem::path& folder) = 0;
  // The folder the kept text names.
  virtual std::expected<ResolvedFolder, FolderError> resolve(const std::string& kept) = 0;
  virtual bool startAccess(const std::filesystem::path& folder) = 0;
  virtual void stopAccess(const std::filesystem::path& folder) = 0;
};

}  // namespace velmora::platform
