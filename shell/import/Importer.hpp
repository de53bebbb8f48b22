#pragma once

#include <filesystem>

#include "shell/import/ImportSource.hpp"

namespace velmora::import {

// The program's import source: finds Arc's and Chrome's folders in the user's home and reads
// them, or a file the user chose, through the core's import operations on one of GIO's worker
// threads. Every file goes through the core's bounded reader (regular files only, at most 64 MB).
// Holds nothing but the home folder, so reads may overlap. No path reaches a log line.
class Importer final : public ImportSource {
 public:
  // The user's home folder as every program of the desktop finds it (HOME, else the password
  // database).
  Importer();
  // Looks for the browsers' folders in `home` instead (tests, benchmarks).
  explicit Importer(std::filesystem::path home);

  base::Task<ImportRead<velmora_interface::SidebarImport>> readArc(velmora_interface::ImportNaming naming) override;
  base::Task<ImportRead<velmora_interface::ChromeImport>> readChrome(velmora_interface::ImportNaming naming) override;
  base::Task<ImportRead<velmora_interface::SidebarImport>> readSidebarFile(
      std::filesystem::path file, velmora_interface::ImportNaming naming) override;
  base::Task<ImportRead<velmora_interface::SidebarImport>> readSafariFile(
      std::filesystem::path file, velmora_interface::ImportNaming naming) override;

  const std::filesystem::path& home() const { return home_; }

 private:
  std::filesystem::path home_;
};

}  // namespace velmora::import
