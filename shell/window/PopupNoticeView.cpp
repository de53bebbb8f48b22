/*
 * Builds the notice as one row, an ellipsizing label followed by a flat close button, pinned to
 * the top right of its parent.
 */
#include "shell/window/PopupNoticeView.hpp"

#include "shell/window/PopupNoticeWords.hpp"

namespace velmora::window {

PopupNoticeView::PopupNoticeView() : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6) {
  add_css_class("app-notification");
  set_halign(Gtk::Align::END);
  set_valign(Gtk::Align::START);
  label_.set_ellipsize(Pango::EllipsizeMode::END);
  append(label_);
  dismiss_.set_icon_name("window-close-symbolic");
  dismiss_.add_css_class("flat");
  dismiss_.set_tooltip_text("Dismiss");
  gtk_accessible_update_property(GTK_ACCESSIBLE(dismiss_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Dismiss", -1);
  // The lambda looks onDismiss up at click time, so a handler assigned after construction still
  // takes effect.
  dismiss_.signal_clicked().connect([this] { onDismiss(); });
  append(dismiss_);
}

void PopupNoticeView::showCount(int blocked) {
  // Plain text: the label never reads markup.
  label_.set_text(popupNoticeText(blocked));
}

}  // namespace velmora::window
