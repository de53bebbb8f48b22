#include "shell/requests/FailureNotice.hpp"

#include <glibmm/main.h>

#include <deque>
#include <optional>

#include "shell/base/Lifetime.hpp"
#include "shell/requests/WindowSheets.hpp"

namespace velmora::requests {

namespace {

constexpr const char* kNoticesKey = "velmora-failure-notices";

// The notices of one window: the one shown and those waiting for the window's sheets to end. Kept
// on the window and freed with it.
class WindowNotices {
 public:
  static WindowNotices& of(Gtk::Window& window) {
    auto* object = G_OBJECT(window.gobj());
    if (auto* found = static_cast<WindowNotices*>(g_object_get_data(object, kNoticesKey))) return *found;
    auto* made = new WindowNotices(window);
    g_object_set_data_full(object, kNoticesKey, made, [](gpointer data) { delete static_cast<WindowNotices*>(data); });
    return *made;
  }
  static WindowNotices* find(Gtk::Window& window) {
    return static_cast<WindowNotices*>(g_object_get_data(G_OBJECT(window.gobj()), kNoticesKey));
  }

  ~WindowNotices() { sheetsEnded_.disconnect(); }

  void add(FailureNotice::Words words) {
    if (shownWords_ == words && shown()) return;
    for (const auto& each : waiting_)
      if (each == words) return;
    waiting_.push_back(std::move(words));
    next();
  }

  AlertSheet* shown() const { return alert_ && alert_->isShown() ? alert_.get() : nullptr; }

 private:
  explicit WindowNotices(Gtk::Window& window) : window_(window) {}

  void next() {
    if (waiting_.empty() || shown()) return;
    WindowSheets& sheets = WindowSheets::of(window_);
    // A notice nobody asked for never takes the keys from a sheet or from a panel being typed into:
    // it is told once they have ended; the record and its connection go with the window.
    if (sheets.hasSheet() || sheets.hasPanel()) {
      if (!sheetsEnded_.connected()) {
        sheetsEnded_ = sheets.signalEnded().connect([this] {
          sheetsEnded_.disconnect();
          next();
        });
      }
      return;
    }
    shownWords_ = std::move(waiting_.front());
    waiting_.pop_front();
    alert_ = std::make_unique<AlertSheet>(AlertSheet::Texts{shownWords_.message, shownWords_.information, {"OK"}});
    alert_->show(window_, [this, alive = lifetime_.token()](std::optional<std::size_t>) {
      // The ended alert is let go a turn later, after its completion has returned.
      Glib::signal_idle().connect_once([this, alive] {
        if (alive.expired()) return;
        if (alert_ && !alert_->isShown()) alert_.reset();
        next();
      });
    });
  }

  Gtk::Window& window_;
  std::unique_ptr<AlertSheet> alert_;
  FailureNotice::Words shownWords_;
  std::deque<FailureNotice::Words> waiting_;
  sigc::connection sheetsEnded_;
  base::Lifetime lifetime_;
};

}  // namespace

void FailureNotice::WeakRefFree::operator()(GWeakRef* ref) const {
  g_weak_ref_clear(ref);
  delete ref;
}

FailureNotice::FailureNotice(Gtk::Window& window) : window_(new GWeakRef) {
  g_weak_ref_init(window_.get(), window.gobj());
}

FailureNotice::FailureNotice(Gtk::Widget& asker) {
  auto* window = dynamic_cast<Gtk::Window*>(asker.get_root());
  if (window == nullptr) return;
  window_.reset(new GWeakRef);
  g_weak_ref_init(window_.get(), window->gobj());
}

FailureNotice::~FailureNotice() = default;
FailureNotice::FailureNotice(FailureNotice&&) noexcept = default;
FailureNotice& FailureNotice::operator=(FailureNotice&&) noexcept = default;

void FailureNotice::show(Words words) const {
  if (!window_) return;
  auto* object = static_cast<GtkWindow*>(g_weak_ref_get(window_.get()));
  if (object == nullptr) return;
  Gtk::Window* window = Glib::wrap(object, false);
  g_object_unref(object);
  if (window != nullptr && !window->get_visible()) {
    Gtk::Window* above = window->get_transient_for();
    window = above != nullptr && above->get_visible() ? above : nullptr;
  }
  if (window == nullptr) return;
  WindowNotices::of(*window).add(std::move(words));
}

AlertSheet* FailureNotice::shownOn(Gtk::Window& window) {
  const WindowNotices* notices = WindowNotices::find(window);
  return notices != nullptr ? notices->shown() : nullptr;
}

}  // namespace velmora::requests
