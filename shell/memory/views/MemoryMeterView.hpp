#pragma once

#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "shell/kit/FloatingPanel.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/PanelToggle.hpp"
#include "shell/kit/SceneArt.hpp"
#include "shell/kit/SceneArtPicture.hpp"
#include "shell/kit/TableRowText.hpp"
#include "shell/memory/MemoryMeterModel.hpp"
#include "shell/memory/views/EasedFill.hpp"

namespace velmora::memory {

// The memory meter in the sidebar: a treeline with a bird perched on a track whose fill shows the
// share of the budget in use, the figure against the budget, and a status row with a coloured dot,
// the budget state and the resting tabs. The whole meter is one button that opens and closes the
// memory panel. Its owner hands it the meter model's reading, spoken label and panel state.
class MemoryMeterView : private kit::KitClassInit, public kit::PanelToggle {
 public:
  explicit MemoryMeterView(kit::Shape shape);
  ~MemoryMeterView() override;

  void update(const std::optional<MemoryMeterModel::Reading>& reading, const std::string& spokenLabel, bool open);
  double cornerRadius() const override;

  const std::optional<MemoryMeterModel::Reading>& reading() const { return reading_; }
  const std::string& spokenLabel() const { return spokenLabel_; }
  const kit::TableRowText& figureText() const { return figure_; }
  const Gtk::Label& stateLabel() const { return state_; }
  const Gtk::Label& restingLabel() const { return resting_; }
  // The fraction the fill is drawn at now (it moves towards the reading's over 0.18 s).
  double shownFill() const { return fill_.shown(); }
  bool isAnimating() const { return fill_.isMoving(); }
  // How many times the treeline's pixels were drawn; frames that only move the fill reuse them.
  int treelineDraws() const { return treeline_.draws(); }
  // The treeline art, shared by every meter; none when it is missing.
  static const std::optional<kit::SceneArt::Art>& treelineArt();

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void onHoverChanged() override { queue_draw(); }
  void onAppearanceChanged() override {
    look_ = appearance();
    showReading();
    queue_draw();
  }

 private:
  void showReading();
  bool placeFill(kit::Animated animated);

  std::optional<MemoryMeterModel::Reading> reading_;
  std::string spokenLabel_ = "Memory: no figure. Show memory details";
  // The figure changes every few seconds. It is drawn in place while its width stays: a label would
  // lay the whole window out again at each change, asking the desktop for the screen's work area.
  kit::TableRowText figure_{kit::kFigureStyle, 500, kit::ColorToken::ink, kit::TextLine::Digits::proportional,
                            kit::TableRowText::Inset::none};
  Gtk::Label state_;
  Gtk::Label resting_;
  // The appearance, kept as it changes: asking the settings for it on every reading costs more than
  // the rest of the reading's update.
  kit::Appearance look_ = appearance();
  EasedFill fill_{*this};
  kit::SceneArtPicture treeline_;
};

}  // namespace velmora::memory
