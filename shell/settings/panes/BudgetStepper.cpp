/*
 * Joins two buttons and a figure to the shared memory budget in a one-way loop. A press asks the
 * budget to take a step and passes any sentence it answers to onAnnounce; it changes no widget
 * itself. The display changes through refresh(), which the tracker runs and which copies the
 * budget's figure and limits into the widgets, so a step made elsewhere arrives by the same path.
 */
#include "shell/settings/panes/BudgetStepper.hpp"

#include "shell/kit/LabelStyle.hpp"
#include "shell/memory/MemoryBudget.hpp"

namespace velmora::settings {

namespace {

const kit::KitClassInit::Data stepperClass{GTK_ACCESSIBLE_ROLE_GROUP, "velmora-budget-stepper", false};

kit::IconButton::Options stepOptions(kit::Shape shape, const char* identifier) {
  return {.shape = shape, .iconSize = 16, .isOutlined = true, .fillsOnHover = true, .identifier = identifier};
}

}  // namespace

BudgetStepper::BudgetStepper(memory::MemoryBudget& budget, kit::Shape shape)
    : Glib::ObjectBase("VelmoraBudgetStepper"),
      KitClassInit(stepperClass),
      Gtk::Box(Gtk::Orientation::HORIZONTAL, 4),
      budget_(budget),
      lower_(Gtk::make_managed<kit::IconButton>("minus", "Lower budget", kit::ColorToken::ink,
                                                stepOptions(shape, "settings.lowerBudget"))),
      figure_(Gtk::make_managed<kit::SpokenLabel>()),
      raise_(Gtk::make_managed<kit::IconButton>("plus", "Raise budget", kit::ColorToken::ink,
                                                stepOptions(shape, "settings.raiseBudget"))) {
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Budget", -1);
  set_overflow(Gtk::Overflow::VISIBLE);
  for (kit::IconButton* button : {lower_, raise_}) {
    button->set_size_request(28, 28);
    button->set_valign(Gtk::Align::CENTER);
  }
  kit::styleLabel(*figure_, {kit::TypeStyle::Family::plexMono, 12, 16}, 500, kit::ColorToken::ink);
  figure_->set_size_request(68, -1);
  figure_->set_justify(Gtk::Justification::CENTER);
  figure_->set_xalign(0.5);
  figure_->set_single_line_mode(true);
  figure_->set_valign(Gtk::Align::CENTER);
  append(*lower_);
  append(*figure_);
  append(*raise_);
  lower_->onPress = [this] { lowerClicked(); };
  raise_->onPress = [this] { raiseClicked(); };
  // Set up last, since refresh() uses all three child widgets; the figure gets its text nowhere
  // else.
  following_.emplace([this] { refresh(); });
}

BudgetStepper::~BudgetStepper() = default;

// Reads all three values up front on every run, so each is registered with the tracker whichever
// of them changed.
void BudgetStepper::refresh() {
  const std::string& figure = budget_.figure.get();
  const bool lower = budget_.canLower.get();
  const bool raise = budget_.canRaise.get();
  // A run caused by the buttons' limits alone leaves the label's text untouched.
  if (figure_->get_text().raw() != figure) figure_->set_text(figure);
  figure_->setSpoken("Budget " + figure);
  lower_->setEnabled(lower);
  raise_->setEnabled(raise);
}

void BudgetStepper::lowerClicked() {
  // An empty answer means there is nothing to speak, so onAnnounce is not called.
  if (auto said = budget_.step(memory::StepDirection::lower)) onAnnounce(*said);
}

void BudgetStepper::raiseClicked() {
  if (auto said = budget_.step(memory::StepDirection::raise)) onAnnounce(*said);
}

}  // namespace velmora::settings
