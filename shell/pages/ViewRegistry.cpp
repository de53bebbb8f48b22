#include "shell/pages/ViewRegistry.hpp"

#include <webkit/webkit.h>

#include <algorithm>
#include <utility>

#include "shell/base/GlibPtr.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Log.hpp"
#include "shell/pages/PaintedOnStage.hpp"
#include "shell/pages/WebProcessEnds.hpp"
#include "shell/pages/memory/PageProcessReports.hpp"

namespace velmora::pages {

ProcessSharing processSharing(const std::optional<memory::ProcessIdentity>& a,
                              const std::optional<memory::ProcessIdentity>& b) {
  return a && b && *a != *b ? ProcessSharing::separate : ProcessSharing::shared;
}

struct ViewRegistry::Kept {
  ViewRegistry* owner = nullptr;
  WebViewRef view;
  gulong left = 0;
  gulong ended = 0;
  gulong dialogs = 0;
  guint timer = 0;
  guint releaseSource = 0;
  bool settled = false;
  bool processEnded = false;
  bool emptied = false;
  // While the view is on a stage: the stage, the task that has its page paint there, and that
  // task's time limit.
  ViewStage* stage = nullptr;
  std::optional<base::Lifetime> staging;
  guint stagingLimit = 0;

  Gtk::Widget& widget() const { return *Glib::wrap(view.widget()); }

  ~Kept() {
    staging.reset();
    if (stagingLimit != 0) g_source_remove(stagingLimit);
    if (stage != nullptr) stage->release(widget());
    WebKitWebView* web = view.get();
    for (gulong* handler : {&left, &ended, &dialogs}) {
      if (*handler != 0) g_signal_handler_disconnect(web, std::exchange(*handler, 0));
    }
    if (timer != 0) g_source_remove(timer);
    if (releaseSource != 0) g_source_remove(releaseSource);
  }
};

namespace {

constexpr guint kLeaveLimit = 5;      // seconds
constexpr guint kAfterLeaving = 500;  // milliseconds: the engine finishes leaving after its signal
constexpr guint kFollowEvery = 5;     // seconds
// A page on a stage paints within a few frames, but its process may be busy with other pages; one
// that has not painted by then is tried again later.
constexpr guint kStagingLimit = 10;  // seconds

}  // namespace

ViewRegistry::ViewRegistry() = default;

ViewRegistry::~ViewRegistry() {
  if (recheckSource_ != 0) g_source_remove(recheckSource_);
  if (followSource_ != 0) g_source_remove(followSource_);
  for (WebKitWebView* live : live_) g_object_weak_unref(G_OBJECT(live), &ViewRegistry::viewGone, this);
  // At the end of the run: every kept view's process ends before the view goes.
  for (auto& kept : kept_) {
    if (!kept->processEnded) endWebProcess(kept->view.get(), OwnEnd::programEnds);
  }
  kept_.clear();
}

void ViewRegistry::add(WebKitWebView* view) {
  live_.push_back(view);
  g_object_weak_ref(G_OBJECT(view), &ViewRegistry::viewGone, this);
}

void ViewRegistry::viewGone(gpointer data, GObject* view) {
  auto* self = static_cast<ViewRegistry*>(data);
  std::erase_if(self->live_, [view](WebKitWebView* live) { return G_OBJECT(live) == view; });
  // A kept view may now be the last of its process; not from inside the engine's finalizing.
  if (!self->kept_.empty()) self->scheduleRecheck();
}

bool ViewRegistry::isKept(WebKitWebView* view) const {
  return std::ranges::any_of(kept_, [view](const auto& kept) { return kept->view.get() == view; });
}

void ViewRegistry::letGoAfterFullScreen(WebViewRef view, FullScreenNow now) {
  auto kept = std::make_unique<Kept>();
  kept->owner = this;
  kept->view = std::move(view);
  Kept* k = kept.get();
  kept_.push_back(std::move(kept));
  // Nobody sees the page any more: whatever it asks on its way out is answered at once, and it may
  // leave.
  k->dialogs =
      g_signal_connect(k->view.get(), "script-dialog", G_CALLBACK(+[](WebKitWebView*, WebKitScriptDialog* dialog) {
                         if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
                           webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
                         return TRUE;
                       }),
                       nullptr);
  k->ended = g_signal_connect_swapped(k->view.get(), "web-process-terminated", G_CALLBACK(+[](Kept* self) {
                                        self->processEnded = true;
                                        if (self->settled) self->owner->scheduleRelease(*self);
                                      }),
                                      k);
  // Nobody sees or hears the page any more: it is muted and its scripts end now, however long the
  // engine still holds the view; the blank page that takes its place paints in its stead.
  empty(*k);
  if (now == FullScreenNow::no) {
    k->timer = g_idle_add_once(
        [](gpointer data) {
          auto* self = static_cast<Kept*>(data);
          self->timer = 0;
          self->owner->settle(*self);
        },
        k);
    return;
  }
  k->left = g_signal_connect_swapped(k->view.get(), "leave-fullscreen", G_CALLBACK(+[](Kept* self) -> gboolean {
                                       g_signal_handler_disconnect(self->view.get(), std::exchange(self->left, 0));
                                       if (self->timer != 0) g_source_remove(self->timer);
                                       self->timer = g_timeout_add_once(
                                           kAfterLeaving,
                                           [](gpointer data) {
                                             auto* kept = static_cast<Kept*>(data);
                                             kept->timer = 0;
                                             kept->owner->settle(*kept);
                                           },
                                           self);
                                       return FALSE;
                                     }),
                                     k);
  k->timer = g_timeout_add_once(
      kLeaveLimit * 1000,
      [](gpointer data) {
        auto* self = static_cast<Kept*>(data);
        self->timer = 0;
        self->owner->settle(*self);
      },
      k);
}

void ViewRegistry::settle(Kept& kept) {
  if (kept.left != 0) g_signal_handler_disconnect(kept.view.get(), std::exchange(kept.left, 0));
  kept.settled = true;
  decide(kept);
}

bool ViewRegistry::sharedWithOthers(const Kept& kept) const {
  WebKitWebView* mine = kept.view.get();
  const std::optional<memory::ProcessIdentity> process = settledProcess(mine);
  return std::ranges::any_of(live_, [&](WebKitWebView* other) {
    if (other == mine || isKept(other)) return false;
    return processSharing(process, settledProcess(other)) == ProcessSharing::shared;
  });
}

void ViewRegistry::decide(Kept& kept) {
  if (!kept.settled || kept.releaseSource != 0 || kept.stage != nullptr) return;
  if (kept.processEnded) {
    scheduleRelease(kept);
    return;
  }
  if (sharedWithOthers(kept)) {
    if (ViewStage* place = showingStage()) {
      stage(kept, *place);
      return;
    }
    log::pages.info("A closed page's view is kept while other pages share its web process");
    if (!kept.emptied) empty(kept);
    return;
  }
  endWebProcess(kept.view.get(), OwnEnd::closedAfterFullScreen);
  // Let go a turn later, once the engine has told everyone the process ended.
  scheduleRelease(kept);
}

void ViewRegistry::empty(Kept& kept) {
  kept.emptied = true;
  WebKitWebView* view = kept.view.get();
  webkit_web_view_set_is_muted(view, TRUE);
  // Settings of its own without the back/forward cache, so that the page it leaves goes: with the
  // shared ones the engine keeps that page whole in its process's cache (its document, its scripts'
  // memory, what it drew) for as long as the view lives. Turning the cache off for one page empties
  // the cache of its whole process: its other pages' way back loads again instead.
  base::GObjectPtr<WebKitSettings> bare(webkit_settings_new_with_settings("enable-page-cache", FALSE, nullptr));
  webkit_web_view_set_settings(view, bare.get());
  webkit_web_view_load_uri(view, "about:blank");
  followEmptied();
}

ViewStage* ViewRegistry::showingStage() const {
  const auto found = std::ranges::find_if(stages_, [](const ViewStage* stage) { return stage->showing(); });
  return found != stages_.end() ? *found : nullptr;
}

void ViewRegistry::addStage(ViewStage& stage) { stages_.push_back(&stage); }

void ViewRegistry::removeStage(ViewStage& stage) {
  for (const auto& kept : kept_) {
    if (kept->stage == &stage) endStaging(*kept, false);
  }
  std::erase(stages_, &stage);
}

void ViewRegistry::stage(Kept& kept, ViewStage& stage) {
  kept.stage = &stage;
  const StageSize size = stage.hold(kept.widget());
  kept.staging.emplace();
  base::spawn(paintOnStage(&kept, size), *kept.staging);
  kept.stagingLimit = g_timeout_add_once(
      kStagingLimit * 1000,
      [](gpointer data) {
        auto* self = static_cast<Kept*>(data);
        self->stagingLimit = 0;
        self->owner->endStaging(*self, false);
      },
      &kept);
}

base::Task<void> ViewRegistry::paintOnStage(Kept* kept, StageSize size) {
  WebViewRef view = kept->view;
  const bool painted = co_await paintedOnStage(view, size);
  endStaging(*kept, painted);
}

void ViewRegistry::endStaging(Kept& kept, bool painted) {
  if (kept.stage == nullptr) return;
  if (kept.stagingLimit != 0) g_source_remove(std::exchange(kept.stagingLimit, 0));
  std::exchange(kept.stage, nullptr)->release(kept.widget());
  // From inside the task too: it ends right after.
  kept.staging.reset();
  if (painted) {
    scheduleRelease(kept);
    return;
  }
  log::pages.info("A closed page could not paint once more on a stage; it is tried again later");
  if (!kept.emptied) empty(kept);
}

void ViewRegistry::scheduleRelease(Kept& kept) {
  if (kept.releaseSource != 0) return;
  kept.releaseSource = g_idle_add_once(
      [](gpointer data) {
        auto* self = static_cast<Kept*>(data);
        self->releaseSource = 0;
        self->owner->release(self);
      },
      &kept);
}

void ViewRegistry::release(Kept* kept) {
  // The entry leaves the list before the view may go, so that its end finds it no longer kept.
  auto found = std::ranges::find_if(kept_, [kept](const auto& entry) { return entry.get() == kept; });
  if (found == kept_.end()) return;
  std::unique_ptr<Kept> owned = std::move(*found);
  kept_.erase(found);
  owned.reset();
  if (std::ranges::none_of(kept_, [](const auto& entry) { return entry->emptied; }) && followSource_ != 0)
    g_source_remove(std::exchange(followSource_, 0));
}

void ViewRegistry::scheduleRecheck() {
  if (recheckSource_ != 0) return;
  recheckSource_ = g_idle_add_once(
      [](gpointer data) {
        auto* self = static_cast<ViewRegistry*>(data);
        self->recheckSource_ = 0;
        self->recheck();
      },
      this);
}

void ViewRegistry::recheck() {
  // Deciding may end a process, which may end other kept views' pages: each is looked up again.
  std::vector<Kept*> current;
  for (const auto& kept : kept_) current.push_back(kept.get());
  for (Kept* kept : current) {
    if (isKept(kept->view.get())) decide(*kept);
  }
}

void ViewRegistry::followEmptied() {
  if (followSource_ != 0) return;
  followSource_ = g_timeout_add_seconds(
      kFollowEvery,
      [](gpointer data) -> gboolean {
        static_cast<ViewRegistry*>(data)->recheck();
        return G_SOURCE_CONTINUE;
      },
      this);
}

}  // namespace velmora::pages
