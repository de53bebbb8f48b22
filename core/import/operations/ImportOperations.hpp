#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/import/operations/ReadLimited.hpp"
#include "interface/types/ImportRecords.hpp"

// The import operations of the core interface: each reads its files under the size limit, hands
// the bytes to a reader and turns the record into Nests, or answers its typed error. `read` is
// how files are read; the exported entries use read_limited.
namespace velmora_core::import {

namespace vi = velmora_interface;

// Where Chrome and Arc keep their data, relative to the user's home folder.
std::string chrome_folder_in_home();
std::string arc_folder_in_home();
// The file name extension of the program's own sidebar file.
std::string sidebar_file_extension();

std::expected<vi::ChromeImport, vi::ChromeImportError> import_chrome(std::string_view folder,
                                                                     const vi::ImportNaming& naming,
                                                                     const ReadFile& read = read_limited);

std::expected<vi::SidebarImport, vi::SidebarFileError> import_arc_sidebar(std::string_view folder,
                                                                          const vi::ImportNaming& naming,
                                                                          const ReadFile& read = read_limited);

std::expected<vi::ArcSidebarExport, vi::ArcSidebarError> read_arc_folder(std::string_view folder,
                                                                         const ReadFile& read = read_limited);

std::expected<vi::SidebarImport, vi::SafariImportError> import_safari_file(std::string_view path,
                                                                           const vi::ImportNaming& naming,
                                                                           const ReadFile& read = read_limited);

std::expected<vi::SidebarImport, vi::SidebarFileError> import_sidebar_file(std::string_view path,
                                                                           const vi::ImportNaming& naming,
                                                                           const ReadFile& read = read_limited);

std::expected<vi::SidebarImport, vi::SidebarFileError> sidebar_import(std::string_view file,
                                                                      const vi::ImportNaming& naming);

// How the Arc operations report a failure to read Arc's sidebar file.
vi::ArcSidebarError arc_sidebar_error(const ReadError& error);

}  // namespace velmora_core::import
