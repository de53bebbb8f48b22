/*
 * Puts the command bar's panel over a window's content and takes it away again. open() remembers
 * the focused widget, opens the model, then builds a view that a tracker redraws; Escape, a press
 * outside, the window turning inactive and the model's own onClose lead to close(). A closed view
 * moves from view_ to leaving_ and fades there, so a new one can already be open. The window-wide
 * watching outlasts a closing, which is why its handlers test view_ first.
 */
#include "shell/commandbar/views/CommandBarHost.hpp"

#include <glibmm/main.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/ChordModifiers.hpp"
#include "shell/kit/SteppedAside.hpp"

namespace velmora::commandbar {

CommandBarHost::CommandBarHost(Gtk::Overlay& overlay, CommandBarModel& model, Services services)
    : overlay_(overlay), model_(model), services_(std::move(services)) {
  model_.onClose = [this](FocusAfterClose focus) { close(focus); };
}

CommandBarHost::~CommandBarHost() {
  uninstall();
  activeWatch_.disconnect();
  forgetFocusBefore();
  // The model is held by reference and can outlive the host, so its hook must stop pointing here.
  model_.onClose = [](FocusAfterClose) {};
  redraw_.reset();
  for (auto* view : {view_.get()}) {
    if (view) overlay_.remove_overlay(*view);
  }
  for (auto& view : leaving_) overlay_.remove_overlay(*view);
}

Animated CommandBarHost::animated() const {
  auto settings = Gtk::Settings::get_default();
  const bool motion = settings && settings->property_gtk_enable_animations().get_value();
  return motion && overlay_.get_root() ? Animated::yes : Animated::no;
}

// GLib writes null through the registered address when the widget goes, so the registration is
// taken back with that same address before the field is used again. A widget already gone has left
// null here, and nothing remains to remove.
void CommandBarHost::forgetFocusBefore() {
  if (focusBefore_) g_object_remove_weak_pointer(G_OBJECT(focusBefore_), reinterpret_cast<gpointer*>(&focusBefore_));
  focusBefore_ = nullptr;
}

void CommandBarHost::open(CommandBarModel::Purpose purpose) {
  services_.closePanels();
  // While the bar shows, the remembered focus and the open mark stay as they are: reading the
  // focus again would likely find the bar's own field.
  if (view_) {
    model_.open(purpose);
    view_->setFieldText(model_.text());
    view_->update();
    view_->field().grab_focus();
    view_->field().select_region(0, -1);
    return;
  }
  forgetFocusBefore();
  if (auto* window = dynamic_cast<Gtk::Window*>(overlay_.get_root())) {
    if (Gtk::Widget* focus = window->get_focus()) {
      focusBefore_ = focus->gobj();
      g_object_add_weak_pointer(G_OBJECT(focusBefore_), reinterpret_cast<gpointer*>(&focusBefore_));
    }
    openMark_ = requests::WindowSheets::of(*window).attachPanel();
  }
  // The model opens before the view is built, because the view's constructor already draws from
  // it.
  model_.open(purpose);
  view_ = std::make_unique<CommandBarView>(model_, services_.shape());
  view_->onAnnounce = services_.announce;
  view_->setFieldText(model_.text());
  view_->set_halign(Gtk::Align::CENTER);
  view_->set_valign(Gtk::Align::START);
  view_->set_margin_start(16);
  view_->set_margin_end(16);
  view_->set_margin_top(112);
  view_->set_margin_bottom(16);
  overlay_.add_overlay(*view_);
  // Redrawn from the model for as long as this panel is the window's bar.
  redraw_.emplace([this] {
    if (view_) view_->update();
  });
  view_->field().grab_focus();
  view_->field().select_region(0, -1);
  view_->appear(animated());
  install();
}

void CommandBarHost::close(FocusAfterClose focus) {
  uninstall();
  if (!view_) return;
  openMark_.reset();
  Gtk::Widget* focused = nullptr;
  if (auto* window = dynamic_cast<Gtk::Window*>(overlay_.get_root())) focused = window->get_focus();
  // Asked before the panel starts to leave: focus that has already moved elsewhere stays where it
  // is.
  const bool hadFocus = focused && (focused == view_.get() || focused->is_ancestor(*view_));
  redraw_.reset();
  // view_ is emptied before the model closes, so a close() called from within finds no view and
  // returns.
  auto view = std::move(view_);
  model_.close();
  // The panel goes once it faded out; it may be the one whose row is handling a click right now, so it
  // is dropped from a later turn of the main loop, never from inside its own handler.
  CommandBarView* leaving = view.get();
  leaving_.push_back(std::move(view));
  leaving->onGone = [this, leaving] {
    Glib::signal_idle().connect_once([this, leaving] {
      const auto found = std::find_if(leaving_.begin(), leaving_.end(), [&](auto& v) { return v.get() == leaving; });
      if (found == leaving_.end()) return;
      overlay_.remove_overlay(**found);
      leaving_.erase(found);
    });
  };
  // Without animation onGone runs inside this call, so it must be set by now.
  leaving->dismiss(animated());

  GtkWidget* before = focusBefore_;
  forgetFocusBefore();
  if (!hadFocus) return;
  auto* window = dynamic_cast<Gtk::Window*>(overlay_.get_root());
  // A remembered widget that has since left this window has another root or none, and the page
  // takes the focus instead.
  if (focus == FocusAfterClose::restore && before && window &&
      gtk_widget_get_root(before) == GTK_ROOT(window->gobj())) {
    gtk_widget_grab_focus(before);
  } else {
    services_.focusPage();
  }
}

void CommandBarHost::install() {
  composing_ = false;
  preeditField_ = view_->field().gobj();
  preeditWatch_ = g_signal_connect_swapped(
      preeditField_, "preedit-changed",
      G_CALLBACK(+[](CommandBarHost* host, const char* preedit) { host->composing_ = preedit && *preedit; }), this);
  // The preedit handler above belongs to one view's field and is connected at each opening; what
  // follows is set up once for the window.
  if (capture_.window() != nullptr) return;
  capture_.watch(overlay_, {[this](guint keyval, Gdk::ModifierType state) { return keyPressed(keyval, state); },
                            [this](double x, double y) { pressed(x, y); }});
  Gtk::Window* window = capture_.window();
  if (window == nullptr) return;
  // The window losing focus closes the bar as Escape does.
  activeWatch_ = window->property_is_active().signal_changed().connect([this, window] {
    if (view_ && !window->is_active()) close(FocusAfterClose::restore);
  });
}

// Must run while the field still exists. A second run does nothing, as an id of 0 means no
// handler.
void CommandBarHost::uninstall() {
  if (preeditWatch_ != 0) g_signal_handler_disconnect(preeditField_, preeditWatch_);
  preeditWatch_ = 0;
  preeditField_ = nullptr;
}

bool CommandBarHost::keyPressed(guint keyval, Gdk::ModifierType state) {
  if (keyval != GDK_KEY_Escape || !view_ || kit::isSteppedAside(*view_)) return false;
  if (!kit::holdsOnly(state)) return false;
  // An input method that is composing takes the key.
  if (composing_) return false;
  close(FocusAfterClose::restore);
  return true;
}

void CommandBarHost::pressed(double x, double y) {
  Gtk::Window* window = capture_.window();
  if (!view_ || !window || kit::isSteppedAside(*view_)) return;
  // The right and bottom edges count as outside: a panel at x 100 and 640 wide holds 739 but not
  // 740. A panel without bounds makes the press an outside one.
  const auto bounds = kit::boundsIn(*view_, *window);
  const bool inside =
      bounds && x >= bounds->x && y >= bounds->y && x < bounds->x + bounds->width && y < bounds->y + bounds->height;
  // The click goes on to what it was meant for either way.
  if (!inside) close(FocusAfterClose::restore);
}

}  // namespace velmora::commandbar
