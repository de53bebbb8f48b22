/*
 * Builds a window's NestsInWindow together with the host for its panels, and fills its hooks from
 * the view controller and from the functions in reach. The view controller takes ownership in
 * install, and of finds the object there again by its type. The hooks keep a plain pointer to that
 * controller, so they must not be called once it is gone.
 */
#include "shell/nests/window/WindowNests.hpp"

namespace velmora::nests {

WindowNests& WindowNests::install(window::BrowserWindowController& controller, Nests& nests, Reach reach) {
  auto slot = std::make_unique<WindowNests>(controller.browser(), controller.window(), nests, std::move(reach));
  // Taken before the move empties slot; the object itself stays where it is, so the reference
  // holds.
  WindowNests& installed = *slot;
  installed.side().installActions(controller.window());
  controller.browser().setNests(std::move(slot));
  return installed;
}

WindowNests* WindowNests::of(window::BrowserViewController& browser) {
  // Gives null when the controller has no Nests or holds another type.
  return dynamic_cast<WindowNests*>(browser.nests());
}

WindowNests::WindowNests(window::BrowserViewController& browser, Gtk::Window& window, Nests& nests, Reach reach)
    : panels_(std::make_unique<NestPanelHost>(browser.overlay())) {
  NestsInWindow::Hooks hooks;
  window::BrowserViewController* self = &browser;
  hooks.showActivePage = [self] { self->showActivePage(); };
  hooks.focusPage = [self] { self->focusPage(); };
  hooks.closeOtherPanels = [self] {
    self->closeCommandBar(window::RestoresFocus::no);
    self->panels().closeAllBut();
  };
  hooks.nestHeader = [self]() -> Gtk::Widget* {
    // A null header is how the side learns that the sidebar is hidden.
    if (self->isSidebarHidden()) return nullptr;
    return &self->sidebar().nestHeader();
  };
  hooks.revealNestHeader = [self] {
    NestsInWindow::scrollIntoView(self->sidebar().tabList().scroller(), self->sidebar().nestHeader());
  };
  hooks.setHeaderOpen = [self](bool open) { self->sidebar().nestHeader().setOpen(open); };
  hooks.windowModels = std::move(reach.models);
  hooks.tabBytes = std::move(reach.tabBytes);
  hooks.forgetClosedTab = std::move(reach.forgetClosedTab);
  // Made last, as it needs the finished hooks and keeps a reference to the host.
  side_ = std::make_unique<NestsInWindow>(browser.model(), nests, *panels_, window,
                                          browser.sidebar().nestHeader().shape(), hooks);
}

WindowNests::~WindowNests() {
  // The side refers to the host; it goes first.
  side_.reset();
  panels_.reset();
}

}  // namespace velmora::nests
