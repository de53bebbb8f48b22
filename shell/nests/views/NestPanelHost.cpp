/*
 * Floats one panel at a time over a GTK overlay, from placement to dismissal. show() closes what
 * is there, mounts the new panel and puts key and press controllers on the window; these feed
 * handleKey() and handlePress(), which end in close(). With animations on, close() passes the
 * panel to fadeOut(), otherwise it removes it at once. A fading panel belongs to leaving_ until an
 * idle callback takes it off, so a new panel can show while an old one still fades.
 */
#include "shell/nests/views/NestPanelHost.hpp"

#include <glibmm/main.h>
#include <gtkmm/root.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <algorithm>

#include "shell/kit/ChordModifiers.hpp"
#include "shell/kit/SteppedAside.hpp"
#include "shell/nests/PanelPlacement.hpp"

namespace velmora::nests {

// A weak reference to the widget that had the keyboard focus: it empties itself when the widget goes.
struct NestPanelHost::FocusMemory {
  explicit FocusMemory(GtkWidget* widget) : widget(widget) {
    // GLib keeps the address of this field and writes null to it when the widget is disposed. A
    // copy of the struct would hold a second pointer that nothing clears.
    if (widget != nullptr) g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&this->widget));
  }
  ~FocusMemory() {
    // Unregisters the field's address while the widget still lives; otherwise GLib would later
    // write into freed memory.
    if (widget != nullptr) g_object_remove_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&widget));
  }
  FocusMemory(const FocusMemory&) = delete;
  FocusMemory& operator=(const FocusMemory&) = delete;
  GtkWidget* widget;
};

namespace {

// In the unit of g_get_monotonic_time(), so a fade lasts 120 ms.
constexpr double kFadeMicroseconds = 120000;

// Quadratic ease-out for t from 0 to 1: t = 0.5 gives 1 - 0.25 = 0.75, so the larger part of the
// change comes early.
double easeOut(double t) { return 1 - (1 - t) * (1 - t); }

// Takes a panel off the overlay that still holds it. The window may have taken its overlay down
// first (as it does when it closes with a panel fading out), and then there is nothing to remove.
void takeOffItsOverlay(Gtk::Widget& panel) {
  GtkWidget* parent = gtk_widget_get_parent(panel.gobj());
  if (parent != nullptr && GTK_IS_OVERLAY(parent)) gtk_overlay_remove_overlay(GTK_OVERLAY(parent), panel.gobj());
}

// Counts the ancestor itself as inside, which gtk_widget_is_ancestor() alone does not.
bool isInside(GtkWidget* widget, GtkWidget* ancestor) {
  return widget != nullptr && (widget == ancestor || gtk_widget_is_ancestor(widget, ancestor));
}

}  // namespace

NestPanelHost::NestPanelHost(Gtk::Overlay& container) : container_(container) {}

// Unlike close(), this takes the panels off with no fade, no focus return and no onClose.
NestPanelHost::~NestPanelHost() {
  removeMonitor();
  openMark_.reset();
  if (panel_) takeOffItsOverlay(panel_->widget());
  for (const auto& leaving : leaving_) takeOffItsOverlay(leaving->widget());
}

bool NestPanelHost::animates() const {
  const Glib::RefPtr<Gtk::Settings> settings = Gtk::Settings::get_default();
  return settings && settings->property_gtk_enable_animations().get_value();
}

void NestPanelHost::fadeOut(std::unique_ptr<NestPanelView> panel) {
  Gtk::Widget& widget = panel->widget();
  // A leaving panel takes no more presses.
  widget.set_can_target(false);
  const double from = widget.get_opacity();
  const gint64 start = g_get_monotonic_time();
  // Only a key for finding the panel later: its position in leaving_ can shift as other fades end.
  NestPanelView* fading = panel.get();
  leaving_.push_back(std::move(panel));
  // The idle callback below can come due after the host is gone; the token lets it notice that
  // before it touches any member.
  std::weak_ptr<const void> alive = lifetime_.token();
  widget.add_tick_callback([this, &widget, from, start, fading, alive](const Glib::RefPtr<Gdk::FrameClock>&) {
    // Capped at 1 because a frame can land after the fade's end. From full opacity, 60 ms in gives
    // t = 0.5 and an opacity of 1 - 0.75 = 0.25.
    const double t = std::min(1.0, static_cast<double>(g_get_monotonic_time() - start) / kFadeMicroseconds);
    widget.set_opacity(from * (1 - easeOut(t)));
    if (t < 1) return true;
    // The panel goes in a later turn: a widget is not destroyed from inside its own tick.
    Glib::signal_idle().connect_once([this, fading, alive] {
      if (alive.expired()) return;
      auto it = std::find_if(leaving_.begin(), leaving_.end(), [&](const auto& p) { return p.get() == fading; });
      if (it == leaving_.end()) return;
      container_.remove_overlay((*it)->widget());
      leaving_.erase(it);
    });
    return false;
  });
}

void NestPanelHost::show(std::unique_ptr<NestPanelView> panel, Gtk::Widget* anchor,
                         std::function<bool(double, double)> keepsOpen) {
  Gtk::Root* root = container_.get_root();
  auto* window = dynamic_cast<Gtk::Window*>(root);
  // A panel replacing another gives focus back to where it was before the first one opened.
  std::unique_ptr<FocusMemory> remembered;
  // Has to come before close(), which takes focusBefore_ and drops it.
  if (panel_)
    remembered = std::move(focusBefore_);
  else
    remembered = std::make_unique<FocusMemory>(
        window != nullptr && window->get_focus() != nullptr ? window->get_focus()->gobj() : nullptr);
  // Replacing a panel counts as a close: onClose runs here, while panel() is null and the new
  // panel is not yet mounted.
  close(FocusReturn::no);
  focusBefore_ = std::move(remembered);
  keepsOpen_ = std::move(keepsOpen);

  std::optional<PanelRect> anchorRect;
  // An anchor outside the window tree or not mapped has no position to measure, so panelPlace()
  // then gets an empty rectangle.
  if (anchor != nullptr && anchor->get_root() != nullptr && anchor->is_visible() && anchor->get_mapped()) {
    graphene_rect_t bounds;
    if (gtk_widget_compute_bounds(anchor->gobj(), GTK_WIDGET(container_.gobj()), &bounds))
      anchorRect = PanelRect{bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height};
  }
  const PanelPlace place = panelPlace(anchorRect, container_.get_height());
  Gtk::Widget& widget = panel->widget();
  // With START on both axes the margins act as offsets from the overlay's start and top edges; the
  // casts drop fractions of a point.
  widget.set_halign(Gtk::Align::START);
  widget.set_valign(Gtk::Align::START);
  widget.set_margin_start(static_cast<int>(place.x));
  widget.set_margin_top(static_cast<int>(place.y));
  container_.add_overlay(widget);
  panel_ = std::move(panel);
  if (window != nullptr) openMark_ = requests::WindowSheets::of(*window).attachPanel();
  if (window != nullptr && animates()) {
    widget.set_opacity(0);
    const gint64 start = g_get_monotonic_time();
    widget.add_tick_callback([&widget, start](const Glib::RefPtr<Gdk::FrameClock>&) {
      const double t = std::min(1.0, static_cast<double>(g_get_monotonic_time() - start) / kFadeMicroseconds);
      widget.set_opacity(easeOut(t));
      return t < 1;
    });
  }
  // Comes after add_overlay(), since a widget can take the focus only once it is in a window.
  if (window != nullptr) {
    if (Gtk::Widget* target = panel_->focusTarget()) target->grab_focus();
  }
  installMonitor();
}

void NestPanelHost::close(FocusReturn focus) {
  removeMonitor();
  if (!panel_) return;
  // Emptying panel_ first makes a nested close() return early, should moving the focus below lead
  // to one.
  std::unique_ptr<NestPanelView> leaving = std::move(panel_);
  leaving->isLeaving = true;
  auto* window = dynamic_cast<Gtk::Window*>(container_.get_root());
  // The focus widget can lie deep inside the panel, such as the text part of an entry, so
  // ancestors are checked. Focus already outside the panel is left alone.
  const bool focusWasInside = window != nullptr && window->get_focus() != nullptr &&
                              isInside(window->get_focus()->gobj(), leaving->widget().gobj());
  std::unique_ptr<FocusMemory> remembered = std::move(focusBefore_);
  // Focus leaves the panel before the panel leaves the window, so no view of it keeps focus.
  if (focusWasInside) {
    GtkWidget* back = remembered ? remembered->widget : nullptr;
    // The remembered widget may have been destroyed, which leaves null, or have left this window;
    // the focus is then cleared instead.
    if (focus == FocusReturn::yes && back != nullptr && gtk_widget_get_root(back) == GTK_ROOT(window->gobj()))
      gtk_widget_grab_focus(back);
    else
      gtk_window_set_focus(window->gobj(), nullptr);
  }
  if (window != nullptr && animates())
    fadeOut(std::move(leaving));
  else
    container_.remove_overlay(leaving->widget());
  // Released before onClose: if that callback shows another panel, a later reset would drop the
  // new panel's mark.
  openMark_.reset();
  onClose();
}

// Swallows Escape only when it closes the panel; in the other cases the key travels on to the
// focused view.
bool NestPanelHost::handleKey(guint keyval, Gdk::ModifierType state) {
  if (!panel_ || keyval != GDK_KEY_Escape || kit::isSteppedAside(panel_->widget())) return false;
  if (!kit::holdsOnly(state)) return false;
  close(FocusReturn::yes);
  return true;
}

void NestPanelHost::handlePress(double windowX, double windowY) {
  if (!panel_ || kit::isSteppedAside(panel_->widget())) return;
  Gtk::Widget& widget = panel_->widget();
  graphene_rect_t bounds;
  bool inside = false;
  // Measured against the monitored window, whose coordinates the press is in. The far edges are
  // exclusive: a panel at x = 10 with width 300 covers 10 up to, but not including, 310.
  if (monitored_ != nullptr && gtk_widget_compute_bounds(widget.gobj(), monitored_->gobj(), &bounds)) {
    inside = windowX >= bounds.origin.x && windowY >= bounds.origin.y &&
             windowX < bounds.origin.x + bounds.size.width && windowY < bounds.origin.y + bounds.size.height;
  }
  if (inside || keepsOpen_(windowX, windowY)) return;
  close(FocusReturn::no);
}

void NestPanelHost::installMonitor() {
  auto* window = dynamic_cast<Gtk::Window*>(container_.get_root());
  if (window == nullptr) return;
  // Also the flag by which removeMonitor() knows that controllers are attached.
  monitored_ = window;
  keys_ = Gtk::EventControllerKey::create();
  // The capture phase runs from the window down, so Escape gets here before a focused entry can
  // use it.
  keys_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keysConnection_ = keys_->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) { return handleKey(keyval, state); }, false);
  presses_ = Gtk::GestureClick::create();
  // Zero listens to every mouse button, not just the primary one.
  presses_->set_button(0);
  presses_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  Gtk::GestureClick* gesture = presses_.get();
  pressesConnection_ = presses_->signal_pressed().connect([this, gesture](int, double x, double y) {
    // The press goes on to what is under it.
    gesture->set_state(Gtk::EventSequenceState::DENIED);
    handlePress(x, y);
  });
  window->add_controller(keys_);
  window->add_controller(presses_);
}

void NestPanelHost::removeMonitor() {
  if (monitored_ == nullptr) return;
  // A controller may be removing itself from inside its own handler: it leaves in a later turn.
  Glib::RefPtr<Gtk::EventControllerKey> keys = std::move(keys_);
  Glib::RefPtr<Gtk::GestureClick> presses = std::move(presses_);
  Gtk::Widget* window = monitored_;
  monitored_ = nullptr;
  // Both handlers stop now, although the controllers stay on the window until the idle turn.
  keysConnection_.disconnect();
  pressesConnection_.disconnect();
  GtkWidget* raw = window->gobj();
  // Keeps the window alive until the idle callback has run. That callback captures no host
  // pointer, so it also works after the host is destroyed.
  g_object_ref(raw);
  Glib::signal_idle().connect_once([raw, keys, presses] {
    gtk_widget_remove_controller(raw, GTK_EVENT_CONTROLLER(keys->gobj()));
    gtk_widget_remove_controller(raw, GTK_EVENT_CONTROLLER(presses->gobj()));
    g_object_unref(raw);
  });
}

}  // namespace velmora::nests
