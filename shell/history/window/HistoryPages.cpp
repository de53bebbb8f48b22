#include "shell/history/window/HistoryPages.hpp"

#include <glibmm/main.h>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/QuietParts.hpp"

namespace velmora::history {

// What the window puts on its page area: it holds the page view of the tab on screen, fills the page
// area with it, and hands keyboard focus to its search field.
class HistoryPages::Host : public Gtk::Widget {
 public:
  explicit Host(HistoryPages& pages) : Glib::ObjectBase("VelmoraHistoryPages"), pages_(pages) {
    kit::quietContainer(*this);
    set_name("history.host");
    set_hexpand(true);
    set_vexpand(true);
    // The shown page stops following the store once the window takes the page away; it is dropped a
    // turn later, unless the page came back meanwhile.
    parentWatch_ = property_parent().signal_changed().connect([this] {
      if (get_parent() != nullptr) return;
      Glib::signal_idle().connect_once([this, alive = std::weak_ptr<const void>(pages_.lifetime_.token())] {
        if (alive.lock() && get_parent() == nullptr) pages_.dropPage();
      });
    });
  }
  ~Host() override {
    parentWatch_.disconnect();
    while (Gtk::Widget* child = get_first_child()) child->unparent();
  }

 protected:
  bool grab_focus_vfunc() override {
    if (!pages_.page_) return false;
    pages_.page_->focusField();
    return true;
  }
  void measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override {
    minimum = natural = 0;
    minimumBaseline = naturalBaseline = -1;
  }
  void size_allocate_vfunc(int width, int height, int) override {
    if (Gtk::Widget* child = get_first_child()) {
      kit::place(*child, {0, 0, static_cast<double>(width), static_cast<double>(height)});
    }
  }

 private:
  HistoryPages& pages_;
  sigc::connection parentWatch_;
};

HistoryPages::HistoryPages(window::BrowserViewController& browser, HistoryEdits& edits,
                           const settings::Settings& settings)
    : browser_(browser), edits_(edits), settings_(settings), host_(std::make_unique<Host>(*this)) {}

HistoryPages::~HistoryPages() {
  dropPage();
  host_.reset();
}

Gtk::Widget& HistoryPages::view() { return *host_; }

void HistoryPages::showFor(std::uint64_t tab) {
  auto& model = browser_.model();
  // Models of tabs the window no longer holds go with them.
  std::erase_if(models_, [&](const auto& entry) { return !model.tab(entry.first); });
  if (page_ && page_->tabID() == tab) return;
  dropPage();

  auto& kept = models_[tab];
  if (!kept) {
    const settings::Settings* settings = &settings_;
    kept = std::make_shared<HistoryModel>(
        edits_, HistoryCalendar::current(), [] { return std::chrono::system_clock::now(); },
        [settings] { return settings->keepHistory.peek(); });
  }
  page_ = std::make_unique<HistoryView>(kept, tab, settings_.shape.peek());
  page_->onOpen = [this](const browser::Url& url, NewTab newTab) { open(url, newTab); };
  page_->onClear = [this] { onClear(); };
  page_->onAnnounce = [this](const std::string& text) { browser_.announce(text, 90); };
  page_->set_parent(*host_);
  base::spawn(kept->show(), kept->lifetime());
}

void HistoryPages::dropPage() {
  if (!page_) return;
  page_->model().hide();
  page_->unparent();
  page_.reset();
}

void HistoryPages::open(const browser::Url& url, NewTab newTab) {
  browser_.model().openFromHistoryPage(
      url, newTab == NewTab::yes ? browser::TabChoice::newTab : browser::TabChoice::current);
  browser_.showActivePage();
  if (newTab == NewTab::no) browser_.focusPage();
}

}  // namespace velmora::history
