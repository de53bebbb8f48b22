#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/base/Tracker.hpp"
#include "shell/kit/IconButton.hpp"
#include "shell/window/AddressFieldView.hpp"
#include "shell/window/PageActions.hpp"

namespace velmora::window {

// Where a set of page controls sits: in the sidebar, or in the top bar shown while the sidebar is
// hidden. The two differ in their identifiers, the toggle's description and the capsule's height.
enum class ControlsPlace { sidebar, topBar };

// The page buttons (sidebar toggle, Back, Forward, Reload or Stop) and the address capsule of one
// place in a window. Not a view: it owns the controls, keeps them in step with the window's model
// (refreshing one main-loop turn after any change it read) and turns presses into model actions.
// The sidebar and the top bar lay out `buttons()` and `addressField()` themselves.
class PageControls {
 public:
  PageControls(PageActions& actions, kit::Shape shape, ControlsPlace place);
  ~PageControls();
  PageControls(const PageControls&) = delete;
  PageControls& operator=(const PageControls&) = delete;

  // Set by the window: the capsule was pressed; the sidebar toggle was pressed.
  std::function<void()> editAddress = [] {};
  std::function<void()> toggleSidebar = [] {};

  Gtk::Box& buttons() { return buttons_; }
  AddressFieldView& addressField() { return address_; }
  kit::IconButton& sidebarButton() { return sidebar_; }
  kit::IconButton& backButton() { return back_; }
  kit::IconButton& forwardButton() { return forward_; }
  kit::IconButton& reloadButton() { return reload_; }

 private:
  void refresh();
  void reloadPressed();

  PageActions& actions_;
  Gtk::Box buttons_;
  kit::IconButton sidebar_;
  kit::IconButton back_;
  kit::IconButton forward_;
  kit::IconButton reload_;
  AddressFieldView address_;
  std::unique_ptr<base::Tracker> tracker_;
};

}  // namespace velmora::window
