#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "interface/types/HistoryRecords.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/history/HistoryEdits.hpp"
#include "shell/history/views/ClearHistorySheet.hpp"
#include "shell/kit/ChoiceButton.hpp"
#include "shell/kit/SwitchControl.hpp"
#include "shell/kit/TextButton.hpp"
#include "shell/privacy/SavedPermissions.hpp"
#include "shell/privacy/SiteData.hpp"
#include "shell/privacy/views/SavedPermissionList.hpp"
#include "shell/privacy/views/SiteDataSheet.hpp"
#include "shell/requests/AlertSheet.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/settings/panes/SettingsPane.hpp"
#include "shell/settings/views/PaneView.hpp"
#include "shell/settings/views/SettingsRow.hpp"

namespace velmora::privacy {

// The models the Privacy pane shows; any may be missing (the store did not open, or under test), and
// the pane then does without it.
struct PrivacyModels {
  history::HistoryEdits* historyEdits = nullptr;
  SavedPermissions* savedPermissions = nullptr;
  SiteData* siteData = nullptr;
};

// The Privacy pane of the settings window. "Privacy": blocking ads and trackers, how long history is
// kept (a shorter period asks first, then the history engine prunes), the website data kept with its
// summary and the button that opens the site data sheet, and clearing history through the
// clear-history sheet. "Saved permissions": the remembered camera and microphone answers, changed or
// forgotten in place. Made each time the pane shows, it loads the saved answers and counts the
// website data afresh; it hides the saved answers again when it goes.
class PrivacyPane final : public settings::SettingsPane {
 public:
  // `announce` speaks for the pane's sheets (the settings window's voice, the pane context's
  // `announce`); required.
  PrivacyPane(settings::Settings& settings, PrivacyModels models, SiteDataSheetView::Announce announce,
              kit::Shape shape);
  ~PrivacyPane() override;

  Gtk::Widget& view() override { return *view_; }
  Gtk::Widget* firstFocus() override { return blocking_; }

  // "Manage site data…": the site data sheet on the pane's window, while that window has no sheet.
  void manageSiteData();
  // "Clear history…": the clear-history sheet, while the store is open and the pane is in a window.
  void clearHistory();

  // For tests.
  kit::SwitchControl& blockingSwitch() { return *blocking_; }
  kit::ChoiceButton& keepButton() { return *keep_; }
  kit::TextButton& manageButton() { return *manage_; }
  kit::TextButton& clearButton() { return *clear_; }
  settings::SettingsRow& siteDataRow() { return *siteDataRow_; }
  SavedPermissionList& permissionList() { return *permissions_; }
  SiteDataSheet* siteDataSheet() { return sheet_ && sheet_->isShown() ? sheet_.get() : nullptr; }
  requests::AlertSheet* keepQuestion() { return question_ && question_->isShown() ? question_.get() : nullptr; }
  history::ClearHistorySheet* clearSheet() {
    return clearSheet_ && clearSheet_->isShown() ? clearSheet_.get() : nullptr;
  }

 private:
  void keepChosen(int index);
  void refreshClearButton();
  void chosenInList(const SavedPermissionEntry& entry, SavedPermissionChoice choice, std::optional<std::size_t> at);
  Gtk::Window* window();
  bool storageOpen() const;

  settings::Settings& settings_;
  PrivacyModels models_;
  SiteDataSheetView::Announce announce_;
  kit::Shape shape_;
  std::vector<velmora_interface::KeepHistoryChoice> choices_;
  kit::SwitchControl* blocking_;
  kit::ChoiceButton* keep_;
  kit::TextButton* manage_;
  kit::TextButton* clear_;
  settings::SettingsRow* siteDataRow_;
  SavedPermissionList* permissions_;
  std::unique_ptr<settings::PaneView> view_;
  std::unique_ptr<SiteDataSheet> sheet_;
  std::unique_ptr<requests::AlertSheet> question_;
  std::unique_ptr<history::ClearHistorySheet> clearSheet_;
  std::optional<base::Tracker> followingPermissions_;
  std::optional<base::Tracker> followingSummary_;
  base::Lifetime lifetime_;
};

// Where a period stands among the choices: its own position, else the year's, else the first.
int keepHistoryPosition(const std::vector<velmora_interface::KeepHistoryChoice>& choices,
                        velmora_interface::KeepHistory keep);

}  // namespace velmora::privacy
