/*
 * Builds the settings group for updates and keeps it in step with the model. The button and the
 * switch send the user's wishes to the model's actions, and update() brings the model's state back
 * into the widgets. The controls are made before the rows that take them, and the tracker starts
 * last, once each widget update() touches exists.
 */
#include "shell/updates/views/UpdatesCard.hpp"

#include "shell/settings/views/Heading.hpp"

namespace velmora::updates {
namespace {

constexpr double cardWidth = 640;

}  // namespace

UpdatesCard::UpdatesCard(UpdatesModel& model, kit::Shape shape, double rowWidth)
    : view_(Gtk::Orientation::VERTICAL, 8), model_(model) {
  check_ = Gtk::make_managed<kit::TextButton>(
      "Check for updates",
      kit::TextButton::Options{
          .style = kit::TextButton::Style::outlined, .shape = shape, .identifier = "settings.checkForUpdates"});
  check_->setTitle("Check for updates", "Velmora " + model_.version() + ": Check for updates");
  versionRow_ = Gtk::make_managed<settings::SettingsRow>("Velmora " + model_.version(), model_.statusLine(), *check_,
                                                         rowWidth, 0);
  install_ = Gtk::make_managed<kit::SwitchControl>("Install updates automatically", model_.installsShownOn(), shape,
                                                   "settings.installUpdatesAutomatically");
  // A downloaded update goes in place when the program quits; the next start only runs it.
  installRow_ = Gtk::make_managed<settings::SettingsRow>(
      "Install updates automatically", "Velmora updates itself when it quits.", *install_, rowWidth, 0);
  card_ =
      Gtk::make_managed<settings::SettingsCard>(std::vector<Gtk::Widget*>{versionRow_, installRow_}, shape, cardWidth);
  view_.append(*Gtk::make_managed<settings::Heading>("Updates"));
  view_.append(*card_);
  view_.set_halign(Gtk::Align::START);
  view_.set_overflow(Gtk::Overflow::VISIBLE);

  check_->onPress = [this] { checkForUpdates(); };
  install_->onChange = [this](bool on) {
    // The actions are asked for at each change, as they can be missing; the change then reaches no
    // updater.
    if (UpdatesActions* actions = model_.actions()) actions->setDownloadsAutomatically(on);
  };
  // The tracker re-runs one turn after a field it read changed; it ends with the card.
  follower_.emplace([this] { update(); });
}

void UpdatesCard::checkForUpdates() {
  if (UpdatesActions* actions = model_.actions()) actions->checkForUpdates();
}

// Runs inside the tracker, so the fields read here decide when the card refreshes. A field read
// only in the constructor would go stale.
void UpdatesCard::update() {
  versionRow_->setHelp(model_.statusLine());
  const bool canCheck = model_.canCheck().get();
  // Both controls dim themselves while they are disabled.
  check_->set_sensitive(canCheck);
  install_->setOn(model_.installsShownOn());
  // The switch is usable only while automatic checks are on and the program updates itself; if
  // either fails, it is disabled.
  install_->setEnabled(model_.checksAutomatically().get() && model_.updatesItself());
}

std::shared_ptr<Gtk::Widget> makeUpdatesGroup(UpdatesModel& model, kit::Shape shape, double rowWidth) {
  auto card = std::make_shared<UpdatesCard>(model, shape, rowWidth);
  // The pointer shares ownership of the card but points at its view, a member of the card, so both
  // are freed together.
  return {card, &card->view()};
}

}  // namespace velmora::updates
