#pragma once

#include <gtkmm/widget.h>
#include <sigc++/signal.h>

#include <string_view>

namespace velmora {

// A widget that shows one web page. The engine's view stays inside this folder; the rest of the
// shell sees a Gtk::Widget and plain signals.
class WebPageWidget : public Gtk::Widget {
 public:
  WebPageWidget();
  ~WebPageWidget() override;

  // Shows HTML from the application's own resources under the given base address.
  void loadHtml(std::string_view html, std::string_view baseUri);

  // Emitted once a load has finished.
  sigc::signal<void()>& signalFinishedLoading() { return finishedLoading_; }

 private:
  sigc::signal<void()> finishedLoading_;
  unsigned long loadChangedHandler_ = 0;
};

}  // namespace velmora
