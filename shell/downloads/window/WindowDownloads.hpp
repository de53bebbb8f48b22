#pragma once

#include <optional>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/downloads/Downloads.hpp"
#include "shell/downloads/views/DownloadsPanelView.hpp"
#include "shell/downloads/views/DownloadsRowView.hpp"
#include "shell/kit/PanelSpot.hpp"
#include "shell/platform/FileManager.hpp"
#include "shell/sidebar/SidebarSlots.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::downloads {

enum class FocusFirst { no, yes };

// A browser window's side of the downloads: the sidebar's Downloads row, the downloads panel rising
// from the bottom-left of the page area (closed by Escape, a click elsewhere, another panel, the
// command bar and the window closing), and the window's Downloads command. "Show in Folder" asks the
// desktop's file manager for a file this list knows, and the panel says so when nothing could show
// it. Main thread only.
class WindowDownloads final : public sidebar::DownloadsSlot {
 public:
  // Takes its place among the window's panels; whoever attaches it places its row in the sidebar
  // (`setSidebarDownloads`), and it takes the row out again when it goes.
  WindowDownloads(window::BrowserWindowController& controller, Downloads& downloads);
  ~WindowDownloads();
  WindowDownloads(const WindowDownloads&) = delete;
  WindowDownloads& operator=(const WindowDownloads&) = delete;

  // Registers the window's Downloads command ("win.toggle-downloads"), which opens the panel with
  // keyboard focus in it, or closes it.
  void addCommand(window::WindowActions& actions);

  void open(FocusFirst focus);
  void close();
  void toggle(FocusFirst focus);
  bool isOpen() const { return spot_.panel() != nullptr; }
  DownloadsPanelView* panel() const { return static_cast<DownloadsPanelView*>(spot_.panel()); }
  DownloadsRowView& rowView() { return row_; }

  // ---- DownloadsSlot.
  bool hasDownloads() const override;
  Gtk::Widget& row() override { return row_; }
  void update(bool panelOpen) override;

 private:
  void showInFolder(int id);
  // Runs when a file or folder was to be shown: when nothing could show it, the panel that asked
  // says so while it is open.
  platform::FolderShownAnswer answerTo(DownloadsPanelView& panel);

  window::BrowserWindowController& controller_;
  window::BrowserViewController& browser_;
  Downloads& downloads_;
  DownloadsRowView row_;
  kit::PanelSpot spot_;
  std::optional<base::Tracker> reload_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::downloads
