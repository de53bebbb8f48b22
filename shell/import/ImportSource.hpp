#pragma once

#include <expected>
#include <filesystem>

#include "interface/types/ImportRecords.hpp"
#include "shell/base/Task.hpp"
#include "shell/import/ImportProblem.hpp"

namespace velmora::import {

template <class T>
using ImportRead = std::expected<T, ImportProblem>;

// Where the setup reads other browsers' data. Each read leaves the main thread for the files and
// the core's import, logs the detail of a failure itself and answers the record or one problem.
// Several reads may run at once.
class ImportSource {
 public:
  virtual ~ImportSource() = default;
  // Arc's sidebar from Arc's folder in the user's home.
  virtual base::Task<ImportRead<velmora_interface::SidebarImport>> readArc(velmora_interface::ImportNaming naming) = 0;
  // The bookmarks bars of Chrome's profiles in Chrome's folder in the user's home.
  virtual base::Task<ImportRead<velmora_interface::ChromeImport>> readChrome(
      velmora_interface::ImportNaming naming) = 0;
  // A sidebar file the user chose.
  virtual base::Task<ImportRead<velmora_interface::SidebarImport>> readSidebarFile(
      std::filesystem::path file, velmora_interface::ImportNaming naming) = 0;
  // The Favorites of a Safari export the user chose (its archive or its bookmarks page).
  virtual base::Task<ImportRead<velmora_interface::SidebarImport>> readSafariFile(
      std::filesystem::path file, velmora_interface::ImportNaming naming) = 0;
};

}  // namespace velmora::import
