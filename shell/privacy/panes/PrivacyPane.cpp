/*
 * Builds the Privacy pane's widgets over the settings and the models, and turns each user choice
 * into a settings write, a model call or a sheet. The constructor makes the controls first, then
 * starts the trackers that repaint the permission list and the website-data row, and last asks the
 * models to load, so fresh results find the widgets ready. Sheets open on the window that holds
 * the pane, so nothing opens while it is in none. The destructor runs the other way: trackers and
 * sheets go before the saved answers are hidden.
 */
#include "shell/privacy/panes/PrivacyPane.hpp"

#include <glib.h>
#include <gtkmm/window.h>

#include <chrono>

#include "shell/base/RequiredHooks.hpp"
#include "shell/history/HistoryDayNamer.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/requests/StoreChangeNotice.hpp"
#include "shell/requests/WindowSheets.hpp"
#include "shell/settings/views/PaneGeometry.hpp"
#include "shell/settings/views/SettingsCard.hpp"

namespace velmora::privacy {
namespace {

// The button is a managed widget: the container it is put into owns it, and the pane keeps a plain
// pointer.
kit::TextButton* outlinedButton(std::string_view title, kit::Shape shape, const char* identifier) {
  return Gtk::make_managed<kit::TextButton>(
      title,
      kit::TextButton::Options{kit::TextButton::Style::outlined, kit::TextButton::Size::regular(), shape, identifier,
                               false, kit::Tokens::Radius::radiusMd, false, kit::ColorToken::ground});
}

// Keeps the order of `choices`, so an index picked among the names is also an index into
// `choices_`, which keepChosen relies on.
std::vector<std::string> namesOf(const std::vector<velmora_interface::KeepHistoryChoice>& choices) {
  std::vector<std::string> names;
  for (const auto& choice : choices) names.push_back(choice.name);
  return names;
}

// Puts a choice's name inside a sentence: "One week" becomes "one week". GLib returns a new
// buffer, so it is copied before it is freed.
std::string lowerCased(const std::string& text) {
  gchar* lower = g_utf8_strdown(text.c_str(), -1);
  std::string out = lower ? lower : text;
  g_free(lower);
  return out;
}

}  // namespace

// With day, week and year on offer, month gives 2, the year's place; with day and week alone it
// gives 0. An empty list also gives 0, so the result is no proof that a choice exists there.
int keepHistoryPosition(const std::vector<velmora_interface::KeepHistoryChoice>& choices,
                        velmora_interface::KeepHistory keep) {
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].keep == keep) return static_cast<int>(i);
  }
  // A second pass, so that a year standing early in the list cannot win over the period's own
  // place further on.
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].keep == velmora_interface::KeepHistory::year) return static_cast<int>(i);
  }
  return 0;
}

PrivacyPane::PrivacyPane(settings::Settings& settings, PrivacyModels models, SiteDataSheetView::Announce announce,
                         kit::Shape shape)
    : settings_(settings),
      models_(models),
      announce_(std::move(announce)),
      shape_(shape),
      choices_(core::keepHistoryChoices()) {
  // A pane without a voice is refused here, before any widget is made.
  base::requireHooks("PrivacyPane", {{"announce", bool(announce_)}});
  blocking_ = Gtk::make_managed<kit::SwitchControl>("Block ads and trackers", settings.contentBlocking.peek(), shape,
                                                    "settings.contentBlocking");
  // Captures the settings and not the pane, so the settings must outlive the switch.
  blocking_->onChange = [&settings](bool on) { settings.contentBlocking.set(on); };

  const auto names = namesOf(choices_);
  keep_ = Gtk::make_managed<kit::ChoiceButton>("Keep history for", names, names,
                                               keepHistoryPosition(choices_, settings.keepHistory.peek()), shape,
                                               "settings.keepHistory");
  keep_->onChange = [this](int index) { keepChosen(index); };

  const auto words = core::siteDataWords();
  manage_ = outlinedButton(words.manage, shape, "settings.manageSiteData");
  manage_->setTitle(words.manage, words.label + ": " + words.manage);
  manage_->onPress = [this] { manageSiteData(); };
  // manageSiteData is public and can be called without the button, so it checks for the model
  // again.
  manage_->set_sensitive(models_.siteData != nullptr);
  const SiteDataSummary summary =
      models_.siteData ? models_.siteData->summary() : SiteDataSummary{core::siteDataCounting(), std::nullopt};

  clear_ = outlinedButton("Clear history\u2026", shape, "settings.clearHistory");
  clear_->setTitle("Clear history\u2026", "Clear history: Clear history\u2026");
  clear_->onPress = [this] { clearHistory(); };

  permissions_ = Gtk::make_managed<SavedPermissionList>(SavedPermissionWords::fromCore(), shape);
  permissions_->onChoose = [this](const SavedPermissionEntry& entry, SavedPermissionChoice choice,
                                  std::optional<std::size_t> at) { chosenInList(entry, choice, at); };

  // Kept as a member because its help text changes with the summary; the other rows have fixed
  // texts and are made in place.
  siteDataRow_ =
      Gtk::make_managed<settings::SettingsRow>(words.label, summary.text, *manage_, settings::pane::rowWidth, 0);
  const std::vector<Gtk::Widget*> rows{
      Gtk::make_managed<settings::SettingsRow>(
          "Block ads and trackers", "Uses EasyList and EasyPrivacy. Open pages follow a change when they load again.",
          *blocking_, settings::pane::rowWidth, 0),
      Gtk::make_managed<settings::SettingsRow>("Keep history for", "Older pages are removed from History.", *keep_,
                                               settings::pane::rowWidth, 0),
      siteDataRow_,
      Gtk::make_managed<settings::SettingsRow>("Clear history", "Removes pages you visited. Open tabs stay.", *clear_,
                                               settings::pane::rowWidth, 0),
  };
  auto* privacy = Gtk::make_managed<settings::SettingsCard>(rows, shape, settings::pane::cardWidth);
  auto* saved = Gtk::make_managed<settings::SettingsCard>(std::vector<Gtk::Widget*>{permissions_}, shape,
                                                          settings::pane::cardWidth);
  view_ = std::make_unique<settings::PaneView>(std::vector<Gtk::Widget*>{
      &settings::PaneView::group("Privacy", *privacy), &settings::PaneView::group("Saved permissions", *saved)});

  // Sets the button by the store's state at this moment; clearHistory looks again at each press.
  refreshClearButton();
  // The list follows the saved answers; the website-data row's help follows the summary.
  followingPermissions_.emplace([this] {
    permissions_->show(models_.savedPermissions ? models_.savedPermissions->state() : SavedPermissionsState::closed());
  });
  if (models_.siteData) {
    followingSummary_.emplace([this] {
      const auto& now = models_.siteData->summary();
      siteDataRow_->setHelp(now.text, now.figure);
    });
  }

  // Each showing of the pane reads the saved answers and counts the website data again.
  if (models_.savedPermissions) models_.savedPermissions->show();
  if (models_.siteData) {
    // Replaces the figure of an earlier showing, which would otherwise stand as current until the
    // new count ends.
    models_.siteData->setSummary({core::siteDataCounting(), std::nullopt});
    base::spawn(models_.siteData->count(), lifetime_);
  }
}

// The trackers go first, so the hide() at the end changes the saved answers' state with no tracker
// left to repaint the list.
PrivacyPane::~PrivacyPane() {
  followingPermissions_.reset();
  followingSummary_.reset();
  // Destroying the sheet must not start the recount that closing it by hand does, so the hook is
  // emptied first.
  if (sheet_) sheet_->onClose = [] {};
  sheet_.reset();
  question_.reset();
  clearSheet_.reset();
  if (models_.savedPermissions) models_.savedPermissions->hide();
}

// Null while the view is in no window; callers check for that before they open anything.
Gtk::Window* PrivacyPane::window() { return dynamic_cast<Gtk::Window*>(view_->get_root()); }

bool PrivacyPane::storageOpen() const { return models_.historyEdits && models_.historyEdits->reader().isOpen(); }

void PrivacyPane::refreshClearButton() {
  const bool open = storageOpen();
  clear_->set_sensitive(open);
}

// An index outside the choices is ignored. The choice and the old period are copied, because the
// answer to the question arrives after this method has returned.
void PrivacyPane::keepChosen(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= choices_.size()) return;
  const auto chosen = choices_[static_cast<std::size_t>(index)];
  const auto before = settings_.keepHistory.peek();
  auto* shown = window();
  // The period is written without a question in three cases: it does not shorten what is kept, the
  // store is not open, or there is no window to ask on. Month to year is written at once; month to
  // week asks.
  if (!core::historyKeepShortens(before, chosen.keep) || !storageOpen() || shown == nullptr) {
    settings_.keepHistory.set(chosen.keep);
    return;
  }
  // A shorter period removes history at once: the user confirms first.
  question_ = std::make_unique<requests::AlertSheet>(
      requests::AlertSheet::Texts{"Remove history older than " + lowerCased(chosen.name) + "?",
                                  "Pages you visited before then are removed from History now. Open tabs stay.",
                                  {"Remove older history", "Cancel"},
                                  nullptr,
                                  requests::AlertSheet::Texts::Default::destructive});
  question_->show(*shown, [this, chosen, before](std::optional<std::size_t> button) {
    // Index 0 is the first button, "Remove older history". An empty optional does not equal 0, so
    // an end without a button counts as Cancel.
    if (button == 0) {
      settings_.keepHistory.set(chosen.keep);
    } else {
      // The pop-up already shows the new pick while the setting still holds the old one, so the
      // pop-up is put back.
      keep_->setSelectedIndex(keepHistoryPosition(choices_, before));
    }
  });
}

void PrivacyPane::manageSiteData() {
  auto* shown = window();
  // The check for a sheet also protects `sheet_`: assigning a new one below would destroy a sheet
  // still on show.
  if (shown == nullptr || models_.siteData == nullptr || requests::WindowSheets::of(*shown).hasSheet()) return;
  SiteData& model = *models_.siteData;
  sheet_ = std::make_unique<SiteDataSheet>(model, settings_.shape.peek(), announce_);
  // Closing the sheet counts the website data again for the row's summary.
  sheet_->onClose = [&model] { base::spawn(model.reload()); };
  sheet_->show(*shown);
  // Tied to the pane's lifetime_, unlike the recount in onClose, which captures just the model.
  base::spawn(model.loadList(), lifetime_);
}

void PrivacyPane::clearHistory() {
  // The store may have closed since the button was last set, so its state is brought up to date
  // even if no sheet follows.
  refreshClearButton();
  auto* shown = window();
  if (shown == nullptr || !storageOpen() || requests::WindowSheets::of(*shown).hasSheet()) return;
  clearSheet_ = std::make_unique<history::ClearHistorySheet>(
      *models_.historyEdits, [] { return std::chrono::system_clock::now(); }, history::HistoryCalendar::current());
  clearSheet_->show(*shown, [] {});
}

void PrivacyPane::chosenInList(const SavedPermissionEntry& entry, SavedPermissionChoice choice,
                               std::optional<std::size_t> at) {
  if (models_.savedPermissions == nullptr) return;
  auto& saved = *models_.savedPermissions;
  switch (choice) {
    case SavedPermissionChoice::allowed:
      base::spawn(saved.change(velmora_interface::PermissionAnswer::allow, entry));
      return;
    case SavedPermissionChoice::notAllowed:
      base::spawn(saved.change(velmora_interface::PermissionAnswer::deny, entry));
      return;
    case SavedPermissionChoice::askNextTime:
      // Set before the task starts, so the position is in place when the list is next shown
      // without the forgotten row.
      permissions_->pendingFocus = at;
      // The list read again after it shows the answer still kept when the store refused.
      base::spawn(requests::changeThenTell(saved.forget(entry), requests::FailureNotice(*permissions_),
                                           {"Velmora couldn't forget the answer", entry.spoken + " is still saved."}));
      return;
  }
}

}  // namespace velmora::privacy
