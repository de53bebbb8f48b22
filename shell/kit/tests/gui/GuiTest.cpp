/*
 * Gives the display tests a running GTK, a main loop they can step, windows to show widgets in,
 * pictures to compare and simulated input. ensureGtk comes first, since the rest needs an
 * initialised GTK. Waiting goes through runUntil, which the fixed-time wait, the window helper and
 * the appearance switch build on. Input is not sent through the display: signals are emitted
 * directly on a widget's own event controllers, so handlers run before the helper returns.
 */
#include "shell/kit/tests/gui/GuiTest.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <gtkmm/init.h>
#include <gtkmm/settings.h>

#include <cstdlib>
#include <string>

#include "shell/kit/WindowRendering.hpp"

namespace velmora::kit::testing {

void ensureGtk() {
  // A static initialiser runs once per process however many suites call this. The variables are
  // set before gtk_init because GTK reads them as it starts. The last argument decides about
  // values already set: accessibility backend and renderer are overridden, while a display backend
  // chosen outside is kept.
  static const bool ready = [] {
    g_setenv("GTK_A11Y", "test", TRUE);
    g_setenv("GSK_RENDERER", "cairo", TRUE);
    g_setenv("GDK_BACKEND", "x11", FALSE);
    gtk_init();
    Gtk::init_gtkmm_internals();
    return true;
  }();
  (void)ready;
}

bool runUntil(const std::function<bool()>& done, int timeoutMs) {
  const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(timeoutMs) * 1000;
  while (!done()) {
    // Asks once more at the deadline, so a condition met during the last step still counts as
    // success.
    if (g_get_monotonic_time() > deadline) return done();
    // Wake at least every few milliseconds so the deadline is checked.
    const guint wake = g_timeout_add(
        5, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    // The iteration may have been woken by something else, leaving the timer pending; it is
    // removed so that timers don't pile up. Looking it up first avoids GLib's warning about
    // removing a source that has already run.
    if (g_main_context_find_source_by_id(nullptr, wake) != nullptr) g_source_remove(wake);
  }
  return true;
}

void runFor(int milliseconds) {
  const gint64 end = g_get_monotonic_time() + static_cast<gint64>(milliseconds) * 1000;
  // The time itself is what this waits for, and it always comes.
  static_cast<void>(runUntil([end] { return g_get_monotonic_time() >= end; }, milliseconds + 1000));
}

void setDark(bool dark) {
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
  runFor(50);
}

// The margin leaves room around the child, and the start alignment keeps the window from
// stretching it. The child is borrowed: it must outlive the host, which keeps no copy.
Host::Host(Gtk::Widget& child) : window_(std::make_unique<Gtk::Window>()) {
  child.set_margin(12);
  child.set_halign(Gtk::Align::START);
  child.set_valign(Gtk::Align::START);
  window_->set_child(child);
  window_->present();
  settle();
}

Host::~Host() {
  // Takes the child out before the window is destroyed, so that a widget owned by the test is
  // still usable afterwards.
  window_->unset_child();
  window_->destroy();
  runFor(10);
}

void Host::settle() {
  if (!runUntil([this] {
        Gtk::Widget* child = window_->get_child();
        if (!window_->get_mapped() || child == nullptr) return false;
        // A child with nothing to show (its parts hidden, say) keeps a width of 0 once laid out.
        int minimum = 0, natural = 0, baseline = 0, naturalBaseline = 0;
        child->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, baseline, naturalBaseline);
        // The measured width includes the margins, so an empty child measures 12 + 12 = 24 and
        // passes without ever getting a width. A timeout records a failure but lets the test go
        // on.
        return child->get_width() > 0 || natural <= child->get_margin_start() + child->get_margin_end();
      }))
    ADD_FAILURE() << "the test window never showed its widget";
  runFor(60);
}

Picture Picture::of(Gtk::Window& window) {
  Picture picture;
  picture.window_ = &window;
  const auto surface = renderWindow(window);
  picture.width_ = surface->get_width();
  picture.height_ = surface->get_height();
  picture.pixels_.reserve(static_cast<std::size_t>(picture.width_ * picture.height_));
  const unsigned char* data = surface->get_data();
  for (int y = 0; y < picture.height_; ++y) {
    // Rows are found by the stride, which may be larger than the width times four. For a pixel,
    // 0xFFF4F6F7 shifted left by 8 gives 0xF4F6F700, and the alpha from the top byte completes
    // 0xF4F6F7FF.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * surface->get_stride());
    // Cairo's ARGB32 is 0xAARRGGBB in the machine's own order; pictures compare as 0xRRGGBBAA.
    for (int x = 0; x < picture.width_; ++x) picture.pixels_.push_back((row[x] << 8) | (row[x] >> 24));
  }
  return picture;
}

// The widget's position is looked up now, while the pixels date from the capture, so a picture has
// to be taken again after a layout change, and its window must still exist. A point outside the
// picture, or a widget that shares no ancestor with the window, gives 0, which equals no opaque
// pixel.
std::uint32_t Picture::at(Gtk::Widget& widget, double x, double y) const {
  graphene_point_t in;
  graphene_point_init(&in, static_cast<float>(x), static_cast<float>(y));
  graphene_point_t out;
  if (!gtk_widget_compute_point(widget.gobj(), GTK_WIDGET(window_->gobj()), &in, &out)) return 0;
  const int px = static_cast<int>(out.x);
  const int py = static_cast<int>(out.y);
  if (px < 0 || py < 0 || px >= width_ || py >= height_) return 0;
  return pixels_[static_cast<std::size_t>(py * width_ + px)];
}

namespace {

template <class Each>
void forControllers(Gtk::Widget& widget, GType type, Each each) {
  // Both the list and the items taken from it come with a reference of their own, which is why
  // each is released here. The type check also accepts subclasses of the type.
  GListModel* controllers = gtk_widget_observe_controllers(widget.gobj());
  const guint count = g_list_model_get_n_items(controllers);
  for (guint i = 0; i < count; ++i) {
    auto* controller = static_cast<GObject*>(g_list_model_get_item(controllers, i));
    if (G_TYPE_CHECK_INSTANCE_TYPE(controller, type)) each(controller);
    g_object_unref(controller);
  }
  g_object_unref(controllers);
}

void emitClick(Gtk::Widget& widget, const char* signal, double x, double y) {
  forControllers(widget, GTK_TYPE_GESTURE_CLICK,
                 [&](GObject* gesture) { g_signal_emit_by_name(gesture, signal, 1, x, y); });
}

}  // namespace

bool pressKey(Gtk::Widget& widget, guint keyval, GdkModifierType state) {
  bool handled = false;
  forControllers(widget, GTK_TYPE_EVENT_CONTROLLER_KEY, [&](GObject* controller) {
    gboolean result = FALSE;
    g_signal_emit_by_name(controller, "key-pressed", keyval, 0U, state, &result);
    // Every key controller gets the key, even after one has handled it; the answer is true if at
    // least one did. A widget without a key controller gives false.
    handled = handled || result != FALSE;
  });
  return handled;
}

void clickDown(Gtk::Widget& widget, double x, double y) { emitClick(widget, "pressed", x, y); }

void clickUp(Gtk::Widget& widget, double x, double y) { emitClick(widget, "released", x, y); }

// A press followed by a release at the same point, each reported as the first of a possible series
// of clicks. No time passes and the main loop does not run in between.
void click(Gtk::Widget& widget, double x, double y) {
  clickDown(widget, x, y);
  clickUp(widget, x, y);
}

void pointerEnters(Gtk::Widget& widget) {
  forControllers(widget, GTK_TYPE_EVENT_CONTROLLER_MOTION,
                 [](GObject* motion) { g_signal_emit_by_name(motion, "enter", 2.0, 2.0); });
}

void pointerLeaves(Gtk::Widget& widget) {
  forControllers(widget, GTK_TYPE_EVENT_CONTROLLER_MOTION,
                 [](GObject* motion) { g_signal_emit_by_name(motion, "leave"); });
}

bool hasRole(Gtk::Widget& widget, GtkAccessibleRole role) {
  return gtk_test_accessible_has_role(GTK_ACCESSIBLE(widget.gobj()), role) != FALSE;
}

std::string checkStringProperty(Gtk::Widget& widget, GtkAccessibleProperty property, const char* expected) {
  // GTK returns null when the property matches, else a newly allocated text of the actual value,
  // which is freed below; g_free accepts null. The result is therefore empty on success and reads
  // like "has 'Bing'" on a mismatch.
  char* value = gtk_test_accessible_check_property(GTK_ACCESSIBLE(widget.gobj()), property, expected);
  std::string out = value == nullptr ? std::string() : std::string("has '") + value + "'";
  g_free(value);
  return out;
}

std::string checkBoolState(Gtk::Widget& widget, GtkAccessibleState state, bool expected) {
  // The expected value travels through a variable argument list, so it is passed as GTK's own TRUE
  // or FALSE.
  char* value = gtk_test_accessible_check_state(GTK_ACCESSIBLE(widget.gobj()), state, expected ? TRUE : FALSE);
  std::string out = value == nullptr ? std::string() : std::string("has '") + value + "'";
  g_free(value);
  return out;
}

}  // namespace velmora::kit::testing
