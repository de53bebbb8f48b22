/*
 * Stacks groups in one vertical box, inset by the shared pane measures and set as the child of the
 * coloured background. group() joins a heading and its content into one widget, and the
 * constructor takes such widgets and appends them in the order given.
 */
#include "shell/settings/views/PaneView.hpp"

#include "shell/settings/views/Heading.hpp"
#include "shell/settings/views/PaneGeometry.hpp"

namespace velmora::settings {

PaneView::PaneView(const std::vector<Gtk::Widget*>& groups)
    : Glib::ObjectBase("VelmoraPaneView"),
      FillView(kit::ColorToken::ground),
      stack_(Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(pane::groupSpacing))) {
  // Asks for a width alone; -1 leaves the height to the content.
  set_size_request(static_cast<int>(pane::width), -1);
  stack_->set_margin_top(static_cast<int>(pane::topMargin));
  stack_->set_margin_start(static_cast<int>(pane::sideMargin));
  stack_->set_margin_end(static_cast<int>(pane::sideMargin));
  stack_->set_margin_bottom(static_cast<int>(pane::bottomMargin));
  stack_->set_valign(Gtk::Align::START);
  setChild(*stack_);
  for (Gtk::Widget* group : groups) {
    group->set_halign(Gtk::Align::START);
    stack_->append(*group);
  }
}

// The box comes back without a parent and, being managed, belongs to the container it is added to.
Gtk::Box& PaneView::group(std::string_view heading, Gtk::Widget& content) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(pane::headingGap));
  box->set_halign(Gtk::Align::START);
  box->append(*Gtk::make_managed<Heading>(heading));
  content.set_halign(Gtk::Align::START);
  box->append(content);
  return *box;
}

}  // namespace velmora::settings
