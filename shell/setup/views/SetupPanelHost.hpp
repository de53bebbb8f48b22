#pragma once

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/overlay.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/kit/WeakWidget.hpp"
#include "shell/setup/SetupModel.hpp"
#include "shell/setup/views/ImportFileChooser.hpp"
#include "shell/setup/views/SetupPanelView.hpp"
#include "shell/setup/views/SetupScrim.hpp"

namespace velmora::setup {

// Whether hiding the card gives the keyboard focus back to what had it before.
enum class RestoreFocus { no, yes };

// Lays the setup card over one browser window: a scrim dims exactly the page area and the card
// sits centred on it, 120 below its top. While the card shows, the host owns Escape (skip the
// step; continue on the done card) and Return (press the card's primary button) for the window,
// opens the desktop's file chooser when the card asks for a file, follows the model and takes the
// card away by itself once the model has nothing to show. Card and scrim fade in and out over
// 0.12 s, unless the desktop's animations are off. One host per window, empty until shown.
class SetupPanelHost {
 public:
  // Whether another dialog of the window (a sheet, such as a page's alert) is attached: the card's
  // keys then wait. Required: a host that could not tell would take the sheet's keys.
  using SheetShown = std::function<bool()>;

  // The container is the overlay over the window's content; the page area lies inside it. Throws
  // std::invalid_argument without `sheetShown`.
  SetupPanelHost(Gtk::Overlay& container, Gtk::Widget& pageArea, SheetShown sheetShown);
  ~SetupPanelHost();
  SetupPanelHost(const SetupPanelHost&) = delete;
  SetupPanelHost& operator=(const SetupPanelHost&) = delete;

  // How a file is chosen; the desktop's chooser unless a test says otherwise.
  ChooseImportFile chooseImportFile = chooseImportFileOnDesktop;

  void show(SetupModel& model, kit::Shape shape);
  void hide(RestoreFocus restore);
  // The card's "Choose file…".
  void chooseFile();
  // What the window's key monitor does with a key press; answers whether it took it.
  bool handleKey(guint keyval, Gdk::ModifierType state);

  SetupPanelView* panel() const { return panel_.get(); }
  SetupScrim* scrim() const { return scrim_.get(); }
  SetupModel* model() const;
  bool hasKeyMonitor() const { return keys_ != nullptr; }
  // Cards and scrims still fading out.
  std::size_t leavingCount() const { return leaving_.size(); }

 private:
  struct Leaving;
  void track();
  void installMonitor();
  void removeMonitor();
  void fadeOut(std::unique_ptr<Gtk::Widget> widget);
  std::optional<kit::Rect> pageAreaBounds() const;
  Gtk::Window* window() const;

  Gtk::Overlay& container_;
  Gtk::Widget& pageArea_;
  SheetShown sheetShown_;
  std::unique_ptr<SetupPanelView> panel_;
  std::unique_ptr<SetupScrim> scrim_;
  SetupModel* model_ = nullptr;
  std::weak_ptr<const void> modelAlive_;
  std::optional<base::Tracker> tracker_;
  kit::WeakWidget focusBefore_;
  bool choosing_ = false;
  std::vector<std::unique_ptr<Gtk::Widget>> leaving_;
  Gtk::Widget* monitored_ = nullptr;
  Glib::RefPtr<Gtk::EventControllerKey> keys_;
  sigc::connection keysConnection_;
  sigc::connection placement_;
  std::optional<base::Lifetime> lifetime_{std::in_place};
};

}  // namespace velmora::setup
