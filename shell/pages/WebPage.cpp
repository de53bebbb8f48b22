/*
 * Drives one web view: loads, history steps, zoom, finding text and counting matches. Load
 * requests go to the engine first and are then reported through the optional `afterAsk` hook, with
 * the history entry they aim for where there is one. A find waits on the shared `search_` record
 * until a find controller signal, a newer find, `endFind` or the destructor finishes it. Counting
 * is separate: a bundled script runs in a script world of its own, and its answer is checked
 * before it becomes a `MatchCount`.
 */
#include "shell/pages/WebPage.hpp"

#include <webkit/webkit.h>

#include <cmath>

#include "shell/base/Completion.hpp"
#include "shell/base/GioAsync.hpp"

namespace velmora::pages {

namespace {

constexpr char countScriptPath[] = "/org/velmora/Velmora/find/count.js";
constexpr char findWorld[] = "velmora-find";

// The counting script, read once per run; none when the bundle lacks it.
const std::optional<std::string>& countScript() {
  // A missing resource is remembered too, so later counts answer none without another lookup.
  static const std::optional<std::string> script = []() -> std::optional<std::string> {
    GBytes* bytes = g_resources_lookup_data(countScriptPath, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    if (bytes == nullptr) return std::nullopt;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::string text(data != nullptr ? data : "", size);
    g_bytes_unref(bytes);
    return text;
  }();
  return script;
}

std::optional<int> integerOf(JSCValue* value) {
  if (value == nullptr || !jsc_value_is_number(value)) return std::nullopt;
  const double number = jsc_value_to_double(value);
  // The range is checked before the cast, since converting a double that does not fit an int is
  // undefined. 12.0 gives 12; 2.5, 3e9 and NaN give none.
  if (!std::isfinite(number) || number != std::floor(number) || std::fabs(number) > 2147483647.0) return std::nullopt;
  return static_cast<int>(number);
}

}  // namespace

// One find in flight: answered by the find controller's signals, or superseded.
struct WebPage::Search {
  base::Completion done;
  bool found = false;
  void finish(bool wasFound) {
    // The first answer stands: a further signal may arrive before the waiting find drops this
    // record, and must not change `found`.
    if (done.finished()) return;
    found = wasFound;
    done.finish();
  }
};

WebPage::WebPage(WebViewRef view) : view_(std::move(view)) {
  WebKitFindController* finder = webkit_web_view_get_find_controller(view_.get());
  foundHandler_ = g_signal_connect(finder, "found-text", G_CALLBACK(+[](WebKitFindController*, guint, gpointer self) {
                                     auto* page = static_cast<WebPage*>(self);
                                     if (page->search_) page->search_->finish(true);
                                   }),
                                   this);
  failedHandler_ =
      g_signal_connect(finder, "failed-to-find-text", G_CALLBACK(+[](WebKitFindController*, gpointer self) {
                         auto* page = static_cast<WebPage*>(self);
                         if (page->search_) page->search_->finish(false);
                       }),
                       this);
}

WebPage::~WebPage() {
  // The find controller belongs to the view, which other holders may keep longer than this object,
  // so handlers that carry `this` must go.
  WebKitFindController* finder = webkit_web_view_get_find_controller(view_.get());
  g_signal_handler_disconnect(finder, foundHandler_);
  g_signal_handler_disconnect(finder, failedHandler_);
  // No signal can answer a pending find any more, so it is ended here as not found.
  if (search_) search_->finish(false);
}

void WebPage::open(const browser::Url& url) {
  webkit_web_view_load_uri(view_.get(), url.text().c_str());
  if (afterAsk) afterAsk(AskedLoad::address, nullptr);
}

void WebPage::back() {
  WebKitWebView* view = view_.get();
  // Read before the step, because once the list has moved its back item is a different one. Null
  // when there is nothing to go back to.
  WebKitBackForwardListItem* entry =
      webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(view));
  webkit_web_view_go_back(view);
  if (afterAsk) afterAsk(AskedLoad::historyStep, entry);
}

void WebPage::forward() {
  WebKitWebView* view = view_.get();
  WebKitBackForwardListItem* entry =
      webkit_back_forward_list_get_forward_item(webkit_web_view_get_back_forward_list(view));
  webkit_web_view_go_forward(view);
  if (afterAsk) afterAsk(AskedLoad::historyStep, entry);
}

void WebPage::reload() {
  WebKitWebView* view = view_.get();
  // A view without an address loads its current history entry instead, reported as a history step.
  // With no such entry either, the plain reload below runs.
  if (webkit_web_view_get_uri(view) == nullptr) {
    if (WebKitBackForwardListItem* item =
            webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(view))) {
      webkit_web_view_go_to_back_forward_list_item(view, item);
      if (afterAsk) afterAsk(AskedLoad::historyStep, item);
      return;
    }
  }
  webkit_web_view_reload(view);
  if (afterAsk) afterAsk(AskedLoad::reload, nullptr);
}

void WebPage::stop() {
  webkit_web_view_stop_loading(view_.get());
  if (afterStop) afterStop();
}

bool WebPage::inspectorShown() const {
  return webkit_web_inspector_get_web_view(webkit_web_view_get_inspector(view_.get())) != nullptr;
}

void WebPage::setZoom(double level) {
  // Levels that differ only by rounding are not set again: at 1.0, a request for 1.00005 is
  // dropped and 1.1 goes through.
  if (std::fabs(webkit_web_view_get_zoom_level(view_.get()) - level) > 0.0001)
    webkit_web_view_set_zoom_level(view_.get(), level);
}

base::Task<bool> WebPage::find(std::string words, browser::FindDirection direction) {
  if (search_) search_->finish(false);  // superseded
  auto search = std::make_shared<Search>();
  search_ = search;
  WebKitFindController* finder = webkit_web_view_get_find_controller(view_.get());
  const bool backwards = direction == browser::FindDirection::backwards;
  // The same words again step to the next or previous match; other words start a new search.
  // Finding "cat" twice and then "dog" searches, steps, searches. Empty words never count as a
  // repeat, even though `lastWords_` is empty after `endFind`.
  if (words == lastWords_ && !words.empty()) {
    backwards ? webkit_find_controller_search_previous(finder) : webkit_find_controller_search_next(finder);
  } else {
    lastWords_ = words;
    guint options = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
    if (backwards) options |= WEBKIT_FIND_OPTIONS_BACKWARDS;
    webkit_find_controller_search(finder, words.c_str(), options, G_MAXUINT);
  }
  co_await search->done;
  // A find that was superseded may resume when `search_` already holds its successor, which must
  // stay in place.
  if (search_ == search) search_.reset();
  co_return search->found;
}

void WebPage::endFind() {
  if (search_) search_->finish(false);
  // Forgotten so that finding the same words later starts a new search instead of stepping through
  // one that has ended.
  lastWords_.clear();
  webkit_find_controller_search_finish(webkit_web_view_get_find_controller(view_.get()));
}

base::Task<std::optional<browser::MatchCount>> WebPage::countMatches(std::string words, int limit) {
  const std::optional<std::string>& script = countScript();
  if (!script) co_return std::nullopt;
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&builder, "{sv}", "words", g_variant_new_string(words.c_str()));
  g_variant_builder_add(&builder, "{sv}", "limit", g_variant_new_int32(limit));
  GVariant* arguments = g_variant_builder_end(&builder);
  WebKitWebView* view = view_.get();
  // Holds the view across the wait, as the finish call below needs it even if this object has let
  // go of its own reference.
  const WebViewRef keep = view_;
  auto start = [view, &script, arguments](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    webkit_web_view_call_async_javascript_function(view, script->c_str(), static_cast<gssize>(script->size()),
                                                   arguments, findWorld, nullptr, cancellable, callback, data);
  };
  base::AsyncResult result = co_await base::gioCall(start);
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(view, result.get(), nullptr);
  if (value == nullptr) co_return std::nullopt;
  std::optional<browser::MatchCount> count;
  if (jsc_value_is_object(value)) {
    JSCValue* total = jsc_value_object_get_property(value, "total");
    JSCValue* overLimit = jsc_value_object_get_property(value, "overLimit");
    JSCValue* place = jsc_value_object_get_property(value, "place");
    const std::optional<int> totalCount = integerOf(total);
    // The total and the limit flag are required, while the place may be absent: total 12, flag
    // false and a null place give a count of 12 without a place. A total of 2.5 gives no count at
    // all.
    if (totalCount && overLimit != nullptr && jsc_value_is_boolean(overLimit))
      count = browser::MatchCount{integerOf(place), *totalCount, jsc_value_to_boolean(overLimit) != FALSE};
    for (JSCValue* part : {total, overLimit, place})
      if (part != nullptr) g_object_unref(part);
  }
  g_object_unref(value);
  co_return count;
}

}  // namespace velmora::pages
