#pragma once

#include <gtkmm/overlay.h>

#include <functional>
#include <memory>
#include <optional>

#include "shell/base/Tracker.hpp"
#include "shell/commandbar/CommandBarModel.hpp"
#include "shell/commandbar/views/CommandBarView.hpp"
#include "shell/kit/WindowCapture.hpp"
#include "shell/requests/WindowSheets.hpp"

namespace velmora::commandbar {

// The command bar in a browser window: opens the panel over the window's content (640 points wide at
// most, 16 from each side in a narrow window, 112 below the top, 16 above the bottom at least), keeps
// it drawn from the model, closes it on Escape, a click outside it or the window losing focus, and
// gives keyboard focus back: to what had it before, or to the page.
class CommandBarHost {
 public:
  struct Services {
    // The window's corner shape now.
    std::function<kit::Shape()> shape = [] { return kit::Shape::rounded; };
    // Gives keyboard focus to what the page area shows.
    std::function<void()> focusPage = [] {};
    // Closes the window's other panels before the bar opens.
    std::function<void()> closePanels = [] {};
    // Speaks a sentence to assistive technology (high priority).
    std::function<void(const std::string&)> announce = [](const std::string&) {};
  };

  // The overlay lies over the window's whole content; the model is the window's command bar.
  CommandBarHost(Gtk::Overlay& overlay, CommandBarModel& model, Services services);
  ~CommandBarHost();
  CommandBarHost(const CommandBarHost&) = delete;
  CommandBarHost& operator=(const CommandBarHost&) = delete;

  // Opens the bar, or opens it again for the purpose while it shows.
  void open(CommandBarModel::Purpose purpose);
  void close(FocusAfterClose focus);

  // The panel while the bar shows.
  CommandBarView* view() const { return view_.get(); }

 private:
  void install();
  void uninstall();
  bool keyPressed(guint keyval, Gdk::ModifierType state);
  void pressed(double x, double y);
  Animated animated() const;
  void forgetFocusBefore();

  Gtk::Overlay& overlay_;
  CommandBarModel& model_;
  Services services_;
  std::unique_ptr<CommandBarView> view_;
  std::vector<std::unique_ptr<CommandBarView>> leaving_;
  std::optional<base::Tracker> redraw_;
  // What had keyboard focus when the bar opened; cleared when that widget goes.
  GtkWidget* focusBefore_ = nullptr;
  bool composing_ = false;
  kit::WindowCapture capture_;
  sigc::connection activeWatch_;
  // Whether an input method composes in the field.
  gulong preeditWatch_ = 0;
  GtkText* preeditField_ = nullptr;
  // Marks the window as having a panel being typed into while the bar is open, so that a notice
  // nobody asked for waits for it: the notice would take the keys and, as the window loses the
  // focus, close the bar with what was typed.
  std::unique_ptr<requests::WindowSheets::Attachment> openMark_;
};

}  // namespace velmora::commandbar
