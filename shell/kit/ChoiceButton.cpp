/*
 * Draws a button that shows the current choice and opens a menu of all choices when pressed. A
 * click builds the menu, a menu item activates the "choice.pick" action, and picked() stores the
 * new index and reports it through onChange(). The index is held both in selectedIndex_ and in the
 * action's state, so changes go through setSelectedIndex(), which also refreshes the accessible
 * name and the drawing.
 */
#include "shell/kit/ChoiceButton.hpp"

#include <giomm/simpleactiongroup.h>
#include <gtkmm/snapshot.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "shell/kit/Painting.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/TextLine.hpp"
#include "shell/kit/Tokens.hpp"

namespace velmora::kit {
namespace {

// A pop-up button: a button that opens a menu, its value the current choice.
const KitClassInit::Data choiceButtonClass{GTK_ACCESSIBLE_ROLE_BUTTON, "velmora-choice-button"};

}  // namespace

// When either part is empty the other stands alone, without a stray colon.
std::string choiceButtonName(std::string_view label, std::string_view choice) {
  if (choice.empty()) return std::string(label);
  if (label.empty()) return std::string(choice);
  return std::string(label) + ": " + std::string(choice);
}

ChoiceButton::ChoiceButton(std::string_view label, std::vector<std::string> choices, std::vector<std::string> measured,
                           int selectedIndex, Shape shape, std::string_view identifier)
    : Glib::ObjectBase("VelmoraChoiceButton"),
      KitClassInit(choiceButtonClass),
      KitControl(shape),
      label_(label),
      choices_(std::move(choices)),
      measured_(std::move(measured)),
      selectedIndex_(selectedIndex) {
  set_name(std::string(identifier));
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_HAS_POPUP, TRUE, -1);
  updateAccessibleValue();
  trackHover();
  dimWhenDisabled();

  // The menu's items activate "choice.pick" with their index; the action's state marks the current one.
  auto group = Gio::SimpleActionGroup::create();
  pick_ = Gio::SimpleAction::create_radio_integer("pick", selectedIndex_);
  // With a handler connected, the action no longer changes its state by itself. The mark in the
  // menu moves only because picked() reaches setSelectedIndex().
  pick_->signal_activate().connect([this](const Glib::VariantBase& parameter) {
    picked(Glib::VariantBase::cast_dynamic<Glib::Variant<int>>(parameter).get());
  });
  group->add_action(pick_);
  insert_action_group("choice", group);

  pressOnRelease([this] { performClick(); });
  answerPlainSpace([this] { performClick(); });
  // Disposal by a parent comes before the C++ destructor; the menu leaves the button then.
  destroyed_ = signal_destroy().connect([this] { releaseMenu(); });
}

ChoiceButton::~ChoiceButton() {
  // The widget's own destruction emits the signal again once the members are gone.
  destroyed_.disconnect();
  releaseMenu();
}

void ChoiceButton::releaseMenu() {
  // There is no menu before the first click, and one already detached has no parent, so this may
  // run from the destroy signal, the destructor and each new click alike.
  if (menu_ && menu_->get_parent() != nullptr) menu_->unparent();
}

// Does not call onChange(): only a pick from the menu is reported, not a change made by the
// program.
void ChoiceButton::setSelectedIndex(int index) {
  selectedIndex_ = index;
  pick_->change_state(Glib::Variant<int>::create(index));
  updateAccessibleValue();
  queue_resize();
  queue_draw();
}

std::string ChoiceButton::selectedTitle() const {
  // An index outside the list, such as -1 or 3 with three choices, gives an empty title, and the
  // accessible name is then the label alone.
  if (selectedIndex_ < 0 || static_cast<std::size_t>(selectedIndex_) >= choices_.size()) return {};
  return choices_[static_cast<std::size_t>(selectedIndex_)];
}

void ChoiceButton::performClick() {
  // Code can call this directly, without the press handling, so a disabled button is turned away
  // here too.
  if (!is_sensitive()) return;
  auto model = Gio::Menu::create();
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    auto item = Gio::MenuItem::create(choices_[i], "");
    item->set_action_and_target("choice.pick", Glib::Variant<int>::create(static_cast<int>(i)));
    model->append_item(item);
  }
  // The previous menu must leave the button before the assignment below destroys it. A new one is
  // built for each click.
  releaseMenu();
  menu_ = std::make_unique<Gtk::PopoverMenu>(model);
  quietMenu(*menu_, label_);
  menu_->set_parent(*this);
  menu_->set_has_arrow(false);
  menu_->set_position(Gtk::PositionType::BOTTOM);
  // Never narrower than the button.
  menu_->set_size_request(get_width(), -1);
  menu_->popup();
}

void ChoiceButton::picked(int index) {
  // Picking the current choice again reports nothing. Otherwise the index is stored first, so that
  // onChange() already finds the new title.
  if (index == selectedIndex_) return;
  setSelectedIndex(index);
  onChange(index);
}

double ChoiceButton::cornerRadius() const {
  return drawableRadius(choiceButtonRadius(shape_),
                        {static_cast<double>(get_width()), static_cast<double>(get_height())});
}

void ChoiceButton::updateAccessibleValue() {
  const std::string title = selectedTitle();
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, title.c_str(), -1);
  // Screen readers speak a button's name and not its value: the name carries the choice made, as
  // "Keep history for: 1 year".
  setAccessibleLabel(choiceButtonName(label_, title));
}

void ChoiceButton::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                 int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  if (orientation == Gtk::Orientation::VERTICAL) {
    minimum = natural = static_cast<int>(kChoiceButtonHeight);
    return;
  }
  // The width follows the widest of measured_, not the title shown: texts of 40, 72 and 55 points
  // all give the width for 72, so picking another choice does not change it. With nothing to
  // measure, choiceButtonWidth() receives no value.
  std::optional<double> widest;
  auto& self = const_cast<ChoiceButton&>(*this);
  for (const auto& text : measured_) {
    const double width = TextLine(self, text, titleStyle(), 400).width();
    widest = std::max(widest.value_or(0), width);
  }
  minimum = natural = static_cast<int>(choiceButtonWidth(widest));
}

void ChoiceButton::size_allocate_vfunc(int width, int height, int baseline) {
  KitControl::size_allocate_vfunc(width, height, baseline);
  // GTK leaves it to a popover's parent to present it again on allocation; otherwise an open menu
  // would not follow the button when it moves or resizes.
  if (menu_) menu_->present();
}

void ChoiceButton::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  const Appearance look = appearance();
  const ControlColors current = colors();
  auto* s = snapshot->gobj();
  painting::controlBackground(s, bounds, cornerRadius(), current, look);
  const TextLine line(*this, selectedTitle(), titleStyle(), 400);
  line.draw(s, kChoiceTitleX, centredOffset(bounds.height, line.height(), deviceScale()),
            Tokens::resolve(current.title, look));
  painting::upDownChevron(s, choiceChevronBox({bounds.width, bounds.height}),
                          Tokens::resolve(ColorToken::inkMuted, look));
  // The ring is placed and drawn last, so that it lies over the background, title and chevron.
  placeRing();
  snapshotRing(snapshot);
}

}  // namespace velmora::kit
