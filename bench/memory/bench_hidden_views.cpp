// What a background tab costs when it was shown once against one that was never shown. Makes N web
// views with the program's own factory and loads a doc-like page from a local server in each, in
// one of two ways:
//   shown   each view is put into the window's page area, loads and draws there, and is hidden
//           there before the next one comes, as the window does when the user moves to another tab
//   never   each view loads outside any window, as a tab opened in the background does
// One view stays in the window in both ways, so the window itself costs the same. Then it reads the
// proportional footprint (Pss_Anon + Pss_Shmem + SwapPss, as the memory sampler reads it) of the
// main process, of each background view's web process and of the rest (the network process), right
// after the last view and again after a wait. In the first way it then brings each background view
// back in turn and times how long the window takes to show its page again. A web process that ends
// is reported. Run each way in its own process, interleaved:
//   for i in 1 2 3; do for m in shown never; do
//     scripts/with-display dbus-run-session -- build/release/bench/memory/bench_hidden_views --mode $m
//   done; done
// Options: --mode shown|never (shown), --views N (8), --wait S (30), --size WxH (1200x800, the
// window's size: what compositing keeps grows with it).
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/DocPage.hpp"
#include "shell/browser/Url.hpp"
#include "shell/memory/MemoryFigures.hpp"
#include "shell/memory/ProcessTree.hpp"
#include "shell/pages/WebPage.hpp"
#include "shell/pages/WebViewFactory.hpp"
#include "shell/pages/memory/PageProcessNamer.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/TestServer.hpp"

namespace {

using namespace velmora;
using namespace std::chrono_literals;

enum class Mode { shown, never };

double megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / 1e6; }

// The page's own background colour, which the window shows once the page is drawn.
constexpr std::string_view pageStyle = "body{background:#f4e8c8}";

struct Reading {
  double main = 0;
  double background = 0;  // the background views' web processes, summed
  double perView = 0;     // their median
  double rest = 0;        // everything else: the shown view's web process, the network process
  int views = 0;
};

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

class HiddenViews {
 public:
  HiddenViews(Mode mode, int count, int width, int height) : mode_(mode), count_(count) {
    window_ = GTK_WINDOW(gtk_window_new());
    area_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_window_set_child(window_, area_);
    gtk_window_set_default_size(window_, width, height);
    for (int i = 0; i <= count_; ++i) server_.page("/page" + std::to_string(i), velmora_bench::docPage(i, pageStyle));
  }
  ~HiddenViews() {
    pages_.clear();
    gtk_window_destroy(window_);
  }

  [[nodiscard]] bool open() {
    // The view that stays in the window: the front tab.
    if (!load(0, Placement::inWindow)) return false;
    for (int i = 1; i <= count_; ++i) {
      if (mode_ == Mode::shown) {
        if (!load(i, Placement::inWindow)) return false;
        // The window moves to the next tab: this one stays in the page area, hidden.
        gtk_widget_set_visible(pages_.back()->view().widget(), FALSE);

      } else if (!load(i, Placement::outside)) {
        return false;
      }
    }
    // The front tab comes back to the window in both ways.
    if (mode_ == Mode::shown) gtk_widget_set_visible(pages_.front()->view().widget(), TRUE);
    return testsupport::spinUntil([this] { return named().reported.size() == pages_.size(); }, 30s);
  }

  // Brings each background view back into the window in turn, as moving to its tab does, and
  // answers the milliseconds until the window shows its page (its background colour at the middle),
  // median over the views.
  double switchBack() {
    std::vector<double> times;
    GtkWidget* shown = pages_.front()->view().widget();
    for (std::size_t i = 1; i < pages_.size(); ++i) {
      GtkWidget* next = pages_[i]->view().widget();
      gtk_widget_set_visible(shown, FALSE);
      gtk_widget_set_visible(next, TRUE);
      const auto start = std::chrono::steady_clock::now();
      if (!testsupport::spinUntil([this] { return showsPage(); }, 5s)) std::fprintf(stderr, "view %zu never drew\n", i);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      shown = next;
      testsupport::spinFor(300ms);
    }
    return median(times);
  }

  Reading read() const {
    const memory::NamedProcesses names = named();
    memory::ProcessTree tree("/proc", ::geteuid());
    auto [read, failure] = tree.measure(::getpid(), names);
    Reading reading;
    std::vector<std::int32_t> background;
    for (const auto& [tab, pid] : read.tabs)
      if (tab != 1) background.push_back(pid);
    std::vector<double> each;
    for (const auto& process : read.processes) {
      const double mb = megabytes(process.footprint.value_or(0));
      if (process.pid == ::getpid())
        reading.main = mb;
      else if (std::find(background.begin(), background.end(), process.pid) != background.end())
        each.push_back(mb);
      else
        reading.rest += mb;
    }
    for (double mb : each) reading.background += mb;
    reading.perView = median(each);
    reading.views = static_cast<int>(each.size());
    return reading;
  }

 private:
  enum class Placement { inWindow, outside };

  [[nodiscard]] bool load(int number, Placement placement) {
    auto page = std::make_unique<pages::WebPage>(factory_.makeWebView(LoginGroup::shared()));
    GtkWidget* widget = page->view().widget();
    gtk_widget_set_hexpand(widget, TRUE);
    gtk_widget_set_vexpand(widget, TRUE);
    if (placement == Placement::inWindow) {
      if (!pages_.empty()) gtk_widget_set_visible(pages_.front()->view().widget(), FALSE);
      gtk_box_append(GTK_BOX(area_), widget);
      gtk_window_present(window_);
    }
    WebKitWebView* view = page->view().get();
    g_signal_connect(view, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer number) {
                       std::fprintf(stderr, "the web process of view %d ended (%d)\n", GPOINTER_TO_INT(number),
                                    static_cast<int>(reason));
                     }),
                     GINT_TO_POINTER(number));
    page->open(*browser::Url::parse(server_.url("/page" + std::to_string(number))));
    pages_.push_back(std::move(page));
    const bool loaded = testsupport::spinUntil(
        [view] {
          return !webkit_web_view_is_loading(view) && webkit_web_view_get_estimated_load_progress(view) >= 1.0;
        },
        30s);
    // Time to draw the page, as a user would see it before moving on.
    testsupport::spinFor(placement == Placement::inWindow ? 1500ms : 300ms);
    return loaded;
  }

  // Whether the middle of the window shows the page's background colour now.
  bool showsPage() const {
    GtkWidget* widget = GTK_WIDGET(window_);
    GdkPaintable* paintable = gtk_widget_paintable_new(widget);
    GtkSnapshot* snapshot = gtk_snapshot_new();
    const int width = gtk_widget_get_width(widget);
    const int height = gtk_widget_get_height(widget);
    gdk_paintable_snapshot(paintable, GDK_SNAPSHOT(snapshot), width, height);
    g_object_unref(paintable);
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    if (node == nullptr) return false;
    GdkTexture* texture = gsk_renderer_render_texture(gtk_native_get_renderer(GTK_NATIVE(window_)), node, nullptr);
    gsk_render_node_unref(node);
    const int w = gdk_texture_get_width(texture);
    const int h = gdk_texture_get_height(texture);
    std::vector<guchar> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    gdk_texture_download(texture, pixels.data(), static_cast<gsize>(w) * 4);
    g_object_unref(texture);
    // The page's margin, left of its text column, halfway down; memory order blue, green, red.
    const std::size_t at = (static_cast<std::size_t>(h / 2) * static_cast<std::size_t>(w) + 8) * 4;
    return pixels[at + 2] == 0xf4 && pixels[at + 1] == 0xe8 && pixels[at] == 0xc8;
  }

  memory::NamedProcesses named() const {
    std::vector<std::pair<std::uint64_t, WebKitWebView*>> views;
    for (std::size_t i = 0; i < pages_.size(); ++i) views.emplace_back(i + 1, pages_[i]->view().get());
    return pages::namePageProcesses(views);
  }

  Mode mode_;
  int count_;
  testsupport::TestServer server_{testsupport::TestServer::Tls::Off};
  pages::WebViewFactory factory_{pages::WebsiteStorage::inMemory, {}};
  std::vector<std::unique_ptr<pages::WebPage>> pages_;
  GtkWindow* window_ = nullptr;
  GtkWidget* area_ = nullptr;
};

void print(const char* when, Mode mode, const Reading& r) {
  std::printf("%-6s %-10s main %6.1f MB  background views %6.1f MB (%d, median %5.1f MB each)  rest %6.1f MB\n",
              mode == Mode::shown ? "shown" : "never", when, r.main, r.background, r.views, r.perView, r.rest);
}

}  // namespace

int main(int argc, char** argv) {
  Mode mode = Mode::shown;
  int count = 8;
  int wait = 30;
  int width = 1200;
  int height = 800;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--mode") {
      const std::string value = next();
      if (value != "shown" && value != "never") {
        std::fprintf(stderr, "--mode is shown or never\n");
        return 2;
      }
      mode = value == "shown" ? Mode::shown : Mode::never;
    } else if (arg == "--views") {
      count = std::max(1, std::atoi(next().c_str()));
    } else if (arg == "--size") {
      const std::string size = next();
      if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width < 100 || height < 100) {
        std::fprintf(stderr, "--size is WIDTHxHEIGHT\n");
        return 2;
      }
    } else if (arg == "--wait") {
      wait = std::max(0, std::atoi(next().c_str()));
    } else {
      std::fprintf(stderr, "unknown option %s\n", arg.c_str());
      return 2;
    }
  }
  if (!testsupport::ensureGtk()) {
    std::fprintf(stderr, "no display: run it under scripts/with-display\n");
    return 2;
  }
  // The test display's setup turns the engine's compositing off; a user's browser composites.
  g_unsetenv("WEBKIT_DISABLE_COMPOSITING_MODE");
  HiddenViews views(mode, count, width, height);
  if (!views.open()) {
    std::fprintf(stderr, "the views did not all load and report their processes\n");
    return 1;
  }
  testsupport::spinFor(2s);
  print("at once", mode, views.read());
  // Again every ten seconds of the wait: the engine lets go of some things on timers.
  for (int waited = 0; waited < wait;) {
    const int step = std::min(10, wait - waited);
    testsupport::spinFor(std::chrono::seconds(step));
    waited += step;
    const std::string when = "after " + std::to_string(waited) + " s";
    print(when.c_str(), mode, views.read());
  }
  if (mode == Mode::shown)
    std::printf("shown  back to each tab: %.0f ms until its page shows (median)\n", views.switchBack());
  return 0;
}
