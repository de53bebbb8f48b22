#pragma once

#include <optional>
#include <string>

#include "shell/base/Task.hpp"
#include "shell/browser/PageMedia.hpp"
#include "shell/browser/RestedPage.hpp"
#include "shell/browser/Url.hpp"

namespace velmora::browser {

// The answer of a match count: the place of the current match (when known), the total, and
// whether the count stopped at its limit.
struct MatchCount {
  std::optional<int> place;
  int total = 0;
  bool overLimit = false;
  friend bool operator==(const MatchCount&, const MatchCount&) = default;
};

enum class FindDirection { forwards, backwards };

// How the browser model drives a tab's page. The page-hosting code implements it over a web view;
// a tab holds its page as a shared pointer to one, and two navigators are the same page exactly
// when they are the same object. Called on the main thread; the asynchronous ones resume there.
class PageNavigator {
 public:
  virtual ~PageNavigator() = default;

  virtual void open(const Url& url) = 0;
  virtual void back() = 0;
  virtual void forward() = 0;
  virtual void reload() = 0;
  virtual void stop() = 0;
  // Finds the words (not case-sensitive, wrapping); answers whether a match was found.
  virtual base::Task<bool> find(std::string words, FindDirection direction) = 0;
  // Counts the matches up to `limit`; none when the count could not be made.
  virtual base::Task<std::optional<MatchCount>> countMatches(std::string words, int limit) = 0;
  // Sets the page zoom (1.0 is actual size).
  virtual void setZoom(double level) = 0;
  // Puts back a page's interaction state (its back and forward list and current item) as a
  // session or a closed tab kept it, and goes to the current item. False when the state cannot
  // be read, for instance one written by another version of the web engine: the caller then loads
  // the tab's address instead.
  virtual bool restoreState(const Bytes& state) {
    (void)state;
    return false;
  }
  // Undoes pinch magnification. WebKitGTK has none, so the web view's version does nothing.
  virtual void resetMagnification() = 0;
  // Whether the page is pinch-magnified; always false with WebKitGTK.
  virtual bool isMagnified() const = 0;
  // What the page plays or captures now; none when the page cannot tell, which its askers take
  // for in use.
  virtual std::optional<PageMedia> media() const { return std::nullopt; }
  // Asks the page whether any of its media elements plays, silent and muted ones too; none when
  // the page cannot tell. The page may take its time or never answer: askers set their own limit.
  virtual base::Task<std::optional<MediaPlayback>> mediaPlayback() { co_return std::nullopt; }
};

}  // namespace velmora::browser
