#pragma once

#include <string_view>

namespace velmora::browser {

// Why a permission request got its answer, as its log line says.
enum class PermissionReason { you, remembered, thisPage, pageLeaving };
// Why a dialog got its answer.
enum class DialogReason { you, dialogsBlocked, pageLeaving, loadEnding, emailLinkClicked, appLinksDeclined };

std::string_view logWord(PermissionReason reason);
std::string_view logWord(DialogReason reason);

}  // namespace velmora::browser
