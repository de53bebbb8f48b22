/*
 * Joins one window's tabs, command bar model and panel host, and connects them to the window
 * through callbacks. `attach` turns the application's hooks and the window's own functions into
 * services, builds the bar, gives it its actions and hands it to the window. After that, opening
 * and closing go through the host, while changes in what the actions offer reach an open bar
 * through the model's `advanceGeneration` followed by `refresh`.
 */
#include "shell/commandbar/views/WindowCommandBar.hpp"

#include "shell/base/RequiredHooks.hpp"
#include "shell/window/WindowChords.hpp"

namespace velmora::commandbar {

// Members are built in the order they are declared: `services_` takes the argument first, the
// model then uses `tabs_`, and the host uses the model. Reordering the declarations would hand out
// members not yet built.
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

// `acting_` is declared last and so destroyed before `model_`. Clearing the pointer first means
// the model never holds one to a destroyed object.
WindowCommandBar::~WindowCommandBar() { model_.acting = nullptr; }

WindowCommandBar& WindowCommandBar::attach(window::BrowserWindowController& window, Attachment attachment) {
  // Checked before the moves below, which take these hooks out of the attachment.
  base::requireHooks("WindowCommandBar", {{"announce", bool(attachment.announce)},
                                          {"closePanels", bool(attachment.closePanels)},
                                          {"restOffer", bool(attachment.restOffer)},
                                          {"restOffered", bool(attachment.restOffered)}});
  window::BrowserViewController& view = window.browser();
  Services services;
  services.model = {std::move(attachment.windows), attachment.history, std::move(attachment.searchEngine)};
  services.host.shape = std::move(attachment.shape);
  services.host.focusPage = [&view] { view.focusPage(); };
  services.host.closePanels = std::move(attachment.closePanels);
  services.host.announce = [announce = std::move(attachment.announce)](const std::string& text) { announce(text, 90); };
  services.present = [&window] { window.show(); };
  services.showActivePage = [&view] { view.showActivePage(); };
  auto bar = std::make_unique<WindowCommandBar>(view.overlay(), view.model(), std::move(services));
  browser::BrowserModel& model = view.model();
  ActionMapActing::Services acting{&window.window(),
                                   attachment.application,
                                   [](std::string_view action) -> std::optional<std::string> {
                                     const auto chords = window::chordsOf(action);
                                     // A command may have several chords; the first one listed is
                                     // the one shown.
                                     if (chords.empty()) return std::nullopt;
                                     return std::string(chords.front());
                                   },
                                   [&model]() -> std::optional<std::string> {
                                     const browser::TabRef tab = model.activeTab();
                                     return tab ? tab->memoryFigure.get() : std::nullopt;
                                   },
                                   std::move(attachment.restOffer),
                                   std::move(attachment.restOffered)};
  // A command turning on or off is no change the bar's tracking sees: the open bar asks again.
  acting.changed = [bar = bar.get()] {
    bar->model().advanceGeneration();
    bar->model().refresh();
  };
  // Made after the bar because its `changed` callback needs the bar's address. The bar owns the
  // object that receives the callback, so a raw pointer is captured and no ownership cycle arises.
  bar->acting_ = std::make_unique<ActionMapActing>(std::move(acting));
  bar->setActing(bar->acting_.get());
  // Taken before the move, which leaves `bar` empty while the object itself stays where it is.
  WindowCommandBar& attached = *bar;
  view.setCommandBar(std::move(bar));
  return attached;
}

void WindowCommandBar::offerChanged() {
  // A closed bar has no rows on show to bring up to date.
  if (!model_.isOpen()) return;
  model_.advanceGeneration();
  model_.refresh();
}

void WindowCommandBar::open(window::CommandBarPurpose purpose) {
  host_.open(purpose == window::CommandBarPurpose::newTab ? CommandBarModel::Purpose::newTab
                                                          : CommandBarModel::Purpose::thisTab);
}

void WindowCommandBar::close(window::RestoresFocus restores) {
  host_.close(restores == window::RestoresFocus::yes ? FocusAfterClose::restore : FocusAfterClose::page);
}

// Null while the host has no view, which is the same test `isOpen` makes.
Gtk::Widget* WindowCommandBar::field() { return host_.view() ? &host_.view()->field() : nullptr; }

void WindowCommandBar::showTab(std::uint64_t id) {
  services_.present();
  // The window has already come forward by now. If the tab cannot be selected, its page and focus
  // stay as they were.
  if (!tabs_.model().selectTab(id)) return;
  services_.showActivePage();
  services_.host.focusPage();
}

}  // namespace velmora::commandbar
