/*
 * Lays out a window's main views from one number, how far the sidebar has slid out. A sidebar
 * change either sets that number at once or lets a frame callback move it, and each step queues an
 * allocation that derives the places again. The presentation works apart from this, by switching
 * child visibility, so a slide's state survives while the page is alone.
 */
#include "shell/window/BrowserRootView.hpp"

#include <gtkmm/snapshot.h>

#include <algorithm>

#include "shell/kit/QuietParts.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/window/Placement.hpp"

namespace velmora::window {
namespace {

// In microseconds, the unit of the frame clock; a double, so the division below keeps its
// fraction.
constexpr double kSlideUs = 150'000;

}  // namespace

BrowserRootView::BrowserRootView(Gtk::Widget& sidebar, Gtk::Widget& pageArea, Gtk::Widget& loadingBar,
                                 Gtk::Widget& topBar)
    : Glib::ObjectBase("VelmoraBrowserRootView"),
      sidebarView_(sidebar),
      pageArea_(pageArea),
      loadingBar_(loadingBar),
      topBar_(topBar) {
  kit::quietContainer(*this);
  // Back to front: page area, loading bar, sidebar, top bar.
  pageArea_.set_parent(*this);
  loadingBar_.set_parent(*this);
  sidebarView_.set_parent(*this);
  topBar_.set_parent(*this);
  set_overflow(Gtk::Overflow::HIDDEN);
}

BrowserRootView::~BrowserRootView() {
  // The callback is bound to this object and must not outlive it.
  if (tick_ != 0) remove_tick_callback(tick_);
  unparentChildren(*this);
}

// A call during a slide drops the earlier callback without running it and starts from the present
// position, so the sidebar turns round without a jump, taking the full time again.
void BrowserRootView::setSidebar(SidebarState state, Motion motion, std::function<void()> done) {
  sidebar_ = state;
  done_ = std::move(done);
  if (tick_ != 0) remove_tick_callback(tick_);
  tick_ = 0;
  const double target = state == SidebarState::hidden ? 1 : 0;
  if (motion == Motion::immediate || !get_mapped()) {
    hidden_ = target;
    queue_allocate();
    // The member is emptied before the call, so a callback that starts another change keeps the
    // new callback it sets.
    if (auto finished = std::exchange(done_, nullptr)) finished();
    return;
  }
  from_ = hidden_;
  // Negative means not started: the first frame sets the start, so a wait before it costs no part
  // of the slide.
  start_ = -1;
  tick_ = add_tick_callback(sigc::mem_fun(*this, &BrowserRootView::onTick));
}

bool BrowserRootView::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  const std::int64_t now = clock->get_frame_time();
  if (start_ < 0) start_ = now;
  const double t = std::clamp((now - start_) / kSlideUs, 0.0, 1.0);
  // Ease-out.
  const double eased = 1 - (1 - t) * (1 - t);
  const double target = sidebar_ == SidebarState::hidden ? 1 : 0;
  // Halfway in time, eased is 0.75: a sidebar sliding out from 0 is then at 0.75, its left edge at
  // -198.
  hidden_ = from_ + (target - from_) * eased;
  queue_allocate();
  if (t < 1) return true;
  // Cleared before the callback runs, so that a new slide begun there neither removes this tick
  // nor loses its own id.
  tick_ = 0;
  if (auto finished = std::exchange(done_, nullptr)) finished();
  return false;
}

void BrowserRootView::setFindBar(Gtk::Widget* findBar) {
  if (findBar_ == findBar) return;
  // A bar that has since been given another parent is left where it is.
  if (findBar_ != nullptr && findBar_->get_parent() == this) {
    if (auto* root = get_root(); root != nullptr && containsFocus(*findBar_)) root->unset_focus();
    findBar_->unparent();
  }
  findBar_ = findBar;
  // Just below the sidebar in the stacking order.
  if (findBar_ != nullptr) findBar_->insert_before(*this, sidebarView_);
  // A bar set while the page is alone has to stay out of sight too.
  applyPresentation();
  queue_allocate();
}

void BrowserRootView::setPresentation(PagePresentation presentation) {
  if (presentation == presentation_) return;
  presentation_ = presentation;
  applyPresentation();
  queue_allocate();
}

void BrowserRootView::applyPresentation() {
  const bool withControls = presentation_ == PagePresentation::withControls;
  // Child visibility is separate from each view's own visible flag, which the owner sets and which
  // stays untouched here.
  for (Gtk::Widget* view : {&sidebarView_, &loadingBar_, &topBar_, findBar_}) {
    if (view != nullptr && view->get_child_visible() != withControls) view->set_child_visible(withControls);
  }
}

double BrowserRootView::sidebarX() const { return -kSidebarWidth * hidden_; }

// The top bar's share grows with the slide, while the find bar's 44 points come and go at once.
double BrowserRootView::pageTop() const { return kTopBarHeight * hidden_ + (findBar_ != nullptr ? kFindBarHeight : 0); }

void BrowserRootView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                    int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  minimum = 0;
  natural = orientation == Gtk::Orientation::HORIZONTAL ? static_cast<int>(kWindowSize.width)
                                                        : static_cast<int>(kWindowSize.height);
}

void BrowserRootView::size_allocate_vfunc(int width, int height, int) {
  const double w = width;
  const double h = height;
  if (presentation_ == PagePresentation::alone) {
    place(pageArea_, {0, 0, w, h});
    return;
  }
  const double sidebarLeft = sidebarX();
  const double pageLeft = sidebarLeft + kSidebarWidth;
  const double top = pageTop();
  place(sidebarView_, {sidebarLeft, 0, kSidebarWidth, h});
  // In a window narrower than the sidebar, say 200 points against 264, the width stops at 0
  // instead of going negative.
  place(pageArea_, {pageLeft, top, std::max(0.0, w - pageLeft), std::max(0.0, h - top)});
  place(loadingBar_, {pageLeft, top, std::max(0.0, w - pageLeft), kLoadingBarHeight});
  place(topBar_, {0, 0, w, kTopBarHeight});
  if (findBar_ != nullptr)
    place(*findBar_, {pageLeft, top - kFindBarHeight, std::max(0.0, w - pageLeft), kFindBarHeight});
}

void BrowserRootView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) { snapshotOnGround(*this, snapshot); }

}  // namespace velmora::window
