#pragma once

#include <memory>
#include <optional>

#include "shell/base/Task.hpp"
#include "shell/browser/PageNavigator.hpp"
#include "shell/browser/RestedPage.hpp"
#include "shell/browser/TabCounters.hpp"
#include "shell/browser/Url.hpp"
#include "shell/storage/LoginGroup.hpp"

namespace velmora::browser {

// Whether the page's first attempt to send a form again (as a restored page may make) is cancelled
// without asking.
enum class FormResubmission { asks, cancelsFirst };
// Whether the web view was made for a page's own window request.
enum class PageMadeFor { tab, pageRequest };
// Whether the history recorder forgets the tab with its page: it does when the tab closes or turns
// blank, so its next address counts as a new visit; a resting tab keeps its record, so waking it
// records no fresh visit.
enum class VisitRecord { forgotten, kept };

// The window as its browser model sees it: the operations through which the model has the window
// host, show, capture and drop the pages of its tabs. The model holds it weakly. Every operation
// is called and answers on the main thread.
class TabPages {
 public:
  virtual ~TabPages() = default;

  // Places the active tab's web view (when it has one) in the page area; the history page, error
  // page and waking cover follow the active tab. Nothing before the window's view is made.
  virtual void showActivePage() = 0;
  // Shared for a pinned copy; else the login group of the Nest holding the tab (the Nest on screen
  // when none does).
  virtual LoginGroup loginGroup(TabId tab) = 0;
  // Keeps the page under the tab id and attaches its observer and request handler, so its reports
  // reach the model with this id.
  virtual void hostPage(std::shared_ptr<PageNavigator> page, TabId tab, FormResubmission resubmission,
                        PageMadeFor madeFor) = 0;
  // The page's interaction state; none without a page.
  virtual std::optional<Bytes> interactionState(TabId tab) = 0;
  // Drops the tab's page: observer and handler forgotten, a wake in progress ended, full-screen
  // media closed, loading stopped, the view out of the window.
  virtual void removePage(TabId tab, VisitRecord record) = 0;
  // The interaction state and a JPEG image of the page (no image while it shows the stopped page);
  // nothing of either without a page. Resumes on the main thread.
  virtual base::Task<RestedPage> restState(TabId tab) = 0;
  // A new page for the tab's login group, hosted with form resubmission cancelled, its wake start
  // recorded, the active page shown. The model then restores the kept state into it, or loads the
  // tab's address when there is none or it names no page.
  virtual std::shared_ptr<PageNavigator> wakePage(TabId tab, const RestedPage& kept) = 0;
  // Pauses the page's content blockers and opens the address, or reloads without one.
  virtual void reloadWithoutBlockers(TabId tab, const std::optional<Url>& url) = 0;
  // Attaches the page's content blockers again when they were paused.
  virtual void resumeContentBlockers(TabId tab) = 0;
  // A navigation of the tab's page committed, after the model took it in.
  virtual void pageCommitted(TabId tab) = 0;
};

}  // namespace velmora::browser
