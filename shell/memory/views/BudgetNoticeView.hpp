#pragma once

#include <gtkmm/label.h>

#include <functional>

#include "shell/kit/FillView.hpp"
#include "shell/kit/FloatingPanel.hpp"
#include "shell/kit/TextButton.hpp"
#include "shell/memory/BudgetNoticeModel.hpp"
#include "shell/memory/OfferHold.hpp"

namespace velmora::memory {

// The near-budget notice: a small card in the lower leading corner of the page area that says the
// browser's memory is near or over its budget, shows the figure against the budget and how many of
// the least-used tabs can rest, with Rest and "Not now". Pointing at it or focusing a button holds
// the offer. It shows its model's content; the window makes, places and dismisses it.
class BudgetNoticeView : public kit::FloatingPanel {
 public:
  explicit BudgetNoticeView(kit::Shape shape);
  ~BudgetNoticeView() override;

  std::function<void()> onRest = [] {};
  std::function<void()> onNotNow = [] {};
  std::function<void(bool holding)> onHold = [](bool) {};

  void apply(const BudgetNoticeModel& model);
  void follow(kit::Shape shape);

  int lineLines() const { return lines_; }
  kit::TextButton& restButton() { return rest_; }
  kit::TextButton& notNowButton() { return notNow_; }
  const Gtk::Label& titleLabel() const { return title_; }
  const Gtk::Label& lineLabel() const { return line_; }
  const Gtk::Label& freesLabel() const { return frees_; }
  bool isHolding() const { return hold_.isHolding(); }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void leaving() override;

 private:
  kit::Shape shape_;
  kit::FillView panel_;
  kit::FillView dot_;
  Gtk::Label title_;
  Gtk::Label figure_;
  Gtk::Label line_;
  kit::TextButton rest_;
  Gtk::Label frees_;
  kit::TextButton notNow_;
  int lines_ = 2;
  OfferHold hold_;
};

}  // namespace velmora::memory
