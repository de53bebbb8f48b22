/*
 * Places floating panels over the page area and carries each from opening to removal. The overlay
 * asks place() for the position of the showing panel and of the ones still leaving; close() moves
 * a panel from the first group to the second, and an idle callback removes it once it reports that
 * it is gone. Key presses and clicks caught on the window only ask the owner to close, through the
 * closer given to watch(), and the owner is expected to come back through close().
 */
#include "shell/kit/PanelSpot.hpp"

#include <algorithm>
#include <cmath>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/ChordModifiers.hpp"
#include "shell/kit/SteppedAside.hpp"

namespace velmora::kit {

namespace {

// The right and bottom edges count as outside, and so does a widget whose bounds can't be found.
bool inside(const std::optional<Rect>& bounds, double x, double y) {
  return bounds && x >= bounds->x && y >= bounds->y && x < bounds->x + bounds->width && y < bounds->y + bounds->height;
}

}  // namespace

PanelSpot::PanelSpot(Gtk::Overlay& overlay, Gtk::Widget& pageArea, double leading)
    : overlay_(overlay), pageArea_(pageArea), leading_(leading) {
  // Connected before the default handler, so that place() answers first for this spot's panels.
  placing_ = overlay_.signal_get_child_position().connect(sigc::mem_fun(*this, &PanelSpot::place), false);
}

PanelSpot::~PanelSpot() {
  placing_.disconnect();
  // The overlay lets go of its children here, before the owning pointers destroy them.
  if (panel_) overlay_.remove_overlay(*panel_);
  for (auto& gone : leaving_) overlay_.remove_overlay(*gone);
}

bool PanelSpot::place(Gtk::Widget* child, Gdk::Rectangle& allocation) {
  const bool ours = (panel_ && child == panel_.get()) ||
                    std::any_of(leaving_.begin(), leaving_.end(), [child](auto& p) { return p.get() == child; });
  // Other children of the same overlay are left to other handlers or to the overlay's own placing.
  if (!ours) return false;
  const auto area = boundsIn(pageArea_, overlay_);
  if (!area) return false;
  int minimum = 0, natural = 0, ignored = 0;
  child->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
  const int width = natural;
  // The height is asked for at the chosen width, since wrapped text makes one depend on the other.
  child->measure(Gtk::Orientation::VERTICAL, width, minimum, natural, ignored, ignored);
  // At least 8 below the page area's top; a short window squeezes the panel.
  const int room = std::max(minimum, static_cast<int>(std::floor(area->height - 16)));
  // In an area 300 high the room is 284: a panel that wants 400 gets 284 and starts 300 - 8 - 284
  // = 8 below the top. The minimum height wins over the room, because GTK can't allocate less.
  const int height = std::min(natural, room);
  allocation.set_x(static_cast<int>(std::round(area->x + leading_)));
  allocation.set_y(static_cast<int>(std::round(area->y + area->height - 8 - height)));
  allocation.set_width(width);
  allocation.set_height(height);
  return true;
}

// Takes effect from the next open(), which is where the window watch is installed.
void PanelSpot::watch(Closing closing) { closing_ = std::move(closing); }

void PanelSpot::open(std::unique_ptr<FloatingPanel> panel, Animated animated) {
  // A panel still showing has to go through close() first: this assignment destroys the old one
  // directly, without passing it to leaving_.
  panel_ = std::move(panel);
  overlay_.add_overlay(*panel_);
  panel_->appear(animated);
  if (closing_) install();
}

HadFocus PanelSpot::close(Animated animated) {
  if (!panel_) return HadFocus::no;
  Gtk::Widget* focused = nullptr;
  if (auto* window = dynamic_cast<Gtk::Window*>(overlay_.get_root())) focused = window->get_focus();
  // Read before the dismissal starts, while the focus is still where the user left it.
  const bool hadFocus = focused && (focused == panel_.get() || focused->is_ancestor(*panel_));
  FloatingPanel* going = panel_.get();
  // From here panel_ is empty, so a second close() does nothing and a new panel can open while
  // this one fades.
  leaving_.push_back(std::move(panel_));
  // The panel may be the one whose button is handling a click right now: it goes a turn later.
  going->onGone = [this, going, alive = lifetime_.token()] {
    Glib::signal_idle().connect_once([this, going, alive] {
      // The spot may be destroyed before the idle callback runs; the token tells, and must be
      // checked before any member is touched.
      if (alive.expired()) return;
      const auto found = std::find_if(leaving_.begin(), leaving_.end(), [&](auto& p) { return p.get() == going; });
      if (found == leaving_.end()) return;
      overlay_.remove_overlay(**found);
      leaving_.erase(found);
    });
  };
  // Comes after onGone is set, so the callback is in place however soon the dismissal ends.
  going->dismiss(animated);
  return hadFocus ? HadFocus::yes : HadFocus::no;
}

void PanelSpot::install() {
  capture_.watch(overlay_, {[this](guint keyval, Gdk::ModifierType state) { return keyPressed(keyval, state); },
                            [this](double x, double y) { pressed(x, y); }});
}

bool PanelSpot::keyPressed(guint keyval, Gdk::ModifierType state) {
  // Answering false lets the key go on to the focused widget.
  if (keyval != GDK_KEY_Escape || !panel_ || !closing_ || isSteppedAside(*panel_)) return false;
  if (!holdsOnly(state)) return false;
  closing_->close();
  return true;
}

void PanelSpot::pressed(double x, double y) {
  Gtk::Window* window = capture_.window();
  if (!panel_ || !window || !closing_ || isSteppedAside(*panel_)) return;
  if (inside(boundsIn(*panel_, *window), x, y)) return;
  Gtk::Widget* toggle = closing_->toggle();
  // Closing here as well would let the toggle find its panel closed and open it again with the
  // same click.
  if (toggle && toggle->get_mapped() && inside(boundsIn(*toggle, *window), x, y)) return;
  // The click goes on to what it was meant for.
  closing_->close();
}

}  // namespace velmora::kit
