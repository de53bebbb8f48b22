/*
 * Binds the import operations to the core import functions through lambdas handed to
 * VELMORA_IMPLEMENT. The lambdas hold no state, and the core function's result is returned as it
 * comes. Arguments go on unchanged except in sidebar_import, which turns the file's bytes into a
 * text view first.
 */
#pragma once

#include <span>

#include "core/import/operations/ImportOperations.hpp"
#include "core/interface/ExportFrame.hpp"

// Registers the core functions behind the exported operations of this area.
namespace velmora_core::exporting {

VELMORA_IMPLEMENT(vi::ops::import_chrome, [](std::string_view folder, const vi::ImportNaming& naming) {
  return velmora_core::import::import_chrome(folder, naming);
})
VELMORA_IMPLEMENT(vi::ops::sidebar_import, [](const vi::Bytes& file, const vi::ImportNaming& naming) {
  // The bytes are viewed as text by pointer and length, without a copy and without looking for a
  // terminator, so zero bytes inside the file are kept. The view borrows from file and is valid
  // only while that argument lives.
  return velmora_core::import::sidebar_import(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()),
                                              naming);
})
VELMORA_IMPLEMENT(vi::ops::read_arc_folder,
                  [](std::string_view folder) { return velmora_core::import::read_arc_folder(folder); })
VELMORA_IMPLEMENT(vi::ops::import_arc_sidebar, [](std::string_view folder, const vi::ImportNaming& naming) {
  return velmora_core::import::import_arc_sidebar(folder, naming);
})
VELMORA_IMPLEMENT(vi::ops::import_safari_file, [](std::string_view path, const vi::ImportNaming& naming) {
  return velmora_core::import::import_safari_file(path, naming);
})
VELMORA_IMPLEMENT(vi::ops::import_sidebar_file, [](std::string_view path, const vi::ImportNaming& naming) {
  return velmora_core::import::import_sidebar_file(path, naming);
})
VELMORA_IMPLEMENT(vi::ops::arc_folder_in_home, [] { return velmora_core::import::arc_folder_in_home(); })
VELMORA_IMPLEMENT(vi::ops::chrome_folder_in_home, [] { return velmora_core::import::chrome_folder_in_home(); })
VELMORA_IMPLEMENT(vi::ops::sidebar_file_extension, [] { return velmora_core::import::sidebar_file_extension(); })

}  // namespace velmora_core::exporting
