/*
 * Binds two groups of operations by function address: the wording and naming of downloads, and the
 * rules for the page menu, zoom, saved page names and selection search. No lambda sits in between,
 * so a changed parameter or result type in a core function reaches the binding directly and has to
 * stay in step with the operation.
 */
#pragma once

#include "core/interface/ExportFrame.hpp"
#include "core/rules/download/DownloadFileName.hpp"
#include "core/rules/download/DownloadWords.hpp"
#include "core/rules/page_view/PageMenu.hpp"
#include "core/rules/page_view/PageText.hpp"
#include "core/rules/page_view/Zoom.hpp"

// Registers the core functions behind the exported operations of this area.
namespace velmora_core::exporting {

// The short qualifiers download:: and page_view:: resolve because this namespace is nested in
// velmora_core; moving the bindings elsewhere would need the full names.
VELMORA_IMPLEMENT(velmora_interface::ops::download_file_name, &download::download_file_name)
VELMORA_IMPLEMENT(velmora_interface::ops::download_size, &download::download_size)
VELMORA_IMPLEMENT(velmora_interface::ops::download_line, &download::download_line)
VELMORA_IMPLEMENT(velmora_interface::ops::is_attachment, &download::is_attachment)
VELMORA_IMPLEMENT(velmora_interface::ops::quit_question, &download::quit_question)
VELMORA_IMPLEMENT(velmora_interface::ops::downloads_summary, &download::downloads_summary)

VELMORA_IMPLEMENT(velmora_interface::ops::page_menu, &page_view::page_menu)
VELMORA_IMPLEMENT(velmora_interface::ops::page_menu_kind, &page_view::page_menu_kind)
VELMORA_IMPLEMENT(velmora_interface::ops::submenu_kind, &page_view::submenu_kind)
VELMORA_IMPLEMENT(velmora_interface::ops::page_menu_title, &page_view::page_menu_title)
VELMORA_IMPLEMENT(velmora_interface::ops::zoom_step, &page_view::zoom_step)
VELMORA_IMPLEMENT(velmora_interface::ops::zoom_words, &page_view::zoom_words)
VELMORA_IMPLEMENT(velmora_interface::ops::can_zoom, &page_view::can_zoom)
VELMORA_IMPLEMENT(velmora_interface::ops::saved_page_name, &page_view::saved_page_name)
VELMORA_IMPLEMENT(velmora_interface::ops::selection_search, &page_view::selection_search)

}  // namespace velmora_core::exporting
