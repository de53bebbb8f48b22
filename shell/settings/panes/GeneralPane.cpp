/*
 * Assembles the General card row by row, then starts the trackers that keep it current. Controls
 * write their setting or run an application command directly, while the downloads folder, the
 * import permission and the default-browser state flow back through the trackers in following_.
 * Choosing a folder takes a longer path: the button spawns runChooser(), which waits for the
 * injected chooser and hands its answer to folderChosen(), where the folder is either kept or
 * refused with an alert. The rows must exist before the trackers that update them.
 */
#include "shell/settings/panes/GeneralPane.hpp"

#include <giomm/file.h>
#include <giomm/fileinfo.h>
#include <glibmm/convert.h>
#include <gtkmm/box.h>
#include <gtkmm/window.h>

#include "shell/base/Log.hpp"
#include "shell/downloads/DownloadFiles.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/settings/DownloadsFolder.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/settings/panes/DefaultBrowserState.hpp"
#include "shell/settings/panes/PaneContext.hpp"
#include "shell/settings/views/PaneGeometry.hpp"
#include "shell/settings/views/SettingsCard.hpp"

namespace velmora::settings {

namespace {

// The spoken title names the row as well as the button, because "Choose folder…" alone does not
// tell a listener what the folder is for.
kit::TextButton* textButton(std::string_view title, std::string_view spoken, kit::TextButton::Style style,
                            kit::Shape shape, std::string_view identifier) {
  auto* button = Gtk::make_managed<kit::TextButton>(title, kit::TextButton::Options{
                                                               .style = style,
                                                               .shape = shape,
                                                               .identifier = std::string(identifier),
                                                           });
  button->setTitle(title, spoken);
  return button;
}

// Falls back to 0 for a value not in the table, so the result can index openChoices directly; the
// constructor relies on this for the starting help text.
int openIndex(WhenVelmoraOpens value) {
  for (std::size_t i = 0; i < GeneralPane::openChoices.size(); ++i)
    if (GeneralPane::openChoices[i].value == value) return static_cast<int>(i);
  return 0;
}

struct ImportCommand {
  std::string_view title;
  std::string_view action;
  std::string_view identifier;
};
// The number of entries must match the size of importButtons_ in the header, since the constructor
// fills that array by the same index.
constexpr std::array<ImportCommand, 3> importCommands{{
    {"Import from Arc", "app.import-from-arc", "settings.importFromArc"},
    {"Import from Chrome", "app.import-from-chrome", "settings.importFromChrome"},
    {"Import from Safari", "app.import-from-safari", "settings.importFromSafari"},
}};

}  // namespace

std::string GeneralPane::folderName(const std::optional<std::filesystem::path>& folder,
                                    const std::filesystem::path& userDownloads) {
  const std::filesystem::path shown = folder.value_or(userDownloads);
  try {
    // query_info() throws when the folder is gone, and the display name can be empty. Both cases
    // fall through to the last part of the path, so a missing /data/Films still reads "Films".
    auto info = Gio::File::create_for_path(shown.string())->query_info(G_FILE_ATTRIBUTE_STANDARD_DISPLAY_NAME);
    if (info && !info->get_display_name().empty()) return info->get_display_name();
  } catch (const Glib::Error&) {
    // A folder that is gone still has its name.
  }
  return Glib::filename_display_basename(shown.string());
}

GeneralPane::GeneralPane(PaneContext& context, kit::Shape shape, FolderChooser& chooser)
    : context_(context), chooser_(chooser) {
  Settings& settings = context.settings;
  std::vector<Gtk::Widget*> rows;

  // Without the state, defaultRow_ and defaultButton_ stay null, so callers of their accessors
  // must check for that.
  if (context.defaultBrowser != nullptr) {
    defaultButton_ = textButton("Make Velmora the default", "Default browser: Make Velmora the default",
                                kit::TextButton::Style::primary, shape, "settings.makeDefault");
    defaultButton_->onPress = [this] { context_.runCommand("app.make-default-browser"); };
    defaultRow_ = Gtk::make_managed<SettingsRow>("Default browser", context.defaultBrowser->line(), *defaultButton_,
                                                 pane::rowWidth, 0);
    rows.push_back(defaultRow_);
  }

  const int opens = openIndex(settings.whenVelmoraOpens.peek());
  std::vector<std::string> openTitles;
  for (const auto& choice : openChoices) openTitles.emplace_back(choice.title);
  open_ = Gtk::make_managed<kit::ChoiceButton>("When Velmora opens", openTitles, openTitles, opens, shape,
                                               "settings.whenVelmoraOpens");
  openRow_ = Gtk::make_managed<SettingsRow>("When Velmora opens", openChoices[opens].help, *open_, pane::rowWidth, 0);
  // The settings are captured by reference and must outlive the control. The help text is changed
  // here by hand, because no tracker in this pane follows the setting.
  open_->onChange = [this, &settings](int index) {
    if (index < 0 || index >= static_cast<int>(openChoices.size())) return;
    settings.whenVelmoraOpens.set(openChoices[index].value);
    openRow_->setHelp(openChoices[index].help);
  };
  rows.push_back(openRow_);

  const auto engines = core::searchEngines();
  std::vector<std::string> engineNames;
  std::optional<int> engineIndex;
  for (std::size_t i = 0; i < engines.size(); ++i) {
    engineNames.push_back(engines[i].name);
    // The first match wins. If the stored engine is not in the list, engineIndex stays empty and
    // the control starts at 0, while the setting keeps its value until the user picks.
    if (!engineIndex && engines[i].engine == settings.searchEngine.peek()) engineIndex = static_cast<int>(i);
  }
  search_ = Gtk::make_managed<kit::ChoiceButton>("Search with", engineNames, engineNames, engineIndex.value_or(0),
                                                 shape, "settings.searchEngine");
  // The list is captured by value: it is local to the constructor, and the control's index only
  // makes sense against the order the names were built from.
  search_->onChange = [&settings, engines](int index) {
    if (index >= 0 && index < static_cast<int>(engines.size())) settings.searchEngine.set(engines[index].engine);
  };
  rows.push_back(Gtk::make_managed<SettingsRow>("Search with", "Used when you type words in the command bar.", *search_,
                                                pane::rowWidth, 0));

  chooseFolder_ = textButton("Choose folder…", "Save downloads to: Choose folder…", kit::TextButton::Style::outlined,
                             shape, "settings.chooseFolder");
  chooseFolder_->onPress = [this] { chooseFolder(); };
  downloadsRow_ = Gtk::make_managed<SettingsRow>(
      "Save downloads to", folderName(context.downloadsFolder.folder(), context.downloadsFolder.userDownloads()),
      *chooseFolder_, pane::rowWidth, 0);
  rows.push_back(downloadsRow_);

  auto* imports = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  imports->set_overflow(Gtk::Overflow::VISIBLE);
  for (std::size_t i = 0; i < importCommands.size(); ++i) {
    const ImportCommand& command = importCommands[i];
    auto* button = textButton(command.title, "Import: " + std::string(command.title), kit::TextButton::Style::outlined,
                              shape, command.identifier);
    // The captured action is a view of a string literal, so it stays valid for as long as the
    // button does.
    button->onPress = [this, action = command.action] { context_.runCommand(action); };
    importButtons_[i] = button;
    imports->append(*button);
  }
  rows.push_back(Gtk::make_managed<SettingsRow>("Import", importHelp, *imports, pane::rowWidth, 0));
  // Each button carries the help itself: assistive technologies meet the buttons, not their box.
  for (kit::TextButton* button : importButtons_)
    gtk_accessible_update_property(GTK_ACCESSIBLE(button->gobj()), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                                   std::string(importHelp).c_str(), -1);

  auto* card = Gtk::make_managed<SettingsCard>(rows, shape, pane::cardWidth);
  std::vector<Gtk::Widget*> groups{&PaneView::group("General", *card)};
  // An unset function and a null result both leave the group out. updatesGroup_ shares ownership
  // of the widget that the view shows.
  if (context.updatesCard) {
    updatesGroup_ = context.updatesCard(shape, pane::rowWidth);
    if (updatesGroup_) groups.push_back(updatesGroup_.get());
  }
  view_ = std::make_unique<PaneView>(groups);

  DownloadsFolder& downloads = context.downloadsFolder;
  following_.emplace_back(
      [this, &downloads] { downloadsRow_->setHelp(folderName(downloads.folder(), downloads.userDownloads())); });
  following_.emplace_back([this] {
    // A missing function counts as no permission, and the && keeps an empty std::function from
    // being called, which would throw.
    const bool may = context_.importsMayStart && context_.importsMayStart();
    for (kit::TextButton* button : importButtons_) button->set_sensitive(may);
  });
  if (DefaultBrowserState* state = context.defaultBrowser) {
    following_.emplace_back([this, state] {
      const std::string line = state->line();
      // The offer can be pressed only when Velmora is not the default and no request is pending.
      // While a request waits this is true && false, so the button is disabled.
      const bool usable = !state->isDefault() && !state->isAsking();
      defaultRow_->setHelp(line);
      defaultButton_->set_sensitive(usable);
    });
  }
}

GeneralPane::~GeneralPane() {
  if (refusal_) refusal_->withdraw();
}

void GeneralPane::chooseFolder() {
  auto* window = dynamic_cast<Gtk::Window*>(view_->get_root());
  if (window == nullptr) return;
  // Binding the task to lifetime_ ends it with the pane, so runChooser() does not resume on a
  // destroyed object.
  base::spawn(runChooser(*window), lifetime_);
}

base::Task<void> GeneralPane::runChooser(Gtk::Window& parent) {
  const DownloadsFolder& downloads = context_.downloadsFolder;
  const auto chosen = co_await chooser_.chooseFolder(parent, downloads.folder().value_or(downloads.userDownloads()));
  if (chosen) folderChosen(*chosen);
}

// A usable folder gets the answer of choose() itself; the alert appears only when the usability
// check fails, and the stored folder is then left as it was.
bool GeneralPane::folderChosen(const std::filesystem::path& folder) {
  // The downloads engine's own rule: a folder it would refuse is never kept.
  if (downloads::isUsableDownloadFolder(folder)) return context_.downloadsFolder.choose(folder);
  log::settings.notice("Refused a downloads folder that is not an existing folder Velmora can write to");
  auto* window = dynamic_cast<Gtk::Window*>(view_->get_root());
  // An earlier refusal is withdrawn before the assignment below destroys its AlertSheet.
  if (refusal_) refusal_->withdraw();
  refusal_ = std::make_unique<requests::AlertSheet>(requests::AlertSheet::Texts{
      .message = "Velmora can't save downloads in “" + folderName(folder, folder) + "”",
      .information = "Choose a folder that exists and that you can write to.",
      .buttons = {"OK"},
  });
  if (window != nullptr) {
    refusal_->show(*window, [](std::optional<std::size_t>) {});
  } else {
    refusal_->showAlone([](std::optional<std::size_t>) {});
  }
  return false;
}

}  // namespace velmora::settings
