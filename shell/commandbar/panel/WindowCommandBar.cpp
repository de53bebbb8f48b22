/*
 * Ties a window's tabs, command bar model and host together and turns the window's requests into
 * calls on them. An opening from the bar and showTab both end by showing the active page and then
 * focusing it.
 */
#include "shell/commandbar/panel/WindowCommandBar.hpp"

namespace velmora::commandbar {

WindowCommandBar::WindowCommandBar(Gtk::Overlay& overlay, browser::BrowserModel& model, Services services)
    : services_(std::move(services)),
      tabs_(model),
      model_(tabs_, services_.model),
      host_(overlay, model_, services_.host) {
  model_.onOpened = [this] {
    services_.showActivePage();
    services_.host.focusPage();
  };
}

// Members are destroyed after this body, so the model lets go of its acting object before teardown
// begins.
WindowCommandBar::~WindowCommandBar() { model_.acting = nullptr; }

void WindowCommandBar::open(window::CommandBarPurpose purpose) {
  host_.open(purpose == window::CommandBarPurpose::newTab ? CommandBarModel::Purpose::newTab
                                                          : CommandBarModel::Purpose::thisTab);
}

void WindowCommandBar::close(window::RestoresFocus restores) {
  host_.close(restores == window::RestoresFocus::yes ? FocusAfterClose::restore : FocusAfterClose::page);
}

Gtk::Widget* WindowCommandBar::field() { return host_.view() ? &host_.view()->field() : nullptr; }

void WindowCommandBar::showTab(std::uint64_t id) {
  services_.present();
  // When selectTab refuses the id, the page and focus stay as they are, though the window has
  // already been presented.
  if (!tabs_.model().selectTab(id)) return;
  services_.showActivePage();
  services_.host.focusPage();
}

}  // namespace velmora::commandbar
