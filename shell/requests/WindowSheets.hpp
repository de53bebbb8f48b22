#pragma once

#include <gtkmm/window.h>
#include <sigc++/signal.h>

#include <memory>

namespace velmora::requests {

// The sheets attached to one browser window. GTK has no sheets: every question a window puts in
// front of the user (a page's dialog, a file panel, the question before a form is sent again, the
// certificate details) is a modal window of its own, and this record, kept on the window itself,
// says whether one is attached now, so that a window never shows two at a time. Main thread only.
class WindowSheets {
 public:
  // Marks the window as having a sheet while it lives.
  class Attachment {
   public:
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

   private:
    friend class WindowSheets;
    struct State;
    explicit Attachment(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };

  // The window's record, made on first use and freed with the window.
  static WindowSheets& of(Gtk::Window& window);

  bool hasSheet() const;
  std::unique_ptr<Attachment> attach();
  // Emitted one main-loop turn after a sheet of the window ended, so that whoever waits for the
  // window to be free finds the ended sheet gone.
  sigc::signal<void()>& signalEnded();

  WindowSheets();
  ~WindowSheets();
  WindowSheets(const WindowSheets&) = delete;
  WindowSheets& operator=(const WindowSheets&) = delete;

 private:
  std::shared_ptr<Attachment::State> state_;
};

}  // namespace velmora::requests
