#pragma once

#include "core/interface/ExportFrame.hpp"
#include "core/rules/download/DownloadFileName.hpp"
#include "core/rules/download/DownloadWords.hpp"

// Registers the core functions behind the exported operations of this area.
namespace velmora_core::exporting {

VELMORA_IMPLEMENT(velmora_interface::ops::download_file_name, &download::download_file_name)
VELMORA_IMPLEMENT(velmora_interface::ops::download_size, &download::download_size)
VELMORA_IMPLEMENT(velmora_interface::ops::download_line, &download::download_line)
VELMORA_IMPLEMENT(velmora_interface::ops::is_attachment, &download::is_attachment)
VELMORA_IMPLEMENT(velmora_interface::ops::quit_question, &download::quit_question)
VELMORA_IMPLEMENT(velmora_interface::ops::downloads_summary, &download::downloads_summary)

}  // namespace velmora_core::exporting
