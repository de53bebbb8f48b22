#include "shell/pages/PageSaving.hpp"

#include <webkit/webkit.h>

#include <memory>
#include <vector>

#include "shell/base/Completion.hpp"
#include "shell/base/GioAsync.hpp"
#include "shell/base/GlibPtr.hpp"
#include "shell/base/Log.hpp"
#include "shell/base/Sleep.hpp"

namespace velmora::pages {

namespace {

std::string domainOf(const GError* error) { return error != nullptr ? g_quark_to_string(error->domain) : ""; }
long codeOf(const GError* error) { return error != nullptr ? error->code : 0; }

// Waits for the end of one print job, however it ends.
struct PrintJob {
  base::Completion done;
  bool failed = false;
};

base::Task<PrintResult> awaitPrinting(WebKitPrintOperation* operation) {
  auto job = std::make_shared<PrintJob>();
  auto* held = new std::shared_ptr<PrintJob>(job);
  const gulong finished = g_signal_connect_data(
      operation, "finished", G_CALLBACK(+[](WebKitPrintOperation*, gpointer data) {
        (*static_cast<std::shared_ptr<PrintJob>*>(data))->done.finish();
      }),
      held, [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<PrintJob>*>(data); },
      static_cast<GConnectFlags>(0));
  const gulong failed =
      g_signal_connect(operation, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer data) {
                         auto& j = *static_cast<std::shared_ptr<PrintJob>*>(data);
                         j->failed = true;
                         log::pages.error("Print: failed, {} {}", domainOf(error), codeOf(error));
                       }),
                       held);
  co_await job->done;
  g_signal_handler_disconnect(operation, failed);
  g_signal_handler_disconnect(operation, finished);
  co_return job->failed ? PrintResult::failed : PrintResult::printedOrSaved;
}

void logPrint(PrintResult result) {
  log::pages.info("Print: {}", result == PrintResult::cancelled ? "cancelled" : "printed or saved");
}

}  // namespace

base::Task<SaveResult> savePage(WebViewRef view, std::filesystem::path file) {
  if (!view) {
    log::pages.error("Save page as: the page closed before it was saved");
    co_return SaveResult::pageGone;
  }
  WebKitWebView* webView = view.get();
  auto save = [webView](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    webkit_web_view_save(webView, WEBKIT_SAVE_MODE_MHTML, cancellable, callback, data);
  };
  base::AsyncResult saved = co_await base::gioCall(save);
  GError* error = nullptr;
  base::GObjectPtr<GInputStream> archive(webkit_web_view_save_finish(webView, saved.get(), &error));
  if (!archive) {
    log::pages.error("Save page as: WebKit made no archive, {} {}", domainOf(error), codeOf(error));
    if (error != nullptr) g_error_free(error);
    co_return SaveResult::failed;
  }

  base::GObjectPtr<GOutputStream> memory(g_memory_output_stream_new_resizable());
  GInputStream* input = archive.get();
  GOutputStream* output = memory.get();
  auto read = [input, output](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    g_output_stream_splice_async(output, input,
                                 static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE |
                                                                       G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
                                 G_PRIORITY_DEFAULT, cancellable, callback, data);
  };
  base::AsyncResult spliced = co_await base::gioCall(read);
  if (g_output_stream_splice_finish(output, spliced.get(), &error) < 0) {
    log::pages.error("Save page as: WebKit made no archive, {} {}", domainOf(error), codeOf(error));
    g_error_free(error);
    co_return SaveResult::failed;
  }
  GBytes* bytes = g_memory_output_stream_steal_as_bytes(G_MEMORY_OUTPUT_STREAM(output));
  const gsize size = g_bytes_get_size(bytes);

  // GIO writes a temporary file beside the target and renames it over the target only once it is
  // complete, on a thread of its own.
  base::GObjectPtr<GFile> target(g_file_new_for_path(file.c_str()));
  GFile* targetFile = target.get();
  auto write = [targetFile, bytes](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    g_file_replace_contents_bytes_async(targetFile, bytes, nullptr, FALSE, G_FILE_CREATE_NONE, cancellable, callback,
                                        data);
  };
  base::AsyncResult written = co_await base::gioCall(write);
  g_bytes_unref(bytes);
  if (!g_file_replace_contents_finish(targetFile, written.get(), nullptr, &error)) {
    log::pages.error("Save page as: the file wasn't written, {} {}", domainOf(error), codeOf(error));
    g_error_free(error);
    co_return SaveResult::failed;
  }
  log::pages.info("Saved a page as a web archive: {} bytes", size);
  co_return SaveResult::saved;
}

void PrintDialog::cancel() {
  // As its Cancel button does: closing the window would have it destroyed twice, by the toolkit and
  // by the engine's answer to the response.
  if (window_ != nullptr) gtk_dialog_response(GTK_DIALOG(window_), GTK_RESPONSE_CANCEL);
}

namespace {

// Escape and the dialog's close button end it as its Cancel button does. Left to the toolkit, they
// close the window, which answers the engine (which destroys the dialog) and then destroys it a
// second time.
gboolean cancelInsteadOfClosing(GtkWindow* dialog, gpointer) {
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  return TRUE;
}

// The engine shows its print dialog and waits in a main loop of its own until it ends, naming the
// dialog nowhere: it is found among the toplevels once it shows, over its parent.
struct DialogSearch {
  std::shared_ptr<PrintDialog> dialog;
  std::function<void(GtkWindow*)> shown;
  GtkWindow* parent = nullptr;
  GtkWindow** slot = nullptr;
  unsigned source = 0;
};

// The print dialogs that show, over `parent`, or over any window when it is none.
std::vector<GtkWindow*> shownPrintDialogs(GtkWindow* parent) {
  std::vector<GtkWindow*> shown;
  const GType type = g_type_from_name("GtkPrintUnixDialog");
  if (type == 0) return shown;
  GListModel* toplevels = gtk_window_get_toplevels();
  const guint count = g_list_model_get_n_items(toplevels);
  for (guint i = 0; i < count; ++i) {
    auto* window = static_cast<GtkWindow*>(g_list_model_get_item(toplevels, i));
    if (G_TYPE_CHECK_INSTANCE_TYPE(window, type) &&
        (parent == nullptr || gtk_window_get_transient_for(window) == parent) &&
        gtk_widget_get_visible(GTK_WIDGET(window)))
      shown.push_back(window);
    g_object_unref(window);
  }
  return shown;
}

// A print dialog over `parent` that no other print has taken as its own yet; takes it.
GtkWindow* takeShownPrintDialog(GtkWindow* parent) {
  static const char* const taken = "velmora-print-dialog-taken";
  for (GtkWindow* dialog : shownPrintDialogs(parent)) {
    if (g_object_get_data(G_OBJECT(dialog), taken) != nullptr) continue;
    g_object_set_data(G_OBJECT(dialog), taken, GINT_TO_POINTER(1));
    return dialog;
  }
  return nullptr;
}

}  // namespace

base::Task<PrintResult> printPage(WebViewRef view, std::string title, GtkWindow* parent,
                                  std::shared_ptr<PrintDialog> dialog, std::function<void(GtkWindow*)> shown) {
  base::GObjectPtr<WebKitPrintOperation> operation(webkit_print_operation_new(view.get()));
  base::GObjectPtr<GtkPrintSettings> settings(gtk_print_settings_new());
  if (!title.empty()) gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_BASENAME, title.c_str());
  webkit_print_operation_set_print_settings(operation.get(), settings.get());
  DialogSearch search{dialog, std::move(shown), parent, dialog ? &dialog->window_ : nullptr};
  search.source = g_timeout_add(
      20,
      +[](gpointer data) -> gboolean {
        auto* s = static_cast<DialogSearch*>(data);
        GtkWindow* found = takeShownPrintDialog(s->parent);
        if (found == nullptr) return G_SOURCE_CONTINUE;
        s->source = 0;
        g_signal_connect(found, "close-request", G_CALLBACK(cancelInsteadOfClosing), nullptr);
        if (s->slot != nullptr) *s->slot = found;
        if (s->shown) s->shown(found);
        return G_SOURCE_REMOVE;
      },
      &search);
  const WebKitPrintOperationResponse response = webkit_print_operation_run_dialog(operation.get(), parent);
  if (search.source != 0) g_source_remove(search.source);
  if (dialog) dialog->window_ = nullptr;
  if (response != WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    logPrint(PrintResult::cancelled);
    co_return PrintResult::cancelled;
  }
  const PrintResult result = co_await awaitPrinting(operation.get());
  if (result != PrintResult::failed) logPrint(result);
  co_return result;
}

base::Task<PrintResult> printPageWith(WebViewRef view, GtkPrintSettings* settings) {
  base::GObjectPtr<WebKitPrintOperation> operation(webkit_print_operation_new(view.get()));
  webkit_print_operation_set_print_settings(operation.get(), settings);
  webkit_print_operation_print(operation.get());
  const PrintResult result = co_await awaitPrinting(operation.get());
  if (result != PrintResult::failed) logPrint(result);
  co_return result;
}

base::Task<void> endPrintDialogs() {
  // A dispatch from inside a dialog's loop runs one level deeper than one from the program's own.
  while (g_main_depth() > 1) {
    // As their Cancel buttons do (see PrintDialog::cancel); a dialog that came meanwhile goes too.
    for (GtkWindow* dialog : shownPrintDialogs(nullptr)) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    co_await base::sleepFor(std::chrono::milliseconds(20));
  }
}

}  // namespace velmora::pages
