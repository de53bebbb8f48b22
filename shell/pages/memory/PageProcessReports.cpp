#include "shell/pages/memory/PageProcessReports.hpp"

#include <webkit/webkit.h>

#include <cstring>

#include "shell/pages/memory/ProcessReportMessage.hpp"

namespace velmora::pages {
namespace {

namespace message = processmessage;

struct Reports {
  std::optional<memory::ProcessIdentity> latest;
  // The number of the last question asked; an answer to an older one is stale.
  guint64 question = 0;
  // The number of the last question that needs no answer any more.
  guint64 settled = 0;
};

GQuark reportsQuark() {
  static const GQuark quark = g_quark_from_static_string("velmora-process-reports");
  return quark;
}

Reports* reportsOf(WebKitWebView* view) {
  return static_cast<Reports*>(g_object_get_qdata(G_OBJECT(view), reportsQuark()));
}

// The identity a report carries; none for a message of another name or shape.
std::optional<memory::ProcessIdentity> identityIn(WebKitUserMessage* report) {
  if (std::strcmp(webkit_user_message_get_name(report), message::processReport) != 0) return std::nullopt;
  GVariant* parameters = webkit_user_message_get_parameters(report);
  if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(message::processReportType)))
    return std::nullopt;
  guint64 pidNamespace = 0;
  gint32 pid = 0;
  g_variant_get(parameters, message::processReportType, &pidNamespace, &pid);
  if (pidNamespace == 0 || pid < 1) return std::nullopt;
  return memory::ProcessIdentity{pidNamespace, pid};
}

gboolean onMessage(WebKitWebView* view, WebKitUserMessage* report, gpointer) {
  if (std::strcmp(webkit_user_message_get_name(report), message::processReport) != 0) return FALSE;
  if (Reports* reports = reportsOf(view)) reports->latest = identityIn(report);
  return TRUE;
}

void onAnswer(GObject* source, GAsyncResult* result, gpointer data) {
  auto* view = WEBKIT_WEB_VIEW(source);
  GError* error = nullptr;
  WebKitUserMessage* answer = webkit_web_view_send_message_to_page_finish(view, result, &error);
  Reports* reports = reportsOf(view);
  const bool current =
      reports != nullptr && reports->question == static_cast<guint64>(reinterpret_cast<guintptr>(data));
  if (current) reports->settled = reports->question;
  if (answer == nullptr) {
    // No extension in that process, or the page went away: the view keeps what it had.
    g_clear_error(&error);
    return;
  }
  if (current) reports->latest = identityIn(answer);
  g_object_unref(answer);
}

void ask(WebKitWebView* view, Reports& reports) {
  const guint64 number = ++reports.question;
  webkit_web_view_send_message_to_page(view, webkit_user_message_new(message::processQuestion, nullptr), nullptr,
                                       onAnswer, reinterpret_cast<gpointer>(static_cast<guintptr>(number)));
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  // A navigation to another site may start in a new process that reports itself and then fail,
  // leaving the page where it was: the end of every load, failed or not, asks again.
  if (event != WEBKIT_LOAD_COMMITTED && event != WEBKIT_LOAD_FINISHED) return;
  if (Reports* reports = reportsOf(view)) ask(view, *reports);
}

void onProcessEnded(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer) {
  if (Reports* reports = reportsOf(view)) {
    reports->latest.reset();
    // An answer still on its way came from the process that ended.
    reports->settled = ++reports->question;
  }
}

}  // namespace

void followProcessReports(WebKitWebView* view) {
  if (reportsOf(view) != nullptr) return;
  g_object_set_qdata_full(G_OBJECT(view), reportsQuark(), new Reports,
                          [](gpointer reports) { delete static_cast<Reports*>(reports); });
  g_signal_connect(view, "user-message-received", G_CALLBACK(onMessage), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(onProcessEnded), nullptr);
}

std::optional<memory::ProcessIdentity> reportedProcess(WebKitWebView* view) {
  const Reports* reports = view != nullptr ? reportsOf(view) : nullptr;
  return reports != nullptr ? reports->latest : std::nullopt;
}

std::optional<memory::ProcessIdentity> settledProcess(WebKitWebView* view) {
  const Reports* reports = view != nullptr ? reportsOf(view) : nullptr;
  if (reports == nullptr || reports->settled != reports->question) return std::nullopt;
  return reports->latest;
}

}  // namespace velmora::pages
