#pragma once

#include <memory>
#include <variant>

#include "interface/types/PageRequestRecords.hpp"
#include "shell/browser/FileRequest.hpp"
#include "shell/browser/PageDialog.hpp"
#include "shell/browser/PermissionRequest.hpp"
#include "shell/browser/TabCounters.hpp"

namespace velmora::browser {

// Whether the user's permission answer is kept for the site or only for this page.
enum class RememberChoice { thisPage, forSite };
// Whether the user chose the sheet's offer to block the page's further dialogs.
enum class DialogBlock { keep, block };

// The permission prompt the window shows for the active tab's first queued request.
struct PermissionPrompt {
  TabId tab = 0;
  std::shared_ptr<PermissionRequest> request;
  velmora_interface::PromptWordsRecord words;
};

// The sheet the window shows for the active tab's first queued dialog.
struct PageDialogPrompt {
  using Words = std::variant<velmora_interface::DialogWordsRecord, velmora_interface::SignInWordsRecord,
                             velmora_interface::AppLinkWordsRecord>;
  TabId tab = 0;
  std::shared_ptr<PageDialog> dialog;
  Words words;
};

// The file panel the window shows for the pending file request of the active tab.
struct UploadPrompt {
  TabId tab = 0;
  std::shared_ptr<FileRequest> request;
  velmora_interface::UploadWordsRecord words;
};

}  // namespace velmora::browser
