#pragma once

#include <gtkmm/box.h>
#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/kit/ChildRelease.hpp"
#include "shell/kit/FillView.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/PromptCheckbox.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/kit/ShapeFollowing.hpp"
#include "shell/kit/TextButton.hpp"
#include "shell/setup/SetupModel.hpp"
#include "shell/setup/views/SetupChoiceRow.hpp"
#include "shell/setup/views/SetupLayout.hpp"

namespace velmora::setup {

// The setup card over a browser window: for the model's state, a header (step caption, title,
// lines), the rows to tick or pick, a note, and a row of buttons; every click goes to the model.
// It rebuilds when the model's state changes and otherwise refreshes in place (ticks, the picked
// budget row, the primary button's title and whether it can be pressed), so a tick never moves the
// keyboard focus. Tab and Shift-Tab cycle through its own controls. Assistive technologies meet it
// as a dialog named after its title, the identifier "setup". The host places it and owns Escape
// and Return.
class SetupPanelView : private kit::KitClassInit, public Gtk::Widget, public kit::ShapeFollowing {
 public:
  SetupPanelView(SetupModel& model, kit::Shape shape);
  ~SetupPanelView() override;
  SetupPanelView(const SetupPanelView&) = delete;
  SetupPanelView& operator=(const SetupPanelView&) = delete;

  // The "Choose file…" button; the host sets it.
  std::function<void()> onChooseFile = [] {};

  // Brings the panel up to date with the model; rebuilds when the state changed.
  void refresh();
  void follow(kit::Shape shape) override;

  SetupModel& model() const { return model_; }
  kit::TextButton* primary() const { return primary_; }
  // The card's "Not now", when it has one.
  kit::TextButton* skip() const { return skip_; }
  // The focusable controls in Tab order, and what assistive technologies read, in order.
  const std::vector<Gtk::Widget*>& controls() const { return controls_; }
  const std::vector<Gtk::Widget*>& spoken() const { return spoken_; }
  const std::vector<std::pair<Row, kit::PromptCheckbox*>>& checkboxes() const { return checkboxes_; }
  const std::vector<SetupChoiceRow*>& choiceRows() const { return choiceRows_; }
  unsigned rebuilds() const { return rebuilds_; }
  bool isLeaving = false;

  // Moves the focus from the control at `index` to the next one (wrapping).
  void moveFocus(int index, layout::Direction direction);

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH; }
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  void rebuild();
  void addHeader(bool caption, bool largeTitle, const std::string& title, const std::vector<std::string>& lines);
  void addNote(const std::string& text);
  void addButtons(const layout::ButtonSet& buttons);
  kit::TextButton& makeButton(const layout::ButtonSpec& plan);
  void press(layout::ButtonAction action, kit::TextButton& sender);
  void tickClicked(kit::PromptCheckbox* sender);
  void radioClicked(kit::PromptCheckbox* sender);
  bool panelKey(guint keyval, GdkModifierType state);
  Gtk::Window* window() const;

  SetupModel& model_;
  kit::Shape shape_;
  // The column before the fill that holds it: the fill goes first and lets go of a column that is
  // still there.
  Gtk::Box content_{Gtk::Orientation::VERTICAL, static_cast<int>(layout::kBlockSpacing)};
  kit::FillView background_{kit::ColorToken::raised};
  kit::TextButton* primary_ = nullptr;
  kit::TextButton* skip_ = nullptr;
  std::vector<std::pair<Row, kit::PromptCheckbox*>> checkboxes_;
  std::vector<SetupChoiceRow*> choiceRows_;
  std::vector<Gtk::Widget*> controls_;
  std::vector<Gtk::Widget*> spoken_;
  std::optional<setup::State> builtFor_;
  std::optional<Step> builtStep_;
  unsigned rebuilds_ = 0;
  bool focusKeptForImport_ = false;
  // Tab handlers and presses reach the panel only while this lasts; let go first when the panel goes.
  std::optional<base::Lifetime> lifetime_{std::in_place};
  // Last: the children go before the member widgets do.
  kit::ChildRelease release_{*this};
};

}  // namespace velmora::setup
