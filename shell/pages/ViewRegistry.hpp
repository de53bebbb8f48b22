#pragma once

#include <glib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shell/base/Task.hpp"
#include "shell/memory/ProcessIdentity.hpp"
#include "shell/pages/ViewStage.hpp"
#include "shell/pages/WebViewRef.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace velmora::pages {

enum class ProcessSharing { separate, shared };

// Whether two views' pages may live in one web process, by what their processes reported. The
// engine puts pages in one process also when neither was opened from the other (a page that goes
// back to a site whose process another page has taken up since), and a report may lag behind the
// page's last move: ending a shared process ends every page in it, so only two settled reports
// that differ count as separate.
ProcessSharing processSharing(const std::optional<memory::ProcessIdentity>& a,
                              const std::optional<memory::ProcessIdentity>& b);

enum class FullScreenNow { no, yes };

// Every web view the factory made, held weakly, with the views it was opened from; and the letting
// go of views that once showed an element in full screen.
//
// When an element enters full screen the engine (WebKitGTK 2.50) waits for the page's next paint
// before it finishes, and that wait ends only when the page paints while it shows, or when its web
// process ends. A page that went out of sight first (closed or rested in full screen, or a still
// page never painted again) leaves the wait open, and when it ends the engine hands the answer to
// the view: a view freed by then takes the program down, at once for a page alone in its process,
// and for a page that shares its opener's process when the opener goes, however long after. So a
// view once in full screen is kept until it is out of full screen (5 seconds at most). Then, when
// no other view shares its process, the process is ended and the view let go a turn later. A view
// whose process other pages still use is never the reason their pages end: it goes on a stage of a
// browser window that shows, where its page paints once more unseen (see `paintedOnStage`), and is
// let go once the engine has heard of that paint. From the moment it is handed over it is emptied:
// muted, its page replaced by a blank one (the page's scripts end there), the page before not kept
// in the back/forward cache; the blank page is the one that paints. While no stage shows, or the
// paint cannot be had, it is kept, and tried again every few seconds until it can go, it is the
// last view of its process, or its process has ended. Whatever such a page asks on its way out is
// answered at once. Main thread only.
class ViewRegistry {
 public:
  ViewRegistry();
  ~ViewRegistry();
  ViewRegistry(const ViewRegistry&) = delete;
  ViewRegistry& operator=(const ViewRegistry&) = delete;

  // Registers a view just made.
  void add(WebKitWebView* view);
  // Takes over the last hold of a view that was once in element full screen.
  void letGoAfterFullScreen(WebViewRef view, FullScreenNow now);

  // A window's stage, from when it is made until it goes; a view on it leaves it first.
  void addStage(ViewStage& stage);
  void removeStage(ViewStage& stage);

  // The views kept now, for tests.
  std::size_t keptCount() const { return kept_.size(); }

 private:
  struct Kept;

  static void viewGone(gpointer registry, GObject* view);
  bool isKept(WebKitWebView* view) const;
  bool sharedWithOthers(const Kept& kept) const;
  void settle(Kept& kept);
  void decide(Kept& kept);
  void empty(Kept& kept);
  ViewStage* showingStage() const;
  void stage(Kept& kept, ViewStage& stage);
  base::Task<void> paintOnStage(Kept* kept, StageSize size);
  void endStaging(Kept& kept, bool painted);
  void scheduleRelease(Kept& kept);
  void release(Kept* kept);
  void scheduleRecheck();
  void recheck();
  void followEmptied();

  std::vector<WebKitWebView*> live_;
  std::vector<std::unique_ptr<Kept>> kept_;
  std::vector<ViewStage*> stages_;
  guint recheckSource_ = 0;
  // While an emptied view is kept: a page may move to another process with a load, which no view's
  // end would tell.
  guint followSource_ = 0;
};

}  // namespace velmora::pages
