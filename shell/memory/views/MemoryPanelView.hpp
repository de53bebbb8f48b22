#pragma once

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <vector>

#include "shell/kit/FillView.hpp"
#include "shell/kit/FlippedView.hpp"
#include "shell/kit/FloatingPanel.hpp"
#include "shell/kit/IconButton.hpp"
#include "shell/kit/KeyedRows.hpp"
#include "shell/kit/SpokenLabel.hpp"
#include "shell/memory/MemoryPanelModel.hpp"
#include "shell/memory/views/MemoryPanelRow.hpp"
#include "shell/memory/views/PanelTrack.hpp"
#include "shell/memory/views/RestOfferRow.hpp"

namespace velmora::memory {

// The memory panel: "Memory" with the budget state, the memory in use against the budget, a bar of
// the budget's share, a sentence about resting tabs, the budget with buttons to lower and raise it,
// the awake tabs with their figures (the browser itself last) and, when there is one, an offer to
// rest background tabs. Its owner runs `update` under observation of the model and the budget.
class MemoryPanelView : public kit::FloatingPanel {
 public:
  MemoryPanelView(MemoryPanelModel& model, kit::Shape shape);
  ~MemoryPanelView() override;

  // Speaks a sentence to assistive technology (high priority).
  std::function<void(const std::string&)> onAnnounce = [](const std::string&) {};

  void update();
  void follow(kit::Shape shape);

  kit::IconButton& lowerButton() { return lower_; }
  kit::IconButton& raiseButton() { return raise_; }
  const kit::SpokenLabel& figureLabel() const { return figure_; }
  const Gtk::Label& stateLabel() const { return state_; }
  const Gtk::Label& restingLabel() const { return resting_; }
  const kit::SpokenLabel& budgetValue() const { return budgetValue_; }
  const kit::SpokenLabel& headerLabel() const { return header_; }
  const PanelTrack& track() const { return track_; }
  std::vector<MemoryPanelRow*> orderedRows() const { return rows_.orderedRows(); }
  const MemoryPanelRow& itselfRow() const { return itself_; }
  bool showsItself() const { return showsItself_; }
  bool hasOffer() const { return hasOffer_; }
  RestOfferRow& offerRow() { return offer_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void leaving() override;

 private:
  void syncRows();
  void step(StepDirection direction);
  int rowCount() const;
  void layoutList(int width);

  MemoryPanelModel& model_;
  kit::Shape shape_;
  kit::FillView panel_;
  Gtk::Label title_;
  kit::FillView dot_;
  Gtk::Label state_;
  kit::SpokenLabel figure_;
  PanelTrack track_;
  Gtk::Label resting_;
  Gtk::Label budgetLabel_;
  kit::IconButton lower_;
  kit::SpokenLabel budgetValue_;
  kit::IconButton raise_;
  kit::FillView topDivider_;
  kit::SpokenLabel header_;
  Gtk::Label sum_;
  Gtk::ScrolledWindow scroll_;
  kit::FlippedView list_;
  kit::KeyedRows<std::uint64_t, MemoryPanelRow> rows_;
  MemoryPanelRow itself_;
  kit::FillView bottomDivider_;
  RestOfferRow offer_;
  int restingLines_ = 1;
  bool hasOffer_ = false;
  bool showsItself_ = false;
};

}  // namespace velmora::memory
