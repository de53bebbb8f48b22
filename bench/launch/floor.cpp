// The floor: the least a browser on this engine pays. One GTK 4 window of tabs (a notebook), each
// tab one web view of the default network session; every address handed to the program, at start
// or by a later start, opens in a new tab that is shown. Ctrl+W ("app.close-tab") closes the shown
// tab, and its view with it. "app.quit" ends it. The side-by-side benchmarks run it beside Velmora
// and the peer.
//   floor https://example.org/ [more addresses...]
#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace {

GtkWidget* notebook = nullptr;

void openTab(GtkApplication* app, const char* address) {
  if (notebook == nullptr) {
    GtkWidget* window = gtk_application_window_new(app);
    gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
    gtk_window_set_title(GTK_WINDOW(window), "Floor");
    notebook = gtk_notebook_new();
    gtk_notebook_set_scrollable(GTK_NOTEBOOK(notebook), TRUE);
    gtk_window_set_child(GTK_WINDOW(window), notebook);
    gtk_window_present(GTK_WINDOW(window));
  }
  GtkWidget* view = webkit_web_view_new();
  const int page = gtk_notebook_append_page(GTK_NOTEBOOK(notebook), view, gtk_label_new("Tab"));
  gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), page);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);
}

void onOpen(GApplication* app, GFile** files, int count, const char*, gpointer) {
  for (int i = 0; i < count; ++i) {
    char* address = g_file_get_uri(files[i]);
    openTab(GTK_APPLICATION(app), address);
    g_free(address);
  }
}

void onActivate(GApplication* app, gpointer) { openTab(GTK_APPLICATION(app), "about:blank"); }

void onQuit(GSimpleAction*, GVariant*, gpointer app) { g_application_quit(G_APPLICATION(app)); }

void onStartup(GApplication* app, gpointer) {
  const char* closeKeys[] = {"<Control>w", nullptr};
  gtk_application_set_accels_for_action(GTK_APPLICATION(app), "app.close-tab", closeKeys);
}

void onCloseTab(GSimpleAction*, GVariant*, gpointer) {
  if (notebook == nullptr) return;
  const int page = gtk_notebook_get_current_page(GTK_NOTEBOOK(notebook));
  if (page >= 0) gtk_notebook_remove_page(GTK_NOTEBOOK(notebook), page);
}

}  // namespace

int main(int argc, char** argv) {
  GtkApplication* app = gtk_application_new("org.velmora.BenchFloor", G_APPLICATION_HANDLES_OPEN);
  GSimpleAction* quit = g_simple_action_new("quit", nullptr);
  g_signal_connect(quit, "activate", G_CALLBACK(onQuit), app);
  g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(quit));
  g_object_unref(quit);
  GSimpleAction* closeTab = g_simple_action_new("close-tab", nullptr);
  g_signal_connect(closeTab, "activate", G_CALLBACK(onCloseTab), nullptr);
  g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(closeTab));
  g_object_unref(closeTab);
  g_signal_connect(app, "startup", G_CALLBACK(onStartup), nullptr);
  g_signal_connect(app, "open", G_CALLBACK(onOpen), nullptr);
  g_signal_connect(app, "activate", G_CALLBACK(onActivate), nullptr);
  const int status = g_application_run(G_APPLICATION(app), argc, argv);
  g_object_unref(app);
  return status;
}
