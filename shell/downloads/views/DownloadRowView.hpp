#pragma once

#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/downloads/DownloadItem.hpp"
#include "shell/downloads/views/DownloadBar.hpp"
#include "shell/kit/FillView.hpp"
#include "shell/kit/IconButton.hpp"
#include "shell/kit/TextButton.hpp"

namespace velmora::downloads {

// One download in the downloads panel: a file tile, the name, a progress bar while it runs, a status
// line, and Stop while it runs or "Show in Folder" once finished. Rows in, presses out: the panel
// feeds it the item, the line and the fraction.
class DownloadRowView : public Gtk::Widget {
 public:
  explicit DownloadRowView(kit::Shape shape);
  ~DownloadRowView() override;

  std::function<void()> onStop = [] {};
  std::function<void()> onShowInFolder = [] {};

  void update(const DownloadItem& item, const std::string& line, std::optional<double> fraction);
  void follow(kit::Shape shape);

  DownloadState state() const { return state_; }
  // The widgets assistive technologies reach, in order: name, bar (running), line, the button shown.
  std::vector<Gtk::Widget*> accessibilityParts();
  kit::IconButton& stopButton() { return stop_; }
  kit::TextButton& showButton() { return show_; }
  const Gtk::Label& nameLabel() const { return name_; }
  const Gtk::Label& lineLabel() const { return line_; }
  const DownloadBar& bar() const { return bar_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  kit::FillView divider_;
  kit::FillView tile_;
  Gtk::Image symbol_;
  Gtk::Label name_;
  DownloadBar bar_;
  Gtk::Label line_;
  kit::IconButton stop_;
  kit::TextButton show_;
  DownloadState state_ = DownloadState::running;
  bool applied_ = false;
};

}  // namespace velmora::downloads
