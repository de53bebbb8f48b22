/*
 * Puts the setup card and its scrim over a window's page area and keeps them in step with the
 * model. show adds both widgets, takes the focus, attaches the key controller and starts the
 * tracker; hide undoes this and hands the widgets to a fade when animations are on. Keys reach
 * handleKey, which gathers facts and leaves the verdict to layout::hostKey. Work that finishes
 * later, such as a chosen file or a fade's end, holds a lifetime token and does nothing once the
 * host is gone.
 */
#include "shell/setup/views/SetupPanelHost.hpp"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>

#include "shell/base/RequiredHooks.hpp"
#include "shell/base/Task.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/FloatingPanel.hpp"
#include "shell/setup/SetupWords.hpp"
#include "shell/setup/views/SetupLayout.hpp"

namespace velmora::setup {

namespace {

// Starts fast and slows towards the end: half way through the time, t = 0.5 gives 0.75.
double easeOut(double t) { return 1 - (1 - t) * (1 - t); }

// Fades the widget's opacity from where it is to `to` over 0.12 s; `done` runs once it got there.
// A newer fade of the same widget ends the older one.
void fade(
    Gtk::Widget& widget, double to, std::function<void()> done = [] {}) {
  static const GQuark key = g_quark_from_static_string("velmora-setup-fade");
  GObject* object = G_OBJECT(widget.gobj());
  // A widget that was never faded has no data, which reads as 0, so its first fade is generation
  // 1.
  const guint generation = GPOINTER_TO_UINT(g_object_get_qdata(object, key)) + 1;
  g_object_set_qdata(object, key, GUINT_TO_POINTER(generation));
  const double from = widget.get_opacity();
  const gint64 start = g_get_monotonic_time();
  widget.add_tick_callback([&widget, object, generation, from, to, start,
                            done = std::move(done)](const Glib::RefPtr<Gdk::FrameClock>&) {
    // An overtaken fade stops here without calling its done.
    if (GPOINTER_TO_UINT(g_object_get_qdata(object, key)) != generation) return false;
    // The clock counts microseconds, so 0.12 s is 120000. A scrim fading from 0 to 0.72 stands at
    // 0.72 * 0.75 = 0.54 after 60000, and the cap at 1 makes a late last frame land on the target
    // instead of past it.
    const double t = std::min(1.0, static_cast<double>(g_get_monotonic_time() - start) / (layout::kFadeSeconds * 1e6));
    widget.set_opacity(from + (to - from) * easeOut(t));
    if (t < 1) return true;
    done();
    return false;
  });
}

bool isInside(GtkWidget* widget, GtkWidget* ancestor) {
  return widget != nullptr && (widget == ancestor || gtk_widget_is_ancestor(widget, ancestor));
}

}  // namespace

SetupPanelHost::SetupPanelHost(Gtk::Overlay& container, Gtk::Widget& pageArea, SheetShown sheetShown)
    : container_(container), pageArea_(pageArea), sheetShown_(std::move(sheetShown)) {
  base::requireHooks("SetupPanelHost", {{"sheetShown", bool(sheetShown_)}});
  placement_ = container_.signal_get_child_position().connect(
      [this](Gtk::Widget* child, Gdk::Rectangle& allocation) {
        // Returning false leaves the other overlay children, and a page area without bounds, to
        // the overlay's own placement.
        if (child == nullptr || (child != panel_.get() && child != scrim_.get())) return false;
        const std::optional<kit::Rect> page = pageAreaBounds();
        if (!page) return false;
        kit::Rect frame = *page;
        if (child == panel_.get()) {
          int minimum = 0, natural = 0, ignored = 0;
          panel_->measure(Gtk::Orientation::VERTICAL, static_cast<int>(layout::kPanelWidth), minimum, natural, ignored,
                          ignored);
          frame = layout::cardFrame(*page, natural);
          // The minimum wins over the room below the card, because GTK must not give a widget less
          // than its minimum.
          frame.height = std::max<double>(frame.height, minimum);
        }
        allocation =
            Gdk::Rectangle(static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)),
                           static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
        return true;
      },
      false);
}

SetupPanelHost::~SetupPanelHost() {
  // Goes first: callbacks still waiting in the main loop test this token before they touch the
  // host.
  lifetime_.reset();
  placement_.disconnect();
  tracker_.reset();
  removeMonitor();
  // The window keeps no focus inside a card that goes.
  Gtk::Window* win = window();
  if (panel_ && win != nullptr && win->get_focus() != nullptr &&
      isInside(win->get_focus()->gobj(), GTK_WIDGET(panel_->gobj())))
    win->unset_focus();
  if (panel_) container_.remove_overlay(*panel_);
  if (scrim_) container_.remove_overlay(*scrim_);
  for (const auto& widget : leaving_) container_.remove_overlay(*widget);
}

Gtk::Window* SetupPanelHost::window() const { return dynamic_cast<Gtk::Window*>(container_.get_root()); }

// The raw pointer is handed out only while the model's token lives, so callers have to expect null
// even while a card is up.
SetupModel* SetupPanelHost::model() const { return modelAlive_.expired() ? nullptr : model_; }

std::optional<kit::Rect> SetupPanelHost::pageAreaBounds() const { return kit::boundsIn(pageArea_, container_); }

void SetupPanelHost::show(SetupModel& model, kit::Shape shape) {
  // Ends any earlier card first. Its focus is dropped too, so focusBefore_ below cannot record a
  // widget of the card that is leaving.
  hide(RestoreFocus::no);
  Gtk::Window* win = window();
  focusBefore_.reset(win != nullptr && win->get_focus() != nullptr ? win->get_focus()->gobj() : nullptr);
  model_ = &model;
  modelAlive_ = model.lifetime().token();

  scrim_ = std::make_unique<SetupScrim>();
  panel_ = std::make_unique<SetupPanelView>(model, shape);
  panel_->onChooseFile = [this, alive = lifetime_->token()] {
    if (!alive.expired()) chooseFile();
  };
  container_.add_overlay(*scrim_);
  container_.add_overlay(*panel_);

  if (win != nullptr) {
    if (kit::animatedFor(container_) == kit::Animated::yes) {
      scrim_->set_opacity(0);
      panel_->set_opacity(0);
      fade(*scrim_, layout::kScrimAlpha);
      fade(*panel_, 1);
    } else {
      scrim_->set_opacity(layout::kScrimAlpha);
    }
    panel_->grab_focus();
  } else {
    scrim_->set_opacity(layout::kScrimAlpha);
  }
  installMonitor();
  track();
}

void SetupPanelHost::track() {
  // Every value the card shows is read inside the tracker (the panel's refresh reads them), so any
  // change brings the card up to date one turn later; a state without a card takes it away.
  tracker_.emplace([this] {
    SetupModel* shown = model();
    if (shown == nullptr || !panel_) return;
    if (hasCard(shown->state())) {
      panel_->refresh();
    } else {
      // Not from inside the tracker's own run: hiding ends the tracker.
      Glib::signal_idle().connect_once([this, alive = lifetime_->token(), shown] {
        if (alive.expired()) return;
        // The turn in between may have brought another model or a state with a card, so everything
        // is checked again before the card goes.
        if (model() == shown && panel_ && !hasCard(shown->state())) hide(RestoreFocus::yes);
      });
    }
  });
}

void SetupPanelHost::fadeOut(std::unique_ptr<Gtk::Widget> widget) {
  Gtk::Widget* raw = widget.get();
  // What leaves takes no more presses.
  raw->set_can_target(false);
  leaving_.push_back(std::move(widget));
  // Opacity runs from its present value, so a card hidden half way through fading in does not
  // jump, and the new generation ends that fade-in.
  fade(*raw, 0, [this, alive = lifetime_->token(), raw] {
    // The widget goes in a later turn: it is not destroyed from inside its own tick.
    Glib::signal_idle().connect_once([this, alive, raw] {
      if (alive.expired()) return;
      auto it = std::find_if(leaving_.begin(), leaving_.end(), [&](const auto& w) { return w.get() == raw; });
      if (it == leaving_.end()) return;
      container_.remove_overlay(**it);
      leaving_.erase(it);
    });
  });
}

void SetupPanelHost::hide(RestoreFocus restore) {
  removeMonitor();
  tracker_.reset();
  // From here model() answers null, so a file chosen while no card is shown is not read.
  model_ = nullptr;
  modelAlive_.reset();
  choosing_ = false;
  if (!panel_) return;
  std::unique_ptr<SetupPanelView> panel = std::move(panel_);
  std::unique_ptr<SetupScrim> scrim = std::move(scrim_);
  panel->isLeaving = true;
  Gtk::Window* win = window();
  GtkWidget* focus = win != nullptr && win->get_focus() != nullptr ? win->get_focus()->gobj() : nullptr;
  // No focus at all counts as inside, so the earlier widget gets its focus back in that case too.
  const bool focusWasInside = win != nullptr && (focus == nullptr || isInside(focus, GTK_WIDGET(panel->gobj())));
  GtkWidget* before = focusBefore_.get();
  focusBefore_.reset(nullptr);
  // Focus leaves the card before the card leaves the window, so that no view of it keeps focus.
  if (focusWasInside) {
    if (restore == RestoreFocus::yes && before != nullptr && gtk_widget_get_root(before) == GTK_ROOT(win->gobj()))
      gtk_widget_grab_focus(before);
    else
      win->unset_focus();
  }
  if (win != nullptr && kit::animatedFor(container_) == kit::Animated::yes) {
    fadeOut(std::move(panel));
    fadeOut(std::move(scrim));
  } else {
    container_.remove_overlay(*panel);
    container_.remove_overlay(*scrim);
  }
}

void SetupPanelHost::chooseFile() {
  SetupModel* shown = model();
  Gtk::Window* win = window();
  if (shown == nullptr || !panel_ || win == nullptr || choosing_) return;
  choosing_ = true;
  const SetupWords::FilePanel& words = SetupWords::of(shown->browser()).filePanel;
  chooseImportFile(*win, words, [this, alive = lifetime_->token(), shown](std::optional<std::filesystem::path> file) {
    if (alive.expired()) return;
    choosing_ = false;
    // shown is only compared until it is known to be the current model, as it may be gone by now.
    // A cancelled chooser gives the focus back to the card instead.
    if (file && model() == shown) {
      base::spawn(shown->readChosenFile(*file), shown->lifetime());
      return;
    }
    if (panel_) panel_->grab_focus();
  });
}

bool SetupPanelHost::handleKey(guint keyval, Gdk::ModifierType state) {
  SetupModel* shown = model();
  Gtk::Window* win = window();
  if (shown == nullptr || !panel_) return false;
  GtkWidget* focus = win != nullptr && win->get_focus() != nullptr ? win->get_focus()->gobj() : nullptr;
  layout::KeyFacts facts;
  facts.keyval = keyval;
  facts.state = static_cast<GdkModifierType>(state);
  facts.cardInWindow = win != nullptr && panel_->get_root() == win;
  // The host's own file chooser counts as a sheet, so Return and Escape are left alone until it
  // answers.
  facts.sheetUp = choosing_ || sheetShown_();
  facts.focusInCard = focus == nullptr || isInside(focus, GTK_WIDGET(panel_->gobj()));
  facts.doneCard = is<state::Done>(shown->state());
  switch (layout::hostKey(facts)) {
    case layout::KeyVerdict::pass:
      return false;
    case layout::KeyVerdict::skipStep:
      shown->skipStep();
      return true;
    case layout::KeyVerdict::continueAfterImport:
      shown->continueAfterImport();
      return true;
    case layout::KeyVerdict::pressPrimary:
      // Return is taken even when the primary button is missing or dim, so it cannot press another
      // focused control such as Not now.
      if (kit::TextButton* primary = panel_->primary(); primary != nullptr && primary->is_sensitive())
        primary->performClick();
      return true;
  }
  return false;
}

void SetupPanelHost::installMonitor() {
  Gtk::Window* win = window();
  if (win == nullptr) return;
  monitored_ = win;
  keys_ = Gtk::EventControllerKey::create();
  // Capturing at the window sees the key before the focused widget does, which lets Return press
  // the primary button from anywhere in the card.
  keys_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keysConnection_ = keys_->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) { return handleKey(keyval, state); }, false);
  win->add_controller(keys_);
}

void SetupPanelHost::removeMonitor() {
  if (monitored_ == nullptr) return;
  // The controller may be removing itself from inside its own handler: it leaves in a later turn.
  Glib::RefPtr<Gtk::EventControllerKey> keys = std::move(keys_);
  // Disconnected at once, since the controller stays on the window until the idle turn and must
  // not call a host that may be gone by then.
  keysConnection_.disconnect();
  GtkWidget* raw = monitored_->gobj();
  monitored_ = nullptr;
  // This reference keeps the window object alive for the idle callback, which uses nothing of the
  // host.
  g_object_ref(raw);
  Glib::signal_idle().connect_once([raw, keys] {
    gtk_widget_remove_controller(raw, GTK_EVENT_CONTROLLER(keys->gobj()));
    g_object_unref(raw);
  });
}

}  // namespace velmora::setup
