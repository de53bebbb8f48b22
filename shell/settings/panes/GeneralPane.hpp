#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/kit/ChoiceButton.hpp"
#include "shell/kit/TextButton.hpp"
#include "shell/requests/AlertSheet.hpp"
#include "shell/settings/SettingsReading.hpp"
#include "shell/settings/panes/FolderChooser.hpp"
#include "shell/settings/panes/SettingsPane.hpp"
#include "shell/settings/views/PaneView.hpp"
#include "shell/settings/views/SettingsRow.hpp"

namespace velmora::settings {

struct PaneContext;

// The General pane: the default-browser offer, what a launch shows, the search engine for typed
// words, the downloads folder and the imports from other browsers, with the Updates card under it.
// Each control writes at once; the pane follows the downloads folder, whether an import may start
// and the default-browser state while it is shown.
class GeneralPane final : public SettingsPane {
 public:
  struct OpenChoice {
    WhenVelmoraOpens value;
    std::string_view title;
    std::string_view help;
  };
  static constexpr std::array<OpenChoice, 2> openChoices{{
      {WhenVelmoraOpens::lastTabs, "Tabs from last time", "Tabs from last time come back resting."},
      {WhenVelmoraOpens::newWindow, "A new window", "Velmora opens one window with the start page."},
  }};
  static constexpr std::string_view importHelp =
      "Bring your Arc Spaces, Chrome profiles or Safari's Favorites, with their folders and tabs, across as Nests.";

  // `chooser` answers "Choose folder…"; it must outlive the pane.
  GeneralPane(PaneContext& context, kit::Shape shape, FolderChooser& chooser);
  ~GeneralPane() override;

  Gtk::Widget& view() override { return *view_; }

  // The folder's name as the file manager shows it; none names the user's Downloads folder.
  static std::string folderName(const std::optional<std::filesystem::path>& folder,
                                const std::filesystem::path& userDownloads);

  // Opens the folder chooser over the pane's window; nothing while the pane is in no window.
  void chooseFolder();
  // What a folder chosen in the chooser does: the downloads folder when downloads can be written
  // there; otherwise an alert says so and the setting stays. Answers whether it was taken.
  bool folderChosen(const std::filesystem::path& folder);

  SettingsRow* defaultRow() { return defaultRow_; }
  kit::TextButton* defaultButton() { return defaultButton_; }
  kit::ChoiceButton& openControl() { return *open_; }
  SettingsRow& openRow() { return *openRow_; }
  kit::ChoiceButton& searchControl() { return *search_; }
  SettingsRow& downloadsRow() { return *downloadsRow_; }
  kit::TextButton& chooseFolderButton() { return *chooseFolder_; }
  const std::array<kit::TextButton*, 3>& importButtons() const { return importButtons_; }
  // The Updates group under the card, when the program has one.
  Gtk::Widget* updatesGroup() { return updatesGroup_.get(); }
  // The alert that refused a folder, while it shows.
  requests::AlertSheet* refusal() { return refusal_ && refusal_->isShown() ? refusal_.get() : nullptr; }

 private:
  base::Task<void> runChooser(Gtk::Window& parent);

  PaneContext& context_;
  FolderChooser& chooser_;
  SettingsRow* defaultRow_ = nullptr;
  kit::TextButton* defaultButton_ = nullptr;
  kit::ChoiceButton* open_;
  SettingsRow* openRow_ = nullptr;
  kit::ChoiceButton* search_;
  kit::TextButton* chooseFolder_;
  SettingsRow* downloadsRow_ = nullptr;
  std::array<kit::TextButton*, 3> importButtons_{};
  // Goes after the pane's view, which holds its widget.
  std::shared_ptr<Gtk::Widget> updatesGroup_;
  std::unique_ptr<PaneView> view_;
  std::unique_ptr<requests::AlertSheet> refusal_;
  std::vector<base::Tracker> following_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::settings
