#include "shell/requests/FailureNotice.hpp"

#include <glibmm/main.h>

#include <deque>
#include <optional>

#include "shell/base/Lifetime.hpp"
#include "shell/requests/WindowSheets.hpp"

namespace velmora::requests {

namespace {

constexpr const char* kNoticesKey = "velmora-failure-notices";

// Whether the user is typing into a text field of the window: the field that has its keyboard.
bool typingIn(Gtk::Window& window) {
  Gtk::Widget* focus = window.get_focus();
  return focus != nullptr && (GTK_IS_EDITABLE(focus->gobj()) || GTK_IS_TEXT_VIEW(focus->gobj()));
}

// Another window of `application` than `window` that can show a notice: shown, a window of its
// own (no sheet or dialog of another), the one the user used last first.
Gtk::Window* anotherWindow(GtkApplication* application, const GtkWindow* window) {
  if (application == nullptr) return nullptr;
  for (GList* each = gtk_application_get_windows(application); each != nullptr; each = each->next) {
    auto* other = GTK_WINDOW(each->data);
    if (other == window || !gtk_widget_get_visible(GTK_WIDGET(other)) ||
        gtk_window_get_transient_for(other) != nullptr || gtk_window_get_modal(other))
      continue;
    return Glib::wrap(other, false);
  }
  return nullptr;
}

// A notice on its way: the words it was told with, and how to word it when it shows.
struct Notice {
  FailureNotice::Words words;
  FailureNotice::Asking asking;
  FailureNotice::Recheck recheck;
};

// The notices of one window: the one shown and those waiting for the window to be free. Kept on the
// window and freed with it.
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

  ~WindowNotices() {
    stopWaiting();
    closed_.disconnect();
    g_weak_ref_clear(&application_);
  }

  void add(Notice notice) {
    noteApplication();
    if (shownWords_ == notice.words && shown()) return;
    for (const auto& each : waiting_)
      if (each.words == notice.words) return;
    waiting_.push_back(std::move(notice));
    next();
  }

  AlertSheet* shown() const { return alert_ && alert_->isShown() ? alert_.get() : nullptr; }

 private:
  explicit WindowNotices(Gtk::Window& window) : window_(window) {
    g_weak_ref_init(&application_, nullptr);
    noteApplication();
    closed_ = window_.signal_hide().connect([this] { moveElsewhere(); });
  }

  // A closing window leaves its application before it hides: the application is noted while the
  // window belongs to it.
  void noteApplication() {
    if (GtkApplication* application = gtk_window_get_application(window_.gobj()))
      g_weak_ref_set(&application_, application);
  }

  void next() {
    if (waiting_.empty() || shown() || !window_.get_visible()) return;
    WindowSheets& sheets = WindowSheets::of(window_);
    // A notice never takes the keys from a sheet or a panel, and one nobody asked for not from a
    // field being typed into either (a Return meant for them would dismiss it unread): it is told
    // once they have ended; the record and its connections go with the window.
    const bool unasked = waiting_.front().asking == FailureNotice::Asking::unasked;
    if (sheets.hasSheet() || sheets.hasPanel() || (unasked && typingIn(window_))) {
      if (!sheetsEnded_.connected()) sheetsEnded_ = sheets.signalEnded().connect([this] { retry(); });
      if (!focusMoved_.connected())
        focusMoved_ = window_.property_focus_widget().signal_changed().connect([this] { retry(); });
      return;
    }
    stopWaiting();
    Notice notice = std::move(waiting_.front());
    waiting_.pop_front();
    // What was true when the notice was told may have passed while it waited.
    if (notice.recheck) {
      std::optional<FailureNotice::Words> now = notice.recheck();
      if (!now) {
        next();
        return;
      }
      notice.words = std::move(*now);
    }
    shownWords_ = std::move(notice.words);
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

  void retry() {
    stopWaiting();
    next();
  }

  void stopWaiting() {
    sheetsEnded_.disconnect();
    focusMoved_.disconnect();
  }

  // The window closed with notices still waiting: nobody has read them, so another window shows
  // them, once the closing has ended.
  void moveElsewhere() {
    stopWaiting();
    if (waiting_.empty()) return;
    auto moving = std::make_shared<std::deque<Notice>>(std::move(waiting_));
    waiting_.clear();
    auto* application = static_cast<GtkApplication*>(g_weak_ref_get(&application_));
    if (application == nullptr) return;
    Glib::signal_idle().connect_once([moving, application, closed = static_cast<const void*>(window_.gobj())] {
      Gtk::Window* other = anotherWindow(application, static_cast<const GtkWindow*>(closed));
      g_object_unref(application);
      if (other == nullptr) return;
      for (auto& notice : *moving) WindowNotices::of(*other).add(std::move(notice));
    });
  }

  Gtk::Window& window_;
  std::unique_ptr<AlertSheet> alert_;
  FailureNotice::Words shownWords_;
  std::deque<Notice> waiting_;
  sigc::connection sheetsEnded_;
  sigc::connection focusMoved_;
  sigc::connection closed_;
  GWeakRef application_;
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

void FailureNotice::show(Words words, Asking asking, Recheck recheck) const {
  if (!window_) return;
  auto* object = static_cast<GtkWindow*>(g_weak_ref_get(window_.get()));
  if (object == nullptr) return;
  Gtk::Window* window = Glib::wrap(object, false);
  g_object_unref(object);
  if (window != nullptr && !window->get_visible()) {
    Gtk::Window* above = window->get_transient_for();
    window = above != nullptr && above->get_visible()
                 ? above
                 : anotherWindow(gtk_window_get_application(window->gobj()), window->gobj());
  }
  if (window == nullptr) return;
  WindowNotices::of(*window).add(Notice{std::move(words), asking, std::move(recheck)});
}

AlertSheet* FailureNotice::shownOn(Gtk::Window& window) {
  const WindowNotices* notices = WindowNotices::find(window);
  return notices != nullptr ? notices->shown() : nullptr;
}

}  // namespace velmora::requests
