/*
 * Applies the page history's own title rule to titles that come from imported files.
 */
#include "core/import/operations/ImportedText.hpp"

#include "core/rules/history/HistoryRules.hpp"

namespace velmora_core::import {

std::string imported_title(std::string_view title) { return history::fitted_title(title); }

}  // namespace velmora_core::import
