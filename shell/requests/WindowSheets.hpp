#pragma once

#include <gtkmm/window.h>
#include <sigc++/signal.h>

#include <memory>

namespace velmora::requests {

// The sheets attached to one browser window. GTK has no sheets: every question a window puts in
// front of the user (a page's dialog, a file panel, the question before a form is sent again, the
// certificate details) is a modal window of its own, and this record, kept on the window itself,
// says whether one is attached now, so that a window never shows two at a time. It also knows the
// window's open panels (a Nest panel being typed into), which are no sheets but are not to be
// covered by a notice nobody asked for. Main thread only.
class WindowSheets {
 public:
  // Marks the window as having a sheet (or a panel) while it lives.
  class Attachment {
   public:
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

   private:
    friend class WindowSheets;
    struct State;
    Attachment(std::shared_ptr<State> state, bool panel) : state_(std::move(state)), panel_(panel) {}
    std::shared_ptr<State> state_;
    bool panel_;
  };

  // The window's record, made on first use and freed with the window.
  static WindowSheets& of(Gtk::Window& window);

  bool hasSheet() const;
  std::unique_ptr<Attachment> attach();
  // Whether a panel of the window is open; a panel does not keep a sheet from showing.
  bool hasPanel() const;
  std::unique_ptr<Attachment> attachPanel();
  // Emitted one main-loop turn after a sheet or a panel of the window ended, so that whoever waits
  // for the window to be free finds the ended one gone.
  sigc::signal<void()>& signalEnded();

  WindowSheets();
  ~WindowSheets();
  WindowSheets(const WindowSheets&) = delete;
  WindowSheets& operator=(const WindowSheets&) = delete;

 private:
  std::shared_ptr<Attachment::State> state_;
};

}  // namespace velmora::requests
