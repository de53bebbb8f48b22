/*
 * Draws the setup card for the model's current state and passes its presses back to the model.
 * refresh is the way in: when the state differs from the one last built it calls rebuild, which
 * replaces the whole column, and then it brings ticks, titles and enabled controls up to date.
 * While building, controls_ collects what Tab visits and spoken_ the widgets in reading order.
 * Presses carry a lifetime token and go through press, tickClicked or radioClicked, which look the
 * sender up among the current widgets before acting.
 */
#include "shell/setup/views/SetupPanelView.hpp"

#include <gdk/gdkkeysyms.h>
#include <glib.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>
#include <gtkmm/window.h>

#include <algorithm>

#include "shell/base/Task.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/nests/views/NestPanelView.hpp"
#include "shell/setup/SetupWords.hpp"
#include "shell/setup/views/SetupCard.hpp"
#include "shell/setup/views/SetupFigureRow.hpp"
#include "shell/setup/views/SetupLabel.hpp"
#include "shell/setup/views/SetupTickRow.hpp"

namespace velmora::setup {

namespace {

const kit::KitClassInit::Data panelClass{GTK_ACCESSIBLE_ROLE_DIALOG, "velmora-setup-panel", false};

const kit::TypeStyle kCaption{kit::TypeStyle::Family::system, 11, 14, 600, 0.04};
const kit::TypeStyle kLargeTitle{kit::TypeStyle::Family::instrumentSans, 24, 30, 600, -0.01};
const kit::TypeStyle kOutcomeTitle{kit::TypeStyle::Family::system, 15, 20, 600};

// The plain "Not now" pads its title by 12 on each side; the column's other blocks start 12 in, so
// its text lines up with the texts above it.
constexpr int kTextIndent = 12;

void setLabel(Gtk::Widget& widget, const std::string& label) {
  gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
}

std::string upperCased(const std::string& text) {
  // GLib returns a new string that has to be freed, and its length may differ from the input's:
  // "ß" becomes "SS". The text has to be valid UTF-8.
  gchar* upper = g_utf8_strup(text.c_str(), static_cast<gssize>(text.size()));
  std::string result(upper);
  g_free(upper);
  return result;
}

// The list card's rows scroll inside the column when the card would not fit the page area (many
// Spaces or profiles), so that the title and the buttons stay where the user reaches them; a list
// that fits takes the height it needs. The viewport brings the row that takes the keyboard into
// view.
Gtk::Widget& scrollingRows(Gtk::Widget& rows) {
  auto* viewport = Gtk::make_managed<Gtk::Viewport>(Glib::RefPtr<Gtk::Adjustment>(), Glib::RefPtr<Gtk::Adjustment>());
  kit::quietContainer(*viewport);
  viewport->set_scroll_to_focus(true);
  viewport->set_child(rows);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  kit::quietContainer(*scroller);
  scroller->set_name("setup.rows");
  scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  // Reports the rows' full height as the natural one, so the height the host grants decides when
  // scrolling starts.
  scroller->set_propagate_natural_height(true);
  scroller->set_has_frame(false);
  scroller->set_overlay_scrolling(true);
  scroller->set_child(*viewport);
  kit::quietScrollbars(*scroller);
  return *scroller;
}

bool isInside(const Gtk::Widget* widget, const Gtk::Widget& ancestor) {
  return widget != nullptr && (widget == &ancestor || widget->is_ancestor(const_cast<Gtk::Widget&>(ancestor)));
}

}  // namespace

SetupPanelView::SetupPanelView(SetupModel& model, kit::Shape shape)
    : Glib::ObjectBase("VelmoraSetupPanelView"), KitClassInit(panelClass), model_(model), shape_(shape) {
  set_name("setup");
  set_focusable(true);
  set_size_request(static_cast<int>(layout::kPanelWidth), -1);
  setLabel(*this, model_.title());
  background_.stylePanel(shape, kit::Tokens::Radius::radiusLg);
  background_.set_parent(*this);
  content_.set_margin_top(static_cast<int>(layout::kPanelInset));
  content_.set_margin_bottom(static_cast<int>(layout::kPanelInset));
  // 21 - 12 = 9: a block with the text indent then starts 21 from the edge, as does the title of
  // the padded Not now button.
  content_.set_margin_start(static_cast<int>(layout::kPanelInset) - kTextIndent);
  content_.set_margin_end(static_cast<int>(layout::kPanelInset));
  background_.setChild(content_);

  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) {
        return panelKey(keyval, static_cast<GdkModifierType>(state));
      },
      false);
  add_controller(keys);
  // builtFor_ is still empty, so this first refresh builds the card. The panel has no window yet,
  // which is why rebuild leaves the focus alone here.
  refresh();
}

// Button and Tab handlers that run after this find the token expired and do nothing.
SetupPanelView::~SetupPanelView() { lifetime_.reset(); }

Gtk::Window* SetupPanelView::window() const {
  return dynamic_cast<Gtk::Window*>(const_cast<SetupPanelView*>(this)->get_root());
}

void SetupPanelView::follow(kit::Shape shape) {
  shape_ = shape;
  background_.stylePanel(shape, kit::Tokens::Radius::radiusLg);
  background_.queue_draw();
}

void SetupPanelView::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                   int& minimumBaseline, int& naturalBaseline) const {
  // -1 tells GTK that the panel has no baseline.
  minimumBaseline = naturalBaseline = -1;
  if (orientation == Gtk::Orientation::HORIZONTAL) {
    // Minimum and natural are equal, so the panel asks for 440 whatever its texts would take.
    minimum = natural = static_cast<int>(layout::kPanelWidth);
    return;
  }
  // The fill only wraps the column: the column's height for the panel's width is the panel's.
  int ignored = 0;
  // A negative forSize means that no width was given, so the fixed one stands in. The column's
  // margins are part of what measure returns, so nothing is added for them.
  content_.measure(orientation, forSize < 0 ? static_cast<int>(layout::kPanelWidth) : forSize, minimum, natural,
                   ignored, ignored);
}

void SetupPanelView::size_allocate_vfunc(int width, int height, int) {
  background_.size_allocate(Gtk::Allocation(0, 0, width, height), -1);
}

void SetupPanelView::refresh() {
  const setup::State& state = model_.state();
  // An equal state keeps the widgets, and with them the focus and the scroll position.
  if (!builtFor_ || *builtFor_ != state) rebuild();
  const bool applying = model_.isApplying();
  for (const auto& [row, box] : checkboxes_) {
    box->setOn(model_.ticked().contains(row));
    box->set_sensitive(!applying);
  }
  // The kit's buttons dim themselves while they are disabled.
  if (is<state::List>(state) && primary_ != nullptr) {
    primary_->setTitle(model_.importButtonTitle());
    primary_->set_sensitive(model_.canImport());
  }
  // An import being applied runs to its end; the card cannot be skipped meanwhile.
  if (is<state::List>(state) && skip_ != nullptr) skip_->set_sensitive(!applying);
  if (is<state::MakeDefault>(state) && primary_ != nullptr) {
    const SetupDefaultBrowser& defaultBrowser = model_.defaultBrowser();
    // Dim once Velmora is the default and while a request is under way. The host tests the same
    // sensitivity before Return presses the button.
    primary_->set_sensitive(!defaultBrowser.isDefault() && !defaultBrowser.isAsking());
  }
  // Choice rows exist on the budget card alone, so elsewhere the loop does nothing. A pick outside
  // the rows, such as -1, leaves each of them unmarked.
  const int picked = model_.picked();
  for (std::size_t index = 0; index < choiceRows_.size(); ++index)
    choiceRows_[index]->setPicked(static_cast<int>(index) == picked);
}

void SetupPanelView::rebuild() {
  Gtk::Window* win = window();
  // Read before the old content goes, as removing a focused widget would lose the answer. Focus on
  // the panel itself does not normally count as inside, because the panel stays through a rebuild.
  const Gtk::Widget* focus = win != nullptr ? win->get_focus() : nullptr;
  // A pressed Import gave its focus to the panel before it went dim: that focus counts as inside.
  const bool focusWasInside =
      (focus != nullptr && focus != this && isInside(focus, *this)) || (focusKeptForImport_ && focus == this);
  focusKeptForImport_ = false;

  // Focus leaves the old content before it goes, so that GTK does not move it on by itself.
  if (focusWasInside) win->unset_focus();
  while (Gtk::Widget* child = content_.get_first_child()) content_.remove(*child);
  // The removed widgets are managed and may be destroyed by now, so the lists that point to them
  // are emptied before new ones are added.
  checkboxes_.clear();
  choiceRows_.clear();
  controls_.clear();
  spoken_.clear();
  primary_ = nullptr;
  skip_ = nullptr;
  ++rebuilds_;

  builtFor_ = model_.state();
  const std::optional<Step> previousStep = builtStep_;
  builtStep_ = model_.currentStep();
  const bool stepChanged = previousStep && builtStep_ && *previousStep != *builtStep_;
  setLabel(*this, model_.title());

  const std::optional<Outcome> outcome = model_.outcome();
  // The outcome kind is returned only when there is an outcome, which lets the outcome case below
  // use it without a test.
  const layout::CardKind kind = layout::cardKind(*builtFor_, outcome);
  const bool caption = layout::showsCaption(kind);
  switch (kind) {
    case layout::CardKind::none:
      break;
    case layout::CardKind::list: {
      addHeader(caption, true, model_.title(), {model_.line()});
      auto* card = Gtk::make_managed<SetupCard>(shape_);
      for (const Row row : model_.rows()) {
        auto* box = Gtk::make_managed<kit::PromptCheckbox>(shape_, "setup.row", kit::PromptCheckbox::Kind::checkBox);
        const std::string title = model_.rowTitle(row);
        const std::string detail = model_.rowDetail(row);
        box->setSpokenLabel(layout::tickSpokenLabel(title, detail));
        box->onPress = [this, alive = lifetime_->token(), box] {
          if (!alive.expired()) tickClicked(box);
        };
        card->add(*Gtk::make_managed<SetupTickRow>(*box, title, detail));
        checkboxes_.emplace_back(row, box);
        // The order of these calls is the order Tab follows: rows first, then the buttons that
        // addButtons appends.
        controls_.push_back(box);
        spoken_.push_back(box);
      }
      Gtk::Widget& rows = scrollingRows(*card);
      rows.set_margin_start(kTextIndent);
      content_.append(rows);
      addNote(SetupWords::of(model_.browser()).footer);
      break;
    }
    case layout::CardKind::done: {
      addHeader(caption, true, model_.title(), model_.doneNotes());
      auto* card = Gtk::make_managed<SetupCard>(shape_);
      for (const FigureRow& figure : model_.doneFigures()) {
        auto* row = Gtk::make_managed<SetupFigureRow>(figure.label, figure.figure);
        card->add(*row);
        spoken_.push_back(row);
      }
      card->set_margin_start(kTextIndent);
      content_.append(*card);
      break;
    }
    case layout::CardKind::makeDefault:
      addHeader(caption, true, model_.title(), {model_.line()});
      break;
    case layout::CardKind::budget: {
      addHeader(caption, true, model_.title(), {model_.line()});
      auto* card = Gtk::make_managed<SetupCard>(shape_);
      if (model_.budgetChoices()) {
        const std::vector<BudgetRow> rows = model_.budgetRows();
        for (std::size_t index = 0; index < rows.size(); ++index) {
          auto* radio =
              Gtk::make_managed<kit::PromptCheckbox>(shape_, "setup.budget", kit::PromptCheckbox::Kind::radio);
          radio->setSpokenLabel(rows[index].figure + ", " + rows[index].words);
          radio->onPress = [this, alive = lifetime_->token(), radio] {
            if (!alive.expired()) radioClicked(radio);
          };
          // The last two arguments mark the first and the last row. With three rows, index 0 is
          // first and index 2 last; a single row is both.
          auto* row = Gtk::make_managed<SetupChoiceRow>(*radio, rows[index].figure, rows[index].words, shape_,
                                                        index == 0, index + 1 == rows.size());
          card->add(*row);
          // The position in choiceRows_ is the number given to pick and compared with picked, so
          // the rows have to keep the model's order.
          choiceRows_.push_back(row);
          controls_.push_back(radio);
          spoken_.push_back(radio);
        }
      }
      card->set_margin_start(kTextIndent);
      content_.append(*card);
      addNote("Skip this and Velmora uses the suggested figure.");
      break;
    }
    case layout::CardKind::outcome:
      addHeader(false, false, outcome->title, outcome->lines);
      break;
  }
  addButtons(layout::cardButtons(kind, outcome, model_.importButtonTitle()));

  // Runs after the buttons are in, because each handler keeps its index into the finished list; a
  // control added later would have no Tab handler.
  for (std::size_t index = 0; index < controls_.size(); ++index) {
    auto onTab = [this, alive = lifetime_->token(), index](bool shift) {
      if (!alive.expired())
        moveFocus(static_cast<int>(index), shift ? layout::Direction::backwards : layout::Direction::forwards);
    };
    if (auto* button = dynamic_cast<kit::TextButton*>(controls_[index])) button->onTab = onTab;
    if (auto* box = dynamic_cast<kit::PromptCheckbox*>(controls_[index])) box->onTab = onTab;
  }

  if (win == nullptr) return;
  // A new step gives the focus to the panel. Within a step, focus that was in the old content goes
  // to the new primary button, or is cleared when there is none. Otherwise focus held elsewhere in
  // the window is left where it is, and a window without any gets it on the panel, where panelKey
  // can answer Tab.
  if (stepChanged) {
    grab_focus();
  } else if (focusWasInside) {
    if (primary_ != nullptr)
      primary_->grab_focus();
    else
      win->unset_focus();
  } else if (win->get_focus() == nullptr) {
    grab_focus();
  }
}

void SetupPanelView::addHeader(bool caption, bool largeTitle, const std::string& title,
                               const std::vector<std::string>& lines) {
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
  header->set_margin_start(kTextIndent);
  if (caption) {
    if (const std::optional<std::string> text = model_.stepCaption()) {
      auto* label = Gtk::make_managed<Gtk::Label>();
      // Only the drawn caption is upper case; the accessible label set below keeps the original
      // spelling.
      setupLabel(*label, upperCased(*text), kCaption, 600, kit::ColorToken::inkMuted);
      label->set_name("setup.caption");
      setLabel(*label, *text);
      header->append(*label);
      spoken_.push_back(label);
    }
  }
  auto* titleLabel = Gtk::make_managed<Gtk::Label>();
  setupLabel(*titleLabel, title, largeTitle ? kLargeTitle : kOutcomeTitle, 600, kit::ColorToken::ink, Wrap::yes);
  titleLabel->set_name("setup.title");
  header->append(*titleLabel);
  spoken_.push_back(titleLabel);
  for (const std::string& line : lines) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    setupLabel(*label, line, kit::kBodyStyle, 400, kit::ColorToken::inkMuted, Wrap::yes);
    label->set_name("setup.line");
    header->append(*label);
    spoken_.push_back(label);
  }
  content_.append(*header);
}

void SetupPanelView::addNote(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>();
  setupLabel(*label, text, kit::kBodyStyle, 400, kit::ColorToken::inkMuted, Wrap::yes);
  label->set_name("setup.note");
  label->set_margin_start(kTextIndent);
  content_.append(*label);
  spoken_.push_back(label);
}

kit::TextButton& SetupPanelView::makeButton(const layout::ButtonSpec& plan) {
  kit::TextButton::Options options = nests::panelButtonOptions(plan.style, shape_, plan.identifier);
  options.alwaysFocusable = true;
  auto* button = Gtk::make_managed<kit::TextButton>(plan.title, options);
  // The action is copied and plan is not captured, because the button set it belongs to is a
  // temporary that ends with rebuild's addButtons call.
  button->onPress = [this, alive = lifetime_->token(), button, action = plan.action] {
    if (!alive.expired()) press(action, *button);
  };
  if (plan.primary) primary_ = button;
  if (plan.action == layout::ButtonAction::notNow) skip_ = button;
  return *button;
}

void SetupPanelView::addButtons(const layout::ButtonSet& buttons) {
  if (buttons.leading.empty() && buttons.trailing.empty()) return;
  std::vector<Gtk::Widget*> leading, trailing;
  for (const auto& plan : buttons.leading) leading.push_back(&makeButton(plan));
  for (const auto& plan : buttons.trailing) trailing.push_back(&makeButton(plan));
  Gtk::Box* row = nests::buttonRow(leading, trailing);
  // Without a leading button the row starts with the texts above it.
  if (leading.empty()) row->set_margin_start(kTextIndent);
  content_.append(*row);
  // Leading before trailing, so on the list card Tab goes from the last row to Not now, then to
  // Import and back to the first row.
  for (Gtk::Widget* widget : leading) controls_.push_back(widget);
  for (Gtk::Widget* widget : trailing) controls_.push_back(widget);
  for (Gtk::Widget* widget : leading) spoken_.push_back(widget);
  for (Gtk::Widget* widget : trailing) spoken_.push_back(widget);
}

void SetupPanelView::press(layout::ButtonAction action, kit::TextButton& sender) {
  // A control of content that was replaced does nothing.
  if (std::find(controls_.begin(), controls_.end(), &sender) == controls_.end()) return;
  switch (action) {
    case layout::ButtonAction::import:
      // A dim button cannot keep the focus; the panel holds it until the done card gives it on.
      if (sender.has_focus()) {
        grab_focus();
        focusKeptForImport_ = true;
      }
      // Dimmed at once rather than at the next refresh, so a second press cannot start another
      // import in between. It comes after the focus test, since a dimmed button no longer has the
      // focus.
      sender.set_sensitive(false);
      // The model's lifetime is passed, not the panel's: the work belongs to the model and may
      // outlast this card.
      base::spawn(model_.applyImport(), model_.lifetime());
      break;
    case layout::ButtonAction::notNow:
    case layout::ButtonAction::close:
      // Close on an outcome card moves past the step exactly as Not now does.
      model_.skipStep();
      break;
    case layout::ButtonAction::continueOn:
      model_.continueAfterImport();
      break;
    case layout::ButtonAction::makeDefault:
      base::spawn(model_.makeDefault(), model_.lifetime());
      break;
    case layout::ButtonAction::setBudget:
      model_.setBudget();
      break;
    case layout::ButtonAction::chooseFile:
      onChooseFile();
      break;
  }
}

void SetupPanelView::tickClicked(kit::PromptCheckbox* sender) {
  // A sender that matches no current box is ignored without being used.
  for (const auto& [row, box] : checkboxes_) {
    if (box == sender) {
      model_.toggle(row);
      // The box shows the model's answer at once (the model refuses a tick while an import runs).
      box->setOn(model_.ticked().contains(row));
      return;
    }
  }
}

void SetupPanelView::radioClicked(kit::PromptCheckbox* sender) {
  for (std::size_t index = 0; index < choiceRows_.size(); ++index) {
    if (&choiceRows_[index]->radio() == sender) {
      model_.pick(static_cast<int>(index));
      // Moves the mark from the old row to the new one. The loop has to end here, as refresh may
      // rebuild and replace choiceRows_.
      refresh();
      return;
    }
  }
}

void SetupPanelView::moveFocus(int index, layout::Direction direction) {
  if (window() == nullptr || controls_.empty()) return;
  // With three rows and two buttons, Tab on index 4 wraps to 0 and Shift+Tab on 0 to 4. The test
  // above keeps nextControl's -1 for an empty list from being used as an index.
  controls_[layout::nextControl(index, static_cast<int>(controls_.size()), direction)]->grab_focus();
}

bool SetupPanelView::panelKey(guint keyval, GdkModifierType state) {
  Gtk::Window* win = window();
  // Only while the panel itself has the focus: a focused control answers Tab itself.
  if (win == nullptr || win->get_focus() != this) return false;
  if (!kit::KitControl::isTabKey(keyval, state) || controls_.empty()) return false;
  // Tab enters at the first control and Shift+Tab at the last, as if the panel stood between the
  // two ends.
  const bool shift = (state & GDK_SHIFT_MASK) != 0;
  (shift ? controls_.back() : controls_.front())->grab_focus();
  return true;
}

}  // namespace velmora::setup
