/*
 * Carries out the setup's requests on one browser window by passing them to the window's own
 * parts. The window is held by reference, so it must outlive this object.
 */
#include "shell/setup/attach/SetupWindow.hpp"

#include "shell/nests/window/WindowNests.hpp"
#include "shell/requests/WindowSheets.hpp"
#include "shell/window/BrowserWindowController.hpp"
#include "shell/window/WindowSlots.hpp"

namespace velmora::setup {

SetupWindow::SetupWindow(window::BrowserWindowController& window)
    : window_(window),
      host_(std::make_unique<SetupPanelHost>(window.floatingPanels(), window.browser().pageArea(), [&window] {
        // A page's alert, a file panel or any other sheet of the window keeps the card's keys.
        return requests::WindowSheets::of(window.window()).hasSheet();
      })) {}

SetupWindow::~SetupWindow() = default;

browser::BrowserModel& SetupWindow::model() { return window_.model(); }

void SetupWindow::bringForward() { window_.window().present(); }

void SetupWindow::showCard(SetupModel& model, kit::Shape shape) {
  bringForward();
  // A window may have no Nest slot; the card is then shown all the same.
  if (window::NestSlot* nests = window_.browser().nests()) nests->closePanel();
  host_->show(model, shape);
}

void SetupWindow::switchToNest(const std::string& id) {
  // Does nothing when the window has no WindowNests, and the caller isn't told.
  if (nests::WindowNests* nests = nests::WindowNests::of(window_.browser())) nests->side().switchToNest(id);
}

}  // namespace velmora::setup
