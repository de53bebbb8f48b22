/*
 * Binds the operations for what a page asks of the user: dialogs, uploads, sign-in and
 * permissions. Every binding is a plain function address, so arguments and results pass without
 * any reshaping here. The page_dialogs:: and permissions:: qualifiers are looked up from inside
 * velmora_core, which is why they are written without the outer name.
 */
#pragma once

#include "core/interface/ExportFrame.hpp"
#include "core/rules/page_dialogs/PageDialogs.hpp"
#include "core/rules/permissions/PermissionDecision.hpp"
#include "core/rules/permissions/PermissionWords.hpp"
#include "core/rules/permissions/SiteKey.hpp"

// Registers the core functions behind the exported operations of this area.
namespace velmora_core::exporting {

VELMORA_IMPLEMENT(velmora_interface::ops::dialog_words, &page_dialogs::dialog_words)
VELMORA_IMPLEMENT(velmora_interface::ops::upload_words, &page_dialogs::upload_words)
VELMORA_IMPLEMENT(velmora_interface::ops::sign_in_words, &page_dialogs::sign_in_words)
VELMORA_IMPLEMENT(velmora_interface::ops::sign_in_decision, &page_dialogs::sign_in_decision)
VELMORA_IMPLEMENT(velmora_interface::ops::site_key, &permissions::site_key)
VELMORA_IMPLEMENT(velmora_interface::ops::permission_decision, &permissions::permission_decision)
VELMORA_IMPLEMENT(velmora_interface::ops::prompt_words, &permissions::prompt_words)
VELMORA_IMPLEMENT(velmora_interface::ops::saved_permission_rows, &permissions::saved_permission_rows)
VELMORA_IMPLEMENT(velmora_interface::ops::saved_permission_words, &permissions::saved_permission_words)

}  // namespace velmora_core::exporting
