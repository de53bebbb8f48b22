#pragma once

#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "shell/kit/FillView.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/PanelToggle.hpp"

namespace velmora::downloads {

// The sidebar's "Downloads" row above the memory meter: a symbol, the title and, while downloads of
// known size run, their overall percentage. A press opens or closes the window's downloads panel.
class DownloadsRowView : private kit::KitClassInit, public kit::PanelToggle {
 public:
  explicit DownloadsRowView(kit::Shape shape);
  ~DownloadsRowView() override;

  void update(const std::optional<std::string>& figure, const std::string& spoken, bool open);
  void follow(kit::Shape shape) override;
  double cornerRadius() const override;

  const Gtk::Label& figureLabel() const { return figure_; }
  const std::string& spokenLabel() const { return spoken_; }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void onHoverChanged() override;

 private:
  void updateBackground();

  kit::FillView background_;
  Gtk::Image symbol_;
  Gtk::Label title_;
  Gtk::Label figure_;
  std::string spoken_ = "Downloads";
};

}  // namespace velmora::downloads
