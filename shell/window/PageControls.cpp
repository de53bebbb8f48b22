/*
 * Builds the page buttons and address capsule for one place in a window and ties them to
 * PageActions in both directions. Presses call its methods, except that the sidebar toggle and the
 * capsule go to callbacks the window sets. In the other direction, the tracker runs a refresh that
 * copies the page's state into the controls, and what that refresh reads decides which changes
 * trigger the next one.
 */
#include "shell/window/PageControls.hpp"

#include "shell/window/ChordLabel.hpp"

namespace velmora::window {
namespace {

std::string prefixOf(ControlsPlace place) { return place == ControlsPlace::sidebar ? "sidebar" : "topbar"; }

// The place's prefix and the suffix join into the identifier: the sidebar with ".back" gives
// "sidebar.back", the top bar "topbar.back".
kit::IconButton::Options buttonOptions(kit::Shape shape, ControlsPlace place, const char* suffix) {
  return {.shape = shape,
          .iconSize = 16,
          .isOutlined = false,
          .fillsOnHover = false,
          .identifier = prefixOf(place) + suffix};
}

void sized(kit::IconButton& button) { button.set_size_request(28, 28); }

}  // namespace

PageControls::PageControls(PageActions& actions, kit::Shape shape, ControlsPlace place)
    : actions_(actions),
      buttons_(Gtk::Orientation::HORIZONTAL, 2),
      sidebar_("sidebar.left", place == ControlsPlace::sidebar ? "Hide sidebar" : "Show sidebar",
               kit::ColorToken::inkMuted, buttonOptions(shape, place, ".toggleSidebar")),
      back_("chevron.left", "Back", kit::ColorToken::inkMuted, buttonOptions(shape, place, ".back")),
      forward_("chevron.right", "Forward", kit::ColorToken::inkMuted, buttonOptions(shape, place, ".forward")),
      reload_("arrow.clockwise", "Reload page", kit::ColorToken::inkMuted, buttonOptions(shape, place, ".reload")),
      address_(shape, prefixOf(place) + ".address", place == ControlsPlace::sidebar ? 32 : 28) {
  // The order of this list is the order of the buttons from the start of the row.
  for (kit::IconButton* button : {&sidebar_, &back_, &forward_, &reload_}) {
    sized(*button);
    buttons_.append(*button);
  }
  buttons_.set_valign(Gtk::Align::CENTER);
  // Their tooltips name the key that does the same, from the window's chord table.
  sidebar_.setKey(chordLabelOf("win.toggle-sidebar"));
  back_.setKey(chordLabelOf("win.go-back"));
  forward_.setKey(chordLabelOf("win.go-forward"));
  reload_.setKey(chordLabelOf("win.reload-page"));
  // The lambda reads toggleSidebar at the press, not now, so the window can assign it after
  // construction; editAddress below works the same way.
  sidebar_.onPress = [this] { toggleSidebar(); };
  back_.onPress = [this] { actions_.goBack(); };
  forward_.onPress = [this] { actions_.goForward(); };
  reload_.onPress = [this] { reloadPressed(); };
  address_.onPress = [this] { editAddress(); };
  // Made last, when the controls that refresh writes to are complete and wired.
  tracker_ = std::make_unique<base::Tracker>([this] { refresh(); });
}

PageControls::~PageControls() {
  // The tracker goes first, so no refresh runs into half-destroyed controls.
  tracker_.reset();
  // Members are destroyed in reverse order, so the buttons go before the box that holds them; they
  // are taken out first so that none is destroyed while still its child.
  for (kit::IconButton* button : {&sidebar_, &back_, &forward_, &reload_}) buttons_.remove(*button);
}

void PageControls::refresh() {
  const browser::PageState page = actions_.activePage();
  back_.setEnabled(actions_.canGoBack());
  forward_.setEnabled(page.canGoForward);
  if (page.isLoading) {
    reload_.setSymbol("xmark", "Stop loading", kit::ColorToken::ink);
    reload_.setKey(chordLabelOf("win.stop-loading"));
    // Stop is enabled for as long as the page loads, whatever canReload would answer.
    reload_.setEnabled(true);
  } else {
    reload_.setSymbol("arrow.clockwise", "Reload page", kit::ColorToken::inkMuted);
    reload_.setKey(chordLabelOf("win.reload-page"));
    reload_.setEnabled(actions_.canReload());
  }
  address_.show(actions_.addressText(), actions_.activeAddress());
}

// The choice follows the model's current state rather than the symbol on the button, which can lag
// by a turn: if loading has just ended while the xmark still shows, the press reloads.
void PageControls::reloadPressed() {
  // Read without registering: a press is no observation.
  bool loading = false;
  base::untracked([&] { loading = actions_.activePage().isLoading; });
  if (loading) {
    actions_.stopLoading();
  } else {
    actions_.reload();
  }
}

}  // namespace velmora::window
