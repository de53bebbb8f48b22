/*
 * Joins the content to a window and runs its showing: show attaches it to a parent, and finish,
 * reached from the content's onDone or from Escape or closing, takes it down.
 */
#include "shell/privacy/views/SiteDataSheet.hpp"

#include "shell/requests/SheetWindow.hpp"

namespace velmora::privacy {

SiteDataSheet::SiteDataSheet(SiteData& model, kit::Shape shape, SiteDataSheetView::Announce announce)
    : content_(model, shape, std::move(announce)) {
  window_.set_name("siteData");
  requests::styleSheetWindow(window_, content_.words().title);
  window_.set_default_size(600, 520);
  window_.set_child(content_);
  content_.onDone = [this] { finish(); };
  requests::endOnEscapeOrClose(window_, [this] { finish(); });
}

SiteDataSheet::~SiteDataSheet() {
  window_.unset_child();
  window_.hide();
}

void SiteDataSheet::show(Gtk::Window& parent) {
  if (attachment_) return;
  attachment_ = requests::presentSheet(window_, parent);
  content_.focusField();
}

void SiteDataSheet::finish() {
  if (!attachment_) return;
  window_.hide();
  attachment_.reset();
  // Swapped out before the call, with the attachment already gone, so a nested finish returns
  // early and the callback runs once.
  auto closing = std::exchange(onClose, [] {});
  closing();
}

}  // namespace velmora::privacy
