#pragma once

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/downloads/Downloads.hpp"
#include "shell/downloads/views/DownloadRowView.hpp"
#include "shell/kit/FillView.hpp"
#include "shell/kit/FlippedView.hpp"
#include "shell/kit/FloatingPanel.hpp"
#include "shell/kit/KeyedRows.hpp"
#include "shell/kit/TextButton.hpp"

namespace velmora::downloads {

// The floating panel that lists this run's downloads, newest first: a title, the rows (or "Files you
// download appear here."), "Clear list" and "Open Downloads folder". Its owner re-runs `reload`
// after every change of the list; the panel reports presses through its four callbacks.
class DownloadsPanelView : public kit::FloatingPanel {
 public:
  DownloadsPanelView(const Downloads& downloads, kit::Shape shape);
  ~DownloadsPanelView() override;

  std::function<void(int id)> onStop = [](int) {};
  std::function<void(int id)> onShowInFolder = [](int) {};
  std::function<void()> onClear = [] {};
  std::function<void()> onOpenFolder = [] {};

  // Brings the rows up to date with the list; reading the list registers a running tracker.
  void reload();
  // A short line at the end of the title's line that says what did not happen (a folder nothing
  // could show), for as long as the panel is open.
  void showNote(const std::string& text);
  void follow(kit::Shape shape);

  double rowsHeight() const;
  const std::vector<std::pair<int, DownloadRowView*>>& orderedRows() const { return rows_.ordered(); }
  kit::TextButton& clearButton() { return clear_; }
  kit::TextButton& openButton() { return open_; }
  const Gtk::Label& emptyLabel() const { return empty_; }
  const Gtk::Label& noteLabel() const { return note_; }
  // The widget keyboard focus goes to when the panel opens from the keyboard.
  Gtk::Widget& firstFocus();

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  DownloadState stateOf(int id) const;
  std::vector<DownloadState> shownStates() const;
  void layoutList(int width);

  const Downloads& downloads_;
  kit::Shape shape_;
  kit::FillView panel_;
  Gtk::Label title_;
  Gtk::Label empty_;
  Gtk::Label note_;
  Gtk::ScrolledWindow scroll_;
  kit::FlippedView list_;
  kit::FillView lastDivider_;
  kit::KeyedRows<int, DownloadRowView> rows_;
  std::vector<DownloadItem> items_;
  kit::TextButton clear_;
  kit::TextButton open_;
};

}  // namespace velmora::downloads
