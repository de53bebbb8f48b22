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
// covered by a notice nobody asked for. A notice is a sheet that only tells: it keeps other sheets
// away like any sheet, but asks nothing of the tab in front, so it holds nothing else back (a link
// another program hands over still comes to the front). Main thread only.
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
    enum class Kind { question, notice, panel };
    Attachment(std::shared_ptr<State> state, Kind kind) : state_(std::move(state)), kind_(kind) {}
    std::shared_ptr<State> state_;
    Kind kind_;
  };

  // The window's record, made on first use and freed with the window.
  static WindowSheets& of(Gtk::Window& window);

  // Whether a sheet of either kind is attached.
  bool hasSheet() const;
  std::unique_ptr<Attachment> attach();
  // Whether a sheet that asks something (any sheet but a notice) is attached.
  bool hasQuestion() const;
  std::unique_ptr<Attachment> attachNotice();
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
